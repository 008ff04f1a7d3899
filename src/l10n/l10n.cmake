# Message catalogues: src/l10n/catalog/<lang>.json are validated and turned into
# constant C++ tables at build time; a faulty catalogue fails the build.
set(KELV_L10N_LANGUAGES ar de en es fr it ja ko pt ru tr zh)
set(KELV_L10N_CATALOG_DIR "${CMAKE_CURRENT_SOURCE_DIR}/l10n/catalog")
set(KELV_L10N_OUT_DIR "${kelv_generated_roots_l10n}/l10n")
set(KELV_L10N_GENERATOR "${CMAKE_CURRENT_SOURCE_DIR}/l10n/generate_l10n.py")

set(kelv_l10n_inputs "${KELV_L10N_CATALOG_DIR}/params.json")
set(kelv_l10n_outputs
  "${KELV_L10N_OUT_DIR}/app_localizations.h"
  "${KELV_L10N_OUT_DIR}/app_localizations.cpp"
  "${KELV_L10N_OUT_DIR}/l10n_messages.h"
  "${KELV_L10N_OUT_DIR}/l10n_messages.cpp")
foreach(lang ${KELV_L10N_LANGUAGES})
  list(APPEND kelv_l10n_inputs "${KELV_L10N_CATALOG_DIR}/${lang}.json")
  list(APPEND kelv_l10n_outputs "${KELV_L10N_OUT_DIR}/app_localizations_${lang}.cpp")
endforeach()

add_custom_command(
  OUTPUT ${kelv_l10n_outputs}
  COMMAND Python3::Interpreter "${KELV_L10N_GENERATOR}"
          --catalog-dir "${KELV_L10N_CATALOG_DIR}" --out-dir "${KELV_L10N_OUT_DIR}"
  DEPENDS "${KELV_L10N_GENERATOR}" ${kelv_l10n_inputs}
  COMMENT "Validating and generating the message catalogues"
  VERBATIM)
target_sources(kelv_l10n PRIVATE ${kelv_l10n_outputs})
# Its headers are moc'd with every other header, in the app target.
target_sources(app PRIVATE "${KELV_L10N_OUT_DIR}/app_localizations.h" "${KELV_L10N_OUT_DIR}/l10n_messages.h")
# Modules that include the generated headers compile after them.
add_custom_target(kelv_l10n_headers DEPENDS ${kelv_l10n_outputs})

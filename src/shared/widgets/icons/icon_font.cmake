# The Material Icons font ships inside the app's resources, so icons never
# depend on what the machine has installed; its codepoint map becomes a
# constant table. Both come from Debian's fonts-material-design-icons-iconfont.
find_file(KELV_ICON_FONT MaterialIcons-Regular.ttf
  PATHS /usr/share/fonts/truetype/material-design-icons-iconfont NO_DEFAULT_PATH)
find_file(KELV_ICON_CODEPOINTS _variables.scss
  PATHS /usr/share/fonts-material-design-icons-iconfont/scss NO_DEFAULT_PATH)
if(NOT KELV_ICON_FONT OR NOT KELV_ICON_CODEPOINTS)
  message(FATAL_ERROR "The Material Icons font is missing: run scripts/setup "
                      "(package fonts-material-design-icons-iconfont)")
endif()

set(KELV_ICON_OUT_DIR "${kelv_generated_roots_shared}/icons")
add_custom_command(
  OUTPUT "${KELV_ICON_OUT_DIR}/material_icon_codepoints.inc"
  COMMAND Python3::Interpreter "${CMAKE_CURRENT_SOURCE_DIR}/shared/widgets/icons/generate_icon_codepoints.py"
          --codepoints "${KELV_ICON_CODEPOINTS}" --out "${KELV_ICON_OUT_DIR}/material_icon_codepoints.inc"
  DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/shared/widgets/icons/generate_icon_codepoints.py" "${KELV_ICON_CODEPOINTS}"
  COMMENT "Generating the icon codepoint table"
  VERBATIM)
add_custom_command(
  OUTPUT "${KELV_ICON_OUT_DIR}/MaterialIcons-Regular.ttf"
  COMMAND ${CMAKE_COMMAND} -E copy "${KELV_ICON_FONT}" "${KELV_ICON_OUT_DIR}/MaterialIcons-Regular.ttf"
  DEPENDS "${KELV_ICON_FONT}"
  VERBATIM)
target_sources(kelv_shared PRIVATE "${KELV_ICON_OUT_DIR}/material_icon_codepoints.inc")
qt_add_resources(app kelv_icon_font PREFIX "/fonts" BASE "${KELV_ICON_OUT_DIR}"
  FILES "${KELV_ICON_OUT_DIR}/MaterialIcons-Regular.ttf")

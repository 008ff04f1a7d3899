# Without Qt for Windows the real engine cannot be built, but its source is
# compiled as far as the type check against Qt's own headers (those of the
# Linux packages: the same Qt 6.4 API), so it keeps step with engine_view.h.
set(KELV_QT_HEADERS /usr/include/x86_64-linux-gnu/qt6)
set(KELV_QT_ENGINE_SOURCE "${CMAKE_CURRENT_SOURCE_DIR}/qt_engine/qt_engine_view.cpp")
set(KELV_QT_ENGINE_STAMP "${CMAKE_BINARY_DIR}/qt_engine_checked.stamp")
set(KELV_QT_CHECK_INCLUDES "-I${KELV_ROOT}/src")
foreach(dir "${KELV_QT_HEADERS}" "${KELV_QT_HEADERS}/QtCore" "${KELV_QT_HEADERS}/QtGui"
    "${KELV_QT_HEADERS}/QtQml" "${KELV_QT_HEADERS}/QtQmlIntegration" "${KELV_QT_HEADERS}/QtNetwork"
    "${KELV_QT_HEADERS}/QtQuick" "${KELV_QT_HEADERS}/QtQuickControls2"
    /usr/include/qcoro6 /usr/include/qcoro6/qcoro /usr/include/qcoro6/QCoro
    /usr/lib/x86_64-linux-gnu/qt6/mkspecs/win32-g++)
  list(APPEND KELV_QT_CHECK_INCLUDES -isystem "${dir}")
endforeach()
add_custom_command(OUTPUT "${KELV_QT_ENGINE_STAMP}"
  COMMAND "${CMAKE_CXX_COMPILER}" -std=c++20 -fsyntax-only -Wall -Wextra -Werror
    -DUNICODE -D_UNICODE -DNOMINMAX -DKELV_ENGINE_BUILD ${KELV_QT_CHECK_INCLUDES}
    -MMD -MF "${KELV_QT_ENGINE_STAMP}.d" -MT "${KELV_QT_ENGINE_STAMP}" "${KELV_QT_ENGINE_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" -E touch "${KELV_QT_ENGINE_STAMP}"
  DEPENDS "${KELV_QT_ENGINE_SOURCE}"
  DEPFILE "${KELV_QT_ENGINE_STAMP}.d"
  COMMENT "Checking the Qt engine view against Qt's headers"
  VERBATIM)
add_custom_target(qt_engine_check ALL DEPENDS "${KELV_QT_ENGINE_STAMP}")

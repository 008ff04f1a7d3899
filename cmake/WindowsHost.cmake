# The Windows host program (src/runner/windows/) is cross-built with
# mingw-w64 into its own folder beside this build and tested under wine on a
# virtual screen, as one test of this suite (label "windows"). A cold build
# takes a few minutes; the wine prefixes are made on first use.
set(KELV_WINDOWS_BUILD_DIR "${CMAKE_BINARY_DIR}-win" CACHE PATH "Build folder of the Windows host")
add_test(NAME windows_host
  COMMAND "${PROJECT_SOURCE_DIR}/cmake/windows/run_tests.sh" "${PROJECT_SOURCE_DIR}" "${KELV_WINDOWS_BUILD_DIR}")
set_tests_properties(windows_host PROPERTIES LABELS "windows" TIMEOUT 1800)

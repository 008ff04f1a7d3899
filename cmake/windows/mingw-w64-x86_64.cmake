# Cross-builds the Windows host with Debian's mingw-w64 (POSIX threads, so
# std::thread and std::mutex work) and runs its programs through wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELV_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KELV_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KELV_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The wrapper keeps the wine prefix inside the build folder.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine_run.sh")

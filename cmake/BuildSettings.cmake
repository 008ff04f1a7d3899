# Addresses and tokens of the maker's services are build settings, never
# committed with real values.
set(KELV_PANEL_BASE_URL "" CACHE STRING "Base URL of the maker's panel server (announcements)")
set(KELV_PANEL_ACCESS_TOKEN "" CACHE STRING "Access token sent to the maker's panel server")
set(KELV_WATCH_TOGETHER_URL "" CACHE STRING "WebSocket base address of the watch-together room server")
set(KELV_SYNC_URL "" CACHE STRING "Address of the sync backend")
option(KELV_SANITIZE "Build with AddressSanitizer and UBSan" OFF)

if(KELV_SANITIZE)
  # GCC leaves float-cast-overflow out of "undefined"; outside numbers reach
  # such casts, so it is asked for by name.
  set(KELV_SANITIZERS address,undefined,float-cast-overflow)
  add_compile_options(-fsanitize=${KELV_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KELV_SANITIZERS})
endif()
set(KELV_BUILD_NUMBER "1" CACHE STRING "Build number shown next to the version")

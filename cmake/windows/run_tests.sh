#!/usr/bin/env bash
# Cross-builds the Windows host and its tests into their own folder and runs
# them under wine on one virtual screen, large enough for a window at 144 DPI.
# Usage: run_tests.sh <source root> <build folder>
set -euo pipefail
src="$1"
build="$2"
jobs="${KELV_JOBS:-2}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$src}"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$src/src/runner/windows" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$src/cmake/windows/mingw-w64-x86_64.cmake"
fi
cmake --build "$build" --parallel "$jobs"

export KELV_WINE_ROOT="$build/wine"
xvfb-run -a -s "-screen 0 2560x1600x24" bash -c '
  ctest --test-dir "$1" --output-on-failure --timeout 300 -j "$2"
  rc=$?
  # Nothing of wine outlives the virtual screen.
  for prefix in "$KELV_WINE_ROOT"/dpi-*/; do
    [[ -d "$prefix" ]] && WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  done
  exit $rc' run_tests "$build" "$jobs"

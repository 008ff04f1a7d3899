#!/usr/bin/env bash
# Runs a Windows program under wine in a prefix kept in the build folder, one
# prefix per screen DPI ($KELV_WINE_DPI, 96 by default), created on first use.
set -euo pipefail
root="${KELV_WINE_ROOT:?KELV_WINE_ROOT names the folder that holds the wine prefixes}"
dpi="${KELV_WINE_DPI:-96}"
export WINEPREFIX="$root/dpi-$dpi"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="

mkdir -p "$root"
exec 9>"$root/dpi-$dpi.lock"
flock 9
if [[ ! -f "$WINEPREFIX/.kelv-ready" ]]; then
  rm -rf "$WINEPREFIX"
  started=$SECONDS
  wine wineboot --init >/dev/null 2>&1
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  # No window manager runs on the virtual screen: without this, showing a
  # window waits two seconds for one to take it.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # The registry reaches the prefix's files only once the server has gone.
  wineserver -w
  touch "$WINEPREFIX/.kelv-ready"
  echo "wine_run: created the prefix for $dpi DPI in $((SECONDS - started)) s" >&2
fi
exec 9>&-
exec wine "$@"

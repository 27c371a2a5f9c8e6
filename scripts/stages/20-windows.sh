#!/usr/bin/env bash
# The Windows cross-build with warnings as errors, and its tests under 32-bit wine in a throwaway prefix.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/windows

# Wine's part runs inside a display of its own when there is none (wineboot and any window
# the tests open want one); the script calls itself for it.
wine_part() {
  export WINEARCH=win32 WINEPREFIX="$PWD/$build/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
  export HOME="${HOME:-$PWD/$build}"  # wine links the prefix's user folders to it
  # Debian's wineserver keeps its socket in a wine-XXXXXX folder of TMPDIR and leaves it there:
  # a folder of the build's own, removed at the end, keeps the system's temporary folder clean.
  export TMPDIR="$PWD/$build/wine-tmp"
  # Root writes through read-only files, and wine maps the read-only attribute to that mode:
  # without the two privileges that allow it, root is held to the modes like anybody else. The
  # suite runs that way, then once more with them, where the program alone keeps read-only
  # files read-only (wine's server opens the files, so it is restarted for that run).
  local drop=()
  if [ "$(id -u)" = 0 ] && setpriv --bounding-set=-dac_override,-dac_read_search true 2>/dev/null; then
    drop=(setpriv --bounding-set=-dac_override,-dac_read_search)
  fi
  # A full disk: a 1 MiB tmpfs as drive K:, where root may mount one.
  small="$PWD/$build/small-drive"
  trap 'timeout 30 wineserver -k 2>/dev/null || true; umount "$small" 2>/dev/null || true; rm -rf "$TMPDIR"' EXIT
  umount "$small" 2>/dev/null || true

  timeout 30 wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$TMPDIR"
  mkdir -p "$TMPDIR"
  echo "--- wine prefix $build/wineprefix"
  if ! "${drop[@]}" timeout 300 wineboot -i || ! "${drop[@]}" timeout 120 wineserver -w; then
    echo "wineboot did not finish"
    return 1
  fi
  mkdir -p "$small"
  if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=1m,mode=1777 kestrix-small "$small" 2>/dev/null; then
    ln -sfn "$small" "$WINEPREFIX/dosdevices/k:"
    export KESTRIX_SMALL_DRIVE=K:
  else
    echo "note: no tmpfs can be mounted here; the full-disk cases are skipped"
  fi
  "${drop[@]}" timeout 600 ctest --preset windows
  if [ ${#drop[@]} -gt 0 ]; then
    timeout 120 wineserver -w
    echo "--- the suite again as root with its file privileges"
    timeout 300 wine "$build/tests/kestrix_tests.exe" --gtest_brief=1
  fi
}

if [ "${1:-}" = --wine-part ]; then
  wine_part
  exit
fi

cmake --preset windows
cmake --build --preset windows

# What ships: a GUI program that needs no mingw DLL beside it and carries no symbols.
[ -f "$build/kestrix.exe" ] || { echo "the build made no $build/kestrix.exe"; exit 1; }
headers=$(i686-w64-mingw32-objdump -p "$build/kestrix.exe")
if grep -iE "DLL Name: (libgcc|libstdc|libwinpthread)" <<<"$headers"; then
  echo "kestrix.exe needs mingw DLLs"
  exit 1
fi
grep -q "Subsystem.*Windows GUI" <<<"$headers" || { echo "kestrix.exe is not a GUI program"; exit 1; }
grep -qE "^\s*\[\s*0\]" < <(i686-w64-mingw32-objdump -t "$build/kestrix.exe") && { echo "kestrix.exe is not stripped"; exit 1; }

if [ -n "${DISPLAY:-}" ]; then
  bash "$0" --wine-part
else
  # Xvfb picks its free display itself (-displayfd), so stages run side by side cannot collide.
  source tests/e2e/display.sh
  start_xvfb
  trap stop_xvfb EXIT
  timeout 800 bash "$0" --wine-part
fi

#!/usr/bin/env bash
# Start-up of kestrix.exe under wine to its first painted launcher window, side by side with a bare Win32
# program showing the same controls, in a warm wine session; the time from a polite close to the end;
# the shipped size; the memo's 1 MB load; the map list's sort.
# Usage: scripts/bench-windows-startup.sh [BUILD_DIR] [RUNS]   (defaults build/windows, 21)
set -Eeu  # no pipefail: the display helpers pipe searches that may find nothing
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/windows}
runs=${2:-21}
out=build/bench-windows
# shellcheck source=../tests/e2e/display.sh
source tests/e2e/display.sh

if [ ! -f "$build/kestrix.exe" ]; then
  # Configured as the Windows stage configures it (tests on), so a later stage finds its tests.
  cmake --preset windows -B "$build"
  cmake --build "$build" --target kestrix
fi
rm -rf "$out"
mkdir -p "$out"

# The timer (an X client: exec to the window's first damage, then a polite close) and the two programs.
gcc -O2 -o "$out/first_paint" bench/startup/first_paint.c -lX11 -lXdamage
printf '1 24 "%s"\n' "$root/resources/kestrix.manifest" >"$out/bare.rc"  # the same manifest as kestrix.exe
i686-w64-mingw32-windres "$out/bare.rc" -O coff -o "$out/bare.res"
i686-w64-mingw32-gcc -O2 -s -static -mwindows -o "$out/bare_win32.exe" bench/bare_win32.c "$out/bare.res" \
  -lcomctl32 -lgdi32 -luser32
i686-w64-mingw32-g++ -O2 -s -static -std=c++17 -DWIN32_LEAN_AND_MEAN -DNOMINMAX -I. -o "$out/memo_load.exe" bench/memo_load_win32.cpp \
  forms/win32/Win32MemoText.cpp forms/win32/Win32MemoAccessible.cpp forms/MemoModel.cpp forms/MemoStore.cpp \
  text/TextLines.cpp -lgdi32 -luser32 -loleacc -loleaut32 -lole32 -luuid
i686-w64-mingw32-g++ -O2 -s -static -std=c++17 -DWIN32_LEAN_AND_MEAN -DNOMINMAX -I. -o "$out/map_sort.exe" bench/map_sort_win32.cpp \
  os/win32/*.cpp os/*.cpp text/*.cpp -ladvapi32

export WINEARCH=win32 WINEPREFIX=$root/$out/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
# Debian's wineserver leaves a wine-XXXXXX folder in TMPDIR: one of our own, removed at the end.
export TMPDIR=$root/$out/wine-tmp
mkdir -p "$TMPDIR"
export HOME="${HOME:-$root/$out}"
start_xvfb
idle=""
finish() {
  [ -n "$idle" ] && kill "$idle" 2>/dev/null
  timeout 30 wineserver -k 2>/dev/null || true
  rm -rf "$TMPDIR"
  stop_xvfb
}
trap finish EXIT

# Warm: the server stays for the whole run (it starts before anything else wants it) ...
timeout 30 wineserver -k 2>/dev/null || true
mkdir -p "$WINEPREFIX"
wineserver -p900
timeout 300 wineboot -i
if [ -d /usr/share/wine/fonts ]; then cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"; fi
timeout 60 wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null
# A stored location, so the launcher comes up without the first-run warning.
timeout 60 wine reg add 'HKCU\Software\Kestrix\Settings' /v Quakelocation /t REG_SZ /d 'C:\' /f >/dev/null

# ... and one other wine process keeps the session's shared state alive.
timeout 900 wine "$out/bare_win32.exe" --idle &
idle=$!
sleep 2

measure() {  # caption program: prints the milliseconds to the first paint and from the close to the end
  local line
  line=$(timeout 60 "$out/first_paint" -t 30 "$1" timeout 60 wine "$2")
  read -r paint ended status _ <<<"$line"
  [ "$status" = 0 ] || { echo "$2 ended with status $status" >&2; return 1; }
  awk -v p="$paint" -v e="$ended" 'BEGIN { printf "%.2f %.2f\n", p, e - p }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for _ in 1 2; do  # warm-up, not counted
  measure "Kestrix bare" "$out/bare_win32.exe" >/dev/null
  measure "Kestrix for Morvanel v1.1" "$root/$build/kestrix.exe" >/dev/null
done
: >"$out/bare.txt"
: >"$out/kestrix.txt"
for _ in $(seq 1 "$runs"); do  # interleaved, so drift hits both alike
  measure "Kestrix bare" "$out/bare_win32.exe" >>"$out/bare.txt"
  measure "Kestrix for Morvanel v1.1" "$root/$build/kestrix.exe" >>"$out/kestrix.txt"
done
bare=$(cut -d' ' -f1 "$out/bare.txt" | median)
kestrix=$(cut -d' ' -f1 "$out/kestrix.txt" | median)
echo "start-up to first paint under wine, median of $runs warm runs (interleaved):"
echo "  bare Win32 program  $bare ms"
echo "  kestrix.exe         $kestrix ms"
awk -v k="$kestrix" -v b="$bare" 'BEGIN { printf "  ratio               %.3f (goal: within 1.1)\n", k / b }'
echo "from the close (WM_DELETE_WINDOW) to the process's end, median:"
echo "  bare Win32 program  $(cut -d' ' -f2 "$out/bare.txt" | median) ms"
echo "  kestrix.exe         $(cut -d' ' -f2 "$out/kestrix.txt" | median) ms"
echo "size of the shipped kestrix.exe: $(stat -c %s "$build/kestrix.exe") bytes" \
  "(bare program: $(stat -c %s "$out/bare_win32.exe") bytes)"
timeout 300 wine "$out/memo_load.exe" | tr -d '\r'
timeout 300 wine "$out/map_sort.exe" | tr -d '\r'

#!/usr/bin/env bash
# End to end on Windows: kestrix.exe under 32-bit wine in a private Xvfb, driven with xdotool as a user drives it.
# Usage: scripts/e2e-windows.sh [BUILD_DIR]   (default build/windows; kestrix.exe is built when missing)
# Screenshots of every window, at 96 and 144 DPI, go to build/e2e-windows/; a failing step adds one.
set -Eeu  # no pipefail: the display helpers pipe searches that may find nothing
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/windows}
out=build/e2e-windows
# shellcheck source=../tests/e2e/display.sh
source tests/e2e/display.sh

if [ ! -f "$build/kestrix.exe" ]; then
  # Tests on, as the Windows stage has them: a cached "off" would leave that stage with none to run.
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release
  cmake --build "$build" --target kestrix
fi
exe=$root/$build/kestrix.exe

rm -rf "$out"
mkdir -p "$out"
export WINEARCH=win32 WINEPREFIX=$root/$out/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
export HOME="${HOME:-$root/$out}"
start_xvfb

step_name="start"
kestrix_pid=""
finish() {
  local status=$?
  if [ "$status" != 0 ]; then
    echo "FAILED at step: $step_name" >&2
    screenshot "$out/failed-${step_name// /-}.png"
  fi
  [ -n "$kestrix_pid" ] && kill "$kestrix_pid" 2>/dev/null || true
  timeout 30 wineserver -k 2>/dev/null || true
  stop_xvfb
  exit "$status"
}
trap finish EXIT
trap 'echo "failed: line $LINENO: $BASH_COMMAND" >&2' ERR
step() {
  step_name=$1
  echo "--- $1"
}
fail() {
  echo "$*" >&2
  return 1
}

# Every wine call has a time limit.
wine_reg() { timeout 60 wine reg "$@" >/dev/null; }

step "wine prefix"
timeout 30 wineserver -k 2>/dev/null || true
timeout 300 wineboot -i
timeout 120 wineserver -w
# The system fonts as Windows has them (MS Sans Serif, Tahoma, Marlett); Debian's wine does not
# reach its own font folder from a fresh prefix and would stand Liberation Sans in for them.
if [ -d /usr/share/wine/fonts ]; then cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"; fi
# Wine draws the frames itself (no window manager here), so screenshots show title bars.
wine_reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f

step "game folder"
game_win='C:\Games\Quake 2\'
game=$WINEPREFIX/drive_c/Games/"Quake 2"
mkdir -p "$game/baseq2/maps/sub.bsp" "$game/tavrin"
i686-w64-mingw32-gcc -O2 -o "$game/quake2.exe" tests/win32/fake_quake2.c
for map in q2ctf1.bsp Alpha.bsp zeta.BSP; do : >"$game/baseq2/maps/$map"; done
: >"$game/baseq2/maps/notamap.bspx"
# A roster with 8-bit bytes and a last line without its line end: it must come back byte for byte.
printf 'Alf "Gr\xfcn" male/grunt\r\nBeth "S\xe9verine" female/athena\r\nCid "Zed" cyborg/ps9000' >"$game/tavrin/bot.cfg"
cp "$game/tavrin/bot.cfg" "$out/bot.cfg.before"
{
  echo "Morvanel bot mod readme"
  for i in $(seq 1 400); do
    echo "Paragraph $i: a line long enough to be wrapped by the viewer, since readme files are written with long paragraphs that run on and on."
  done
} >"$game/tavrin/readme.txt"

# Layout coordinates of each window's client area, as the program's layouts give them.
declare -A client_width=(["Kestrix for Morvanel v1.1"]=321 ["Kestrix Settings"]=243 ["Edit Bots"]=289
  ["About Kestrix "]=389 ["Gameplay Settings"]=329 ["Morvanel Bot ReadMe.txt"]=521)
declare -A client_height=(["Kestrix for Morvanel v1.1"]=297 ["Kestrix Settings"]=188 ["Edit Bots"]=233
  ["About Kestrix "]=370 ["Gameplay Settings"]=314 ["Morvanel Bot ReadMe.txt"]=513)
dpi=96
scaled() { echo $((($1 * dpi + 48) / 96)); }

# Clicks at a point of a window's client area given in layout pixels. The frame is as wide at the
# bottom as at the sides, so the client area's origin follows from the window's outer size.
click() {
  local caption=$1 x=$2 y=$3 id WIDTH HEIGHT X Y
  id=$(wait_window "$caption" 15)
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  local border=$(((WIDTH - $(scaled "${client_width[$caption]}")) / 2))
  local top=$((HEIGHT - $(scaled "${client_height[$caption]}") - border))
  xdotool mousemove --sync $((X + border + $(scaled "$x"))) $((Y + top + $(scaled "$y"))) click 1
  sleep 0.3
}
keys() {
  xdotool key --delay 60 "$@"
  sleep 0.3
}
shot() {
  local id
  id=$(wait_window "$1" 15)
  local X Y
  eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
  xdotool mousemove 0 0  # no hint over the picture
  sleep 0.8              # the hint goes, the window finishes painting
  import -window "$id" "$out/$2.png"
  xdotool mousemove "$X" "$Y"  # the keyboard goes to the window under the pointer
  sleep 0.2
}
# The main menu by keyboard: F10 selects "File"; RIGHTS moves along the bar, DOWNS down the list.
menu() {
  local rights=$1 downs=$2 moves=()
  for _ in $(seq 1 "$rights"); do moves+=(Right); done
  moves+=(Down)
  for _ in $(seq 2 "$downs"); do moves+=(Down); done
  click "Kestrix for Morvanel v1.1" 160 290  # a bare spot, to activate the window
  keys F10 "${moves[@]}" Return
}
start_kestrix() {
  (cd "$WINEPREFIX/drive_c" && exec timeout 300 wine "$exe") &
  kestrix_pid=$!
}
reg_value() {
  timeout 60 wine reg query 'HKCU\Software\Kestrix\Settings' /v "$1" | tr -d '\r' |
    sed -n "s/^ *$1 *REG_SZ *//p"
}
expect_file_line() {
  grep -qxF -- "$2" <(tr -d '\r' <"$1") || fail "$1 lacks the line \"$2\""
}

dpi=96
wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f

step "first-run warning before the launcher"
start_kestrix
wait_window "Quake2 directory message" 30 >/dev/null
[ -z "$(visible_window "Kestrix for Morvanel v1.1")" ] || fail "the launcher came up before the warning"
shot "Quake2 directory message" windows-first-run-warning
keys Return
wait_window "Kestrix for Morvanel v1.1" 15 >/dev/null
shot "Kestrix for Morvanel v1.1" windows-launcher

step "custom maps with the sentinel stored: the error box"
click "Kestrix for Morvanel v1.1" 192 72
wait_window "Kestrix Morvanel v1.1" 15 >/dev/null
shot "Kestrix Morvanel v1.1" windows-error-box
keys Return
wait_no_window "Kestrix Morvanel v1.1" 10
click "Kestrix for Morvanel v1.1" 192 72  # untick again

step "store a location with a blank and a trailing separator"
menu 1 1
wait_window "Kestrix Settings" 15 >/dev/null
shot "Kestrix Settings" windows-location
click "Kestrix Settings" 120 138
keys End shift+Home BackSpace
xdotool type --delay 40 "$game_win"
click "Kestrix Settings" 117 172
wait_no_window "Kestrix Settings" 10
[ "$(reg_value Quakelocation)" = "$game_win" ] || fail "Quakelocation is \"$(reg_value Quakelocation)\""

step "custom maps"
click "Kestrix for Morvanel v1.1" 192 72
click "Kestrix for Morvanel v1.1" 230 42  # into the map field
keys Down                                 # the second of Alpha.bsp, q2ctf1.bsp, zeta.BSP
shot "Kestrix for Morvanel v1.1" windows-launcher-custom-maps

step "bots, skill and rules"
click "Kestrix for Morvanel v1.1" 76 60
keys End Left Left                        # 48 bots
click "Kestrix for Morvanel v1.1" 76 148
keys Home                                 # skill 0
click "Kestrix for Morvanel v1.1" 32 208  # Use Teamplay
click "Kestrix for Morvanel v1.1" 184 144 # Use DM Flags

step "gameplay settings: OK stores them"
click "Kestrix for Morvanel v1.1" 284 144 # View
wait_window "Gameplay Settings" 15 >/dev/null
click "Gameplay Settings" 32 24           # Use frag limit
click "Gameplay Settings" 80 52
keys End                                  # frag limit 99
shot "Gameplay Settings" windows-gameplay
click "Gameplay Settings" 84 300          # OK
wait_no_window "Gameplay Settings" 10
for pair in Fragcheckbox=1 Fragbar=99 Timecheckbox=0 Total=532 Weaponsstay=1 Nohealth=0; do
  [ "$(reg_value "${pair%=*}")" = "${pair#*=}" ] || fail "${pair%=*} is \"$(reg_value "${pair%=*}")\", not ${pair#*=}"
done

step "launch and wait for the game"
rm -f "$game/fakegame.txt"
click "Kestrix for Morvanel v1.1" 240 216
wait_until 30 test -f "$game/fakegame.txt"
expect_file_line "$game/fakegame.txt" " +set game tavrin +deathmatch 1 +exec kestrix.tmp"
expect_file_line "$game/fakegame.txt" 'C:\Games\Quake 2'
script=$game/baseq2/kestrix.tmp
for line in "set teamplay 1" "set lastman 0" "dmflags 532" "fraglimit 99" "map q2ctf1" "sv bot_skill 0" \
  "sv addbot 48" "sv vwep on"; do
  expect_file_line "$script" "$line"
done
cp "$script" "$out/kestrix.tmp"
wait_window "Kestrix for Morvanel v1.1" 15 >/dev/null
kill -0 "$kestrix_pid" || fail "the launcher ended on a launch without Close on Exit"

step "roster editor writes bot.cfg back byte for byte"
menu 1 2
wait_window "Edit Bots" 15 >/dev/null
shot "Edit Bots" windows-edit-bots
click "Edit Bots" 144 212                 # Update Bot.cfg
wait_no_window "Edit Bots" 10
cmp "$out/bot.cfg.before" "$game/tavrin/bot.cfg" || fail "bot.cfg changed"

step "readme viewer"
menu 2 1
wait_window "Morvanel Bot ReadMe.txt" 15 >/dev/null
shot "Morvanel Bot ReadMe.txt" windows-readme
click "Morvanel Bot ReadMe.txt" 260 500   # Close
wait_no_window "Morvanel Bot ReadMe.txt" 10

step "About window"
menu 2 2
wait_window "About Kestrix " 15 >/dev/null
shot "About Kestrix " windows-about
click "About Kestrix " 340 348            # OK
wait_no_window "About Kestrix " 10

step "launch with Close on Exit ends the launcher with status 0"
rm -f "$game/fakegame.txt"
click "Kestrix for Morvanel v1.1" 208 272
click "Kestrix for Morvanel v1.1" 240 216
wait_until 30 test -f "$game/fakegame.txt"
expect_file_line "$game/fakegame.txt" " +set game tavrin +deathmatch 1 +exec kestrix.tmp"
wait_exit "$kestrix_pid" 30
kestrix_pid=""
[ "$EXIT_STATUS" = 0 ] || fail "kestrix.exe ended with status $EXIT_STATUS"

step "the registry holds what was stored"
timeout 60 wine reg query 'HKCU\Software\Kestrix\Settings' | tr -d '\r' | tee "$out/settings.txt"
[ "$(reg_value Quakelocation)" = "$game_win" ] || fail "Quakelocation changed"
[ "$(reg_value Total)" = 532 ] || fail "Total changed"

step "every window at 144 DPI"
dpi=144
wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f
start_kestrix
wait_window "Kestrix for Morvanel v1.1" 30 >/dev/null
shot "Kestrix for Morvanel v1.1" windows-144dpi-launcher
for entry in "1 1 Kestrix Settings" "1 2 Edit Bots" "1 3 Gameplay Settings" "2 1 Morvanel Bot ReadMe.txt" \
  "2 2 About Kestrix "; do
  read -r rights downs caption <<<"$entry"
  [ "$caption" = "About Kestrix" ] && caption="About Kestrix "
  menu "$rights" "$downs"
  wait_window "$caption" 15 >/dev/null
  name=$(tr 'A-Z ' 'a-z-' <<<"${caption% }" | tr -cd 'a-z0-9-')
  shot "$caption" "windows-144dpi-$name"
  keys alt+F4
  wait_no_window "$caption" 10
done
step "File > Exit ends the program with status 0"
menu 0 1
wait_exit "$kestrix_pid" 30
kestrix_pid=""
[ "$EXIT_STATUS" = 0 ] || fail "kestrix.exe ended with status $EXIT_STATUS"

step "done"
echo "screenshots in $out"

#!/usr/bin/env bash
# End to end on Windows: kestrix.exe under 32-bit wine in a private Xvfb, driven with xdotool as a user drives it.
# Usage: scripts/e2e-windows.sh [BUILD_DIR]   (default build/windows; kestrix.exe is built there first)
# Screenshots of every window, at 96 and 144 DPI, go to build/e2e-windows/, each button and check box
# with its focus in focus-96/ and focus-144/ there; a failing step adds one.
set -Eeu  # no pipefail: the display helpers pipe searches that may find nothing
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build/windows}
out=build/e2e-windows
# shellcheck source=../tests/e2e/driver.sh
DRIVER_HOST=wine
source tests/e2e/driver.sh

if [ ! -f "$build/build.ninja" ]; then
  # Tests on, as the Windows stage has them: a cached "off" would leave that stage with none to run.
  cmake --preset windows -B "$build"
fi
# Always brought up to date (nothing to do after the Windows stage): an older kestrix.exe would
# be another program, whose owners and focus this run would then report.
cmake --build "$build" --target kestrix
exe=$root/$build/kestrix.exe

rm -rf "$out"
mkdir -p "$out"
export WINEARCH=win32 WINEPREFIX=$root/$out/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
# Debian's wineserver leaves a wine-XXXXXX folder in TMPDIR: one of our own, removed at the end.
export TMPDIR=$root/$out/wine-tmp
mkdir -p "$TMPDIR"
export HOME="${HOME:-$root/$out}"
tool=$(layout_tool)
FOCUS_CHECK=$(focus_check_tool)
driver_layout "$tool"
start_xvfb
# A window manager, as a desktop has one: it frames, stacks and focuses the windows as wine asks.
openbox >/dev/null 2>&1 &
wm_pid=$!
wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || { echo "openbox did not start" >&2; exit 1; }

step_name="start"
finish() {
  local status=$?
  if [ "$status" != 0 ]; then
    echo "FAILED at step: $step_name" >&2
    screenshot "$out/failed-${step_name// /-}.png"
  fi
  [ -n "$KESTRIX_PID" ] && kill "$KESTRIX_PID" 2>/dev/null || true
  timeout 30 wineserver -k 2>/dev/null || true
  kill "$wm_pid" 2>/dev/null || true
  rm -rf "$TMPDIR"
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

step "game folder"
game_win='C:\Games\Quake 2\'
game=$WINEPREFIX/drive_c/Games/"Quake 2"
mkdir -p "$game/baseq2/maps/sub.bsp" "$game/tavrin"
i686-w64-mingw32-gcc -O2 -o "$game/quake2.exe" tests/win32/fake_quake2.c
probe=$root/$out/window_probe.exe
i686-w64-mingw32-gcc -O2 -o "$probe" tests/win32/window_probe.c -lgdi32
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

shot() {
  local id
  id=$(wait_window "$1" 15)
  local X Y
  eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
  xdotool mousemove 0 0  # no hint over the picture
  sleep 0.8              # the hint goes, the window finishes painting
  import -frame -window "$id" "$out/$2.png"  # with the title bar the window manager draws
  xdotool mousemove "$X" "$Y"  # the keyboard goes to the window under the pointer
  sleep 0.2
}
start_kestrix() {
  start_program "$WINEPREFIX/drive_c" timeout 300 wine "$exe"
}
reg_value() {
  timeout 60 wine reg query 'HKCU\Software\Kestrix\Settings' /v "$1" | tr -d '\r' |
    sed -n "s/^ *$1 *REG_SZ *//p"
}
expect_file_line() {
  grep -qxF -- "$2" <(tr -d '\r' <"$1") || fail "$1 lacks the line \"$2\""
}

# What wine says of the window with this caption (tests/win32/window_probe.c), and the probe's
# own status: a check waits on it ("menu", "answers"), so it is not lost in a pipe.
probe() {
  local said status=0
  said=$(timeout 30 wine "$probe" "$@") || status=$?
  [ -z "$said" ] || printf '%s\n' "${said//$'\r'/}"
  return "$status"
}
# The driver waits for this before it enters a menu.
driver_ready() { probe answers "$1"; }

# The window the window manager keeps this one above (WM_TRANSIENT_FOR), as an id, or nothing.
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p'; }
x_id() { printf '0x%x' "$(wait_window "$1" 15)"; }

# The window manager's windows, bottom to top.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
# Window $1 (an X id) is owned by $2 and is the topmost of the window manager's windows.
owned_on_top() {
  local order
  order=$(stacking)
  [ "$(transient_for "$1")" = "$2" ] && [[ " $order " == *" $2 "*" "* ]] && [ "${order##* }" = "$1" ]
}
managed() { [[ " $(stacking) " == *" $1 "* ]]; }

# The window with this caption is owned by the one that opened it, stays above it and has the
# keyboard; the launcher is owned by none and has its taskbar entry. Each is read once the
# window manager has settled it, not after a set time.
expect_owner() {
  local id owner
  id=$(x_id "$1")
  owner=$(x_id "$2")
  wait_until 10 owned_on_top "$id" "$owner" ||
    fail "\"$1\" ($id) is owned by $(transient_for "$id"), not by \"$2\" ($owner), or is not on top: $(stacking)"
  wait_until 10 sh -c "xprop -root _NET_ACTIVE_WINDOW | grep -q '$id'" || fail "\"$1\" is not the active window"
}
expect_on_taskbar() {
  local id owner
  id=$(x_id "$1")
  wait_until 10 managed "$id" || fail "the window manager never took \"$1\" ($id)"
  owner=$(transient_for "$id")
  [ -z "$owner" ] || fail "\"$1\" is owned by $owner ($(xprop -id "$owner" WM_NAME | sed 's/.*= //'))"
  ! xprop -id "$id" _NET_WM_STATE | grep -q SKIP_TASKBAR || fail "\"$1\" has no taskbar entry"
}

# The control named has the keyboard: the probe says so, and a Tab typed now moves it on to
# the next of the tab order.
expect_keyboard() {
  local caption=$1 name=$2 chain i next=""
  focused_control "$caption"
  [ "$FOCUS_NAME" = "$name" ] || fail "the focus in \"$caption\" is on $FOCUS_NAME, not on $name"
  read -r -a chain <<<"${LAYOUT_FOCUS["$caption"]}"
  for i in "${!chain[@]}"; do [ "${chain[$i]}" = "$name" ] && next=${chain[$(((i + 1) % ${#chain[@]}))]}; done
  keys "$caption" Tab
  focused_control "$caption"
  [ "$FOCUS_NAME" = "$next" ] || fail "Tab in \"$caption\" went from $name to $FOCUS_NAME, not to $next"
  keys "$caption" shift+Tab
}
first_stop() { local chain; read -r -a chain <<<"${LAYOUT_FOCUS["$1"]}"; echo "${chain[0]}"; }

# Sets FOCUS_NAME to the layout's name of the control that has the keyboard in the window with
# this caption (control_at), and FOCUS_TEXT, FOCUS_SELECTION and FOCUS_LENGTH.
focused_control() {
  local caption=$1 line rect
  line=$(probe focus "$caption") || fail "nothing in \"$caption\" has the keyboard focus"
  IFS='|' read -r _ FOCUS_TEXT FOCUS_SELECTION FOCUS_LENGTH rect <<<"$line"
  FOCUS_NAME=$(control_at "$caption" "$rect")
  [ -n "$FOCUS_NAME" ] || fail "the focused window at $rect in \"$caption\" is no control of the layout"
}

# Walks the Tab stops of the window from the focused control round to it again: TAB_PATH.
tab_path() {
  local caption=$1 first i
  focused_control "$caption"
  first=$FOCUS_NAME
  TAB_PATH=("$first")
  for ((i = 0; i < 40; i++)); do
    keys "$caption" Tab
    focused_control "$caption"
    [ "$FOCUS_NAME" = "$first" ] && return 0
    TAB_PATH+=("$FOCUS_NAME")
  done
  fail "Tab never came back to $first in \"$caption\": ${TAB_PATH[*]}"
}

# The stops of TAB_PATH come in the layout's tab order, round from any of them, and are all
# controls of it (no group box or panel); with "all", every control of the order is a stop.
expect_tab_order() {
  local caption=$1 chain index positions=() name i descents=0
  read -r -a chain <<<"${LAYOUT_FOCUS["$caption"]:-}"
  for name in "${TAB_PATH[@]}"; do
    index=-1
    for i in "${!chain[@]}"; do [ "${chain[$i]}" = "$name" ] && index=$i; done
    [ "$index" -ge 0 ] || fail "Tab stops at $name in \"$caption\", which takes no focus: ${TAB_PATH[*]}"
    positions+=("$index")
  done
  for i in "${!positions[@]}"; do
    [ "${positions[$i]}" -ge "${positions[$(((i + 1) % ${#positions[@]}))]}" ] && descents=$((descents + 1))
  done
  [ "$descents" -le 1 ] || fail "Tab in \"$caption\" goes ${TAB_PATH[*]}, not in the order ${chain[*]}"
  if [ "${2:-}" = all ] && [ ${#TAB_PATH[@]} != ${#chain[@]} ]; then
    fail "Tab in \"$caption\" stops at ${TAB_PATH[*]}, not at each of ${chain[*]}"
  fi
}

# Every label of the window ends inside its client area.
expect_labels_inside() {
  local width line class text rect l t r b
  { read -r width; while IFS='|' read -r class text rect; do
      [ "$class" = Static ] || continue
      IFS=, read -r l t r b <<<"$rect"
      [ "$r" -le "$width" ] || fail "the label \"$text\" in \"$1\" ends at $r, past the client width $width"
    done; } < <(probe controls "$1")
}

# A message box is at least as wide as its caption needs.
expect_caption_fits() {
  local width needed
  read -r width needed <<<"$(probe caption "$1")"
  [ -n "$needed" ] && [ "$width" -ge "$needed" ] || fail "the box \"$1\" is $width pixels wide, its caption needs ${needed:-?}"
}

wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f

step "first-run warning before the launcher"
start_kestrix
wait_window "Quake2 directory message" 30 >/dev/null
[ -z "$(visible_window "Kestrix for Morvanel v1.1")" ] || fail "the launcher came up before the warning"
shot "Quake2 directory message" windows-first-run-warning
keys "Quake2 directory message" Return
wait_window "Kestrix for Morvanel v1.1" 15 >/dev/null
shot "Kestrix for Morvanel v1.1" windows-launcher

step "the launcher has its taskbar entry and the keyboard on its first control"
expect_on_taskbar "Kestrix for Morvanel v1.1"
expect_keyboard "Kestrix for Morvanel v1.1" "$(first_stop "Kestrix for Morvanel v1.1")"

step "the launcher's Tab stops are its controls, in order, and no group box or panel"
tab_path "Kestrix for Morvanel v1.1"
expect_tab_order "Kestrix for Morvanel v1.1" all

step "custom maps with the sentinel stored: the error box"
tick "Kestrix for Morvanel v1.1" Custommapbox
wait_window "Kestrix Morvanel v1.1" 15 >/dev/null
shot "Kestrix Morvanel v1.1" windows-error-box
expect_caption_fits "Kestrix Morvanel v1.1"
expect_owner "Kestrix Morvanel v1.1" "Kestrix for Morvanel v1.1"
keys "Kestrix Morvanel v1.1" Return
wait_no_window "Kestrix Morvanel v1.1" 10
step "after the box the launcher has the keyboard again, on the box it had"
expect_keyboard "Kestrix for Morvanel v1.1" Custommapbox
tick "Kestrix for Morvanel v1.1" Custommapbox  # untick again

step "store a location with a blank and a trailing separator: typing replaces the selected text"
menu Options1
wait_window "Kestrix Settings" 15 >/dev/null
expect_owner "Kestrix Settings" "Kestrix for Morvanel v1.1"
step "a click on the disabled launcher leaves the dialog on top"
click_control "Kestrix for Morvanel v1.1" BotSlider
expect_owner "Kestrix Settings" "Kestrix for Morvanel v1.1"
shot "Kestrix Settings" windows-location
expect_labels_inside "Kestrix Settings"
focused_control "Kestrix Settings"
[ "$FOCUS_NAME" = Quake2location ] && [ "$FOCUS_SELECTION" = "0,$FOCUS_LENGTH" ] && [ "$FOCUS_LENGTH" -gt 0 ] ||
  fail "the location field shows with the focus on $FOCUS_NAME, selection $FOCUS_SELECTION of $FOCUS_LENGTH"
keys "Kestrix Settings" Escape
sleep 1
[ -n "$(visible_window "Kestrix Settings")" ] || fail "Escape closed the location dialog"
tab_path "Kestrix Settings"
expect_tab_order "Kestrix Settings" all
type_text "Kestrix Settings" "$game_win"
click_control "Kestrix Settings" Button1
wait_no_window "Kestrix Settings" 10
[ "$(reg_value Quakelocation)" = "$game_win" ] || fail "Quakelocation is \"$(reg_value Quakelocation)\""

step "the map field selects its whole text when Tab brings the focus"
click_control "Kestrix for Morvanel v1.1" MapBox 46 10
keys "Kestrix for Morvanel v1.1" End shift+Home BackSpace
type_text "Kestrix for Morvanel v1.1" abc
keys "Kestrix for Morvanel v1.1" Tab shift+Tab
focused_control "Kestrix for Morvanel v1.1"
[ "$FOCUS_NAME" = MapBox ] && [ "$FOCUS_SELECTION" = "0,3" ] ||
  fail "Tab back into the map field gives $FOCUS_NAME, selection $FOCUS_SELECTION"
type_text "Kestrix for Morvanel v1.1" q2dm1
focused_control "Kestrix for Morvanel v1.1"
[ "$FOCUS_TEXT" = q2dm1 ] || fail "typing over the selected map gives \"$FOCUS_TEXT\""

step "Alt+Down drops the map list only: one Escape closes it"
map_dropped() { probe state "Kestrix for Morvanel v1.1" | awk -F'|' '$1 == "ComboBox" { print $6 }'; }
click_control "Kestrix for Morvanel v1.1" MapBox 46 10
keys "Kestrix for Morvanel v1.1" alt+Down
[ "$(map_dropped)" = 1 ] || fail "Alt+Down left the map list closed"
keys "Kestrix for Morvanel v1.1" Escape
[ "$(map_dropped)" = 0 ] || fail "one Escape after Alt+Down left the map list open: Alt's release entered the menu bar"

step "custom maps"
tick "Kestrix for Morvanel v1.1" Custommapbox
click_control "Kestrix for Morvanel v1.1" MapBox 46 10  # into the map field
keys "Kestrix for Morvanel v1.1" Down  # the second of Alpha.bsp, q2ctf1.bsp, zeta.BSP
shot "Kestrix for Morvanel v1.1" windows-launcher-custom-maps

step "bots, skill and rules"
click_control "Kestrix for Morvanel v1.1" BotSlider
keys "Kestrix for Morvanel v1.1" End Left Left  # 48 bots
click_control "Kestrix for Morvanel v1.1" skillbar
keys "Kestrix for Morvanel v1.1" Home  # skill 0
tick "Kestrix for Morvanel v1.1" TeamPlay
tick "Kestrix for Morvanel v1.1" Enabledmflags

step "gameplay settings: OK stores them"
click_control "Kestrix for Morvanel v1.1" Button2  # View
wait_window "Gameplay Settings" 15 >/dev/null
expect_owner "Gameplay Settings" "Kestrix for Morvanel v1.1"
tab_path "Gameplay Settings"
expect_tab_order "Gameplay Settings"
step "arrows move among the check boxes of a group, in tab order, inside it"
arrow_case() {  # from, keys, expected
  focused_control "Gameplay Settings"
  [ "$FOCUS_NAME" = "$1" ] || fail "the focus is on $FOCUS_NAME, not on $1"
  keys "Gameplay Settings" $2
  focused_control "Gameplay Settings"
  [ "$FOCUS_NAME" = "$3" ] || fail "$2 from $1 goes to $FOCUS_NAME, not to $3"
}
arrow_case Fragcheckbox Down Fragcheckbox  # its slider is disabled: alone in its group
keys "Gameplay Settings" Tab Tab
arrow_case Nohealth Down Nopowerups
arrow_case Nopowerups Right Weaponsstay
arrow_case Weaponsstay Down Instantpowerups
arrow_case Instantpowerups "Up Left Left" Nohealth
arrow_case Nohealth Up Fixedfov
tick "Gameplay Settings" Fragcheckbox
click_control "Gameplay Settings" Fragbar
keys "Gameplay Settings" End  # frag limit 99
shot "Gameplay Settings" windows-gameplay
click_control "Gameplay Settings" OKbutton
wait_no_window "Gameplay Settings" 10
for pair in Fragcheckbox=1 Fragbar=99 Timecheckbox=0 Total=532 Weaponsstay=1 Nohealth=0; do
  [ "$(reg_value "${pair%=*}")" = "${pair#*=}" ] || fail "${pair%=*} is \"$(reg_value "${pair%=*}")\", not ${pair#*=}"
done

step "launch and wait for the game"
rm -f "$game/fakegame.txt"
click_control "Kestrix for Morvanel v1.1" Button1  # Launch Quake 2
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
kill -0 "$KESTRIX_PID" || fail "the launcher ended on a launch without Close on Exit"

step "clicks given while the game runs do not start it again"
rm -f "$game/fakegame.txt"
echo 4000 >"$game/fakegame-runtime.txt"
click_control "Kestrix for Morvanel v1.1" Button1
wait_until 30 test -f "$game/fakegame.txt"
rm "$game/fakegame.txt"
click_control "Kestrix for Morvanel v1.1" Button1  # twice, on the launcher that waits
click_control "Kestrix for Morvanel v1.1" Button1
rm "$game/fakegame-runtime.txt"
# Keys given once the launcher answers again come after those clicks: when the About window
# they open is up, the clicks have been taken or dropped.
menu About2
wait_window "About Kestrix " 15 >/dev/null
[ ! -f "$game/fakegame.txt" ] || fail "a click given while the game ran started it again"
keys "About Kestrix " Return
wait_no_window "About Kestrix " 10

step "roster editor writes bot.cfg back byte for byte"
menu EditBots1
wait_window "Edit Bots" 15 >/dev/null
expect_owner "Edit Bots" "Kestrix for Morvanel v1.1"
shot "Edit Bots" windows-edit-bots
tab_path "Edit Bots"
expect_tab_order "Edit Bots" all
step "the memo's right-click menu: select all, copy, paste, undo"
menu_open() { probe menu "Edit Bots"; }
# An item of the memo's edit menu, opened with a right click in the memo, by its mnemonic.
memo_menu() {
  control_rect "Edit Bots" Memo1
  client_origin "Edit Bots"
  xdotool mousemove --sync $((ORIGIN_X + RECT[0] + RECT[2] / 2)) $((ORIGIN_Y + RECT[1] + RECT[3] / 2)) click 3
  wait_until 10 menu_open || fail "a right click in the memo opens no menu"
  xdotool key --delay 60 "$1"
  settle
}
# The memo's text, blanks and line ends aside, becomes this.
memo_text_is() {
  focused_control "Edit Bots"
  [ "$(tr -d ' ' <<<"$FOCUS_TEXT")" = "$(tr -d ' ' <<<"$1")" ]
}
selected_whole() {
  focused_control "Edit Bots"
  [ "$FOCUS_NAME" = Memo1 ] && [ "$FOCUS_SELECTION" = "0,$FOCUS_LENGTH" ]
}
roster=$(tr -d '\r\n' <"$out/bot.cfg.before")
click_control "Edit Bots" Memo1
keys "Edit Bots" ctrl+End
memo_menu a  # Select All
wait_until 10 selected_whole || fail "Select All in the memo's menu gives selection $FOCUS_SELECTION of $FOCUS_LENGTH"
memo_menu c  # Copy
keys "Edit Bots" ctrl+End
memo_menu p  # Paste: the roster twice
wait_until 10 memo_text_is "$roster$roster" || fail "Copy and Paste from the memo's menu give \"$FOCUS_TEXT\""
shot "Edit Bots" windows-edit-bots-pasted
memo_menu u  # Undo: the roster once again
wait_until 10 memo_text_is "$roster" || fail "Undo from the memo's menu gives \"$FOCUS_TEXT\""
keys "Edit Bots" Tab  # the focus on "Update Bot.cfg": its focus rectangle beside the caption
shot "Edit Bots" windows-edit-bots-button-focus
click_control "Edit Bots" Button2  # Update Bot.cfg
wait_no_window "Edit Bots" 10
cmp "$out/bot.cfg.before" "$game/tavrin/bot.cfg" || fail "bot.cfg changed"

step "readme viewer, from the menu bar entered with Alt"
MENU_KEY=alt menu MorvanelReadme1
wait_window "Morvanel Bot ReadMe.txt" 15 >/dev/null
shot "Morvanel Bot ReadMe.txt" windows-readme
click_control "Morvanel Bot ReadMe.txt" Button1  # Close
wait_no_window "Morvanel Bot ReadMe.txt" 10

step "About window"
menu About2
wait_window "About Kestrix " 15 >/dev/null
shot "About Kestrix " windows-about
click_control "About Kestrix " Button1  # OK
wait_no_window "About Kestrix " 10

step "launch with Close on Exit ends the launcher with status 0"
rm -f "$game/fakegame.txt"
tick "Kestrix for Morvanel v1.1" CloseonExit
click_control "Kestrix for Morvanel v1.1" Button1
wait_until 30 test -f "$game/fakegame.txt"
expect_file_line "$game/fakegame.txt" " +set game tavrin +deathmatch 1 +exec kestrix.tmp"
wait_exit "$KESTRIX_PID" 30
KESTRIX_PID=""
[ "$EXIT_STATUS" = 0 ] || fail "kestrix.exe ended with status $EXIT_STATUS"

step "the registry holds what was stored"
timeout 60 wine reg query 'HKCU\Software\Kestrix\Settings' | tr -d '\r' | tee "$out/settings.txt"
[ "$(reg_value Quakelocation)" = "$game_win" ] || fail "Quakelocation changed"
[ "$(reg_value Total)" = 532 ] || fail "Total changed"

# Every window once at each DPI (walk_every_window): in each the focus rectangle of every
# button and check box clear of its caption (the pictures in $out/focus-DPI/), and each dialog's
# picture with its labels inside it.
dialog_shown() {
  shot "$1" "windows-${DRIVER_DPI}dpi-$2"
  expect_labels_inside "$1"
}
close_window() { keys "$1" alt+F4; }

step "every window at 96 DPI: the focus rectangles clear of the captions, pictures, labels"
start_kestrix
wait_window "Kestrix for Morvanel v1.1" 30 >/dev/null
walk_every_window "$out/focus-96" dialog_shown
menu Exit1
wait_exit "$KESTRIX_PID" 30
KESTRIX_PID=""

step "every window at 144 DPI"
driver_layout "$tool" 144
wine_reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f
# The sentinel again, for the warning and the error box at this scale.
wine_reg add 'HKCU\Software\Kestrix\Settings' /v Quakelocation /t REG_SZ /d " " /f
start_kestrix
wait_window "Quake2 directory message" 30 >/dev/null
keys "Quake2 directory message" Return
wait_window "Kestrix for Morvanel v1.1" 15 >/dev/null
tab_path "Kestrix for Morvanel v1.1"
expect_tab_order "Kestrix for Morvanel v1.1" all
tick "Kestrix for Morvanel v1.1" Custommapbox
wait_window "Kestrix Morvanel v1.1" 15 >/dev/null
shot "Kestrix Morvanel v1.1" windows-144dpi-error-box
expect_caption_fits "Kestrix Morvanel v1.1"
keys "Kestrix Morvanel v1.1" Return
wait_no_window "Kestrix Morvanel v1.1" 10
menu Exit1
wait_exit "$KESTRIX_PID" 30
KESTRIX_PID=""
wine_reg add 'HKCU\Software\Kestrix\Settings' /v Quakelocation /t REG_SZ /d "$game_win" /f
start_kestrix
wait_window "Kestrix for Morvanel v1.1" 30 >/dev/null
step "a start without a box: the launcher has the keyboard"
expect_keyboard "Kestrix for Morvanel v1.1" "$(first_stop "Kestrix for Morvanel v1.1")"
shot "Kestrix for Morvanel v1.1" windows-144dpi-launcher
step "every window at 144 DPI: the focus rectangles clear of the captions, pictures, labels"
walk_every_window "$out/focus-144" dialog_shown
step "File > Exit ends the program with status 0"
menu Exit1
wait_exit "$KESTRIX_PID" 30
KESTRIX_PID=""
[ "$EXIT_STATUS" = 0 ] || fail "kestrix.exe ended with status $EXIT_STATUS"

step "done"
echo "screenshots in $out"

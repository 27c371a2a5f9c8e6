#!/usr/bin/env bash
# Screenshots of every window of the real kestrix under a private Xvfb at 96 and at 144 dpi, into docs/screenshots/;
# each button and check box with the focus, zoomed, into build/screenshots/focus-96/ and focus-144/.
# usage: scripts/screenshots.sh [path/to/kestrix]   (default: builds build/linux)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
KESTRIX=${1:-build/linux/kestrix}
if [ ! -x "$KESTRIX" ]; then
    cmake --preset linux >/dev/null
    cmake --build --preset linux --target kestrix
fi
KESTRIX=$(realpath "$KESTRIX")
OUT="$ROOT/docs/screenshots"
mkdir -p "$OUT"
source "$ROOT/tests/e2e/driver.sh"
TOOL=$(layout_tool)
driver_layout "$TOOL"
FOCUS_CHECK=$(focus_check_tool)
FOCUS_OUT="$ROOT/build/screenshots"
rm -rf "$FOCUS_OUT"
# Without a window manager a window's close box is this tool's message.
cmake --build build/linux --target kestrix_wm_close >/dev/null
WM_CLOSE=$ROOT/build/linux/tests/e2e/kestrix_wm_close
close_window() { "$WM_CLOSE" "$(window "$1")"; }

T=$(mktemp -d)
cleanup() {
    if [ -n "$KESTRIX_PID" ]; then kill "$KESTRIX_PID" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$T"
}
trap cleanup EXIT

LAUNCHER="Kestrix for Morvanel v1.1"

# A game folder with custom maps, a Latin-1 roster and a readme of our own.
GAME="$T/games/quake2"
mkdir -p "$GAME/baseq2/maps" "$GAME/tavrin" "$T/config" "$T/home" "$T/start"
touch "$GAME/baseq2/maps/"{arena7.bsp,Canyon.BSP,dockside.bsp,foundry.bsp}
write_roster() {
    printf '// Morvanel bot roster\r\n"Kestrel" "male/grunt" 2\r\n"J\xe9r\xf4me" "female/athena" 3\r\n"Brakk" "cyborg/oni911" 1\r\n' \
        >"$GAME/tavrin/bot.cfg"
}
{
    printf 'Morvanel bot mod - read me\r\n\r\n'
    printf 'This file stands in for the mod'"'"'s own documentation. The launcher shows it as it is, with long lines wrapped to the width of the window and the lines broken where the file breaks them.\r\n\r\n'
    for n in $(seq 1 40); do printf 'Section %d: bot.cfg holds the roster, one bot a line, with its name, model and skill.\r\n' "$n"; done
} >"$GAME/tavrin/readme.txt"

start_kestrix() {
    start_program "$T/start" env HOME="$T/home" XDG_CONFIG_HOME="$T/config" LANG=C.UTF-8 LC_ALL=C.UTF-8 "$KESTRIX"
}

# Saves the window with this caption as docs/screenshots/NAME.png, once it has painted; it gets
# the keyboard first, as a window manager gives it to a new window.
shot() {
    local id
    id=$(window "$1")
    xdotool windowfocus --sync "$id"
    sleep 0.4
    import -window "$id" "$OUT/$2.png"
    echo "docs/screenshots/$2.png"
}

# Every window once, as NAME$1.png: a first run, the location stored through its dialog, each
# dialog from the menu, the custom map list open and a map picked from it, the error box.
tour() {
    local at=$1 id
    rm -rf "$T/config"
    write_roster
    start_kestrix
    # First run: the warning comes before the launcher.
    shot "Quake2 directory message" "first-run-warning$at"
    keys "Quake2 directory message" Return
    shot "$LAUNCHER" "launcher$at"

    menu Options1
    shot "Kestrix Settings" "location-dialog$at"
    click_control "Kestrix Settings" Quake2location
    keys "Kestrix Settings" ctrl+a
    xdotool type --delay 10 "$GAME"
    click_control "Kestrix Settings" Button1
    wait_no_window "Kestrix Settings"

    menu EditBots1
    shot "Edit Bots" "roster-editor$at"
    click_control "Edit Bots" Button2
    wait_no_window "Edit Bots"

    menu GameplaySettings1
    shot "Gameplay Settings" "gameplay-settings$at"
    click_control "Gameplay Settings" Cancelbutton
    wait_no_window "Gameplay Settings"

    menu MorvanelReadme1
    shot "Morvanel Bot ReadMe.txt" "readme-viewer$at"
    click_control "Morvanel Bot ReadMe.txt" Button1
    wait_no_window "Morvanel Bot ReadMe.txt"

    menu About2
    shot "About Kestrix " "about$at"
    click_control "About Kestrix " Button1
    wait_no_window "About Kestrix "

    # The custom maps in the drop-down list: the launcher and the list below it, from the screen;
    # then the third map picked, shown whole in the field.
    tick "$LAUNCHER" Custommapbox
    click_control "$LAUNCHER" MapBox 104 10  # its drop-down button
    sleep 0.4
    id=$(window "$LAUNCHER")
    eval "$(xdotool getwindowgeometry --shell "$id")"
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT/launcher-custom-maps$at.png"
    echo "docs/screenshots/launcher-custom-maps$at.png"
    xdotool key --delay 40 Down Down Return
    shot "$LAUNCHER" "launcher-picked-map$at"

    # Each button and check box of every window with the focus, zoomed, and how near its focus
    # rectangle comes to the caption.
    walk_every_window "$FOCUS_OUT/focus-$DRIVER_DPI" || echo "a focus rectangle touches a caption (above)" >&2

    # The application error box: the roster is gone, so the editor cannot load it. It keeps the
    # text it had, which "Update Bot.cfg" would refuse to write into another file: its close box.
    rm "$GAME/tavrin/bot.cfg"
    menu EditBots1
    shot "Kestrix Morvanel v1.1" "error-box$at"
    keys "Kestrix Morvanel v1.1" Return
    "$WM_CLOSE" "$(window "Edit Bots")"
    wait_no_window "Edit Bots"

    menu Exit1
    wait_exit "$KESTRIX_PID" 10
    KESTRIX_PID=""
}

start_xvfb
tour ""
# The desktop asks for 144 dpi: every coordinate and font size grows by half.
echo "Xft.dpi: 144" | xrdb -merge
driver_layout "$TOOL" 144
tour -144dpi

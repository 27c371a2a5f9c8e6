#!/usr/bin/env bash
# End-to-end scenarios on the real kestrix under Xvfb: windows found by caption, controls clicked by name, results read from disk.
# usage: run.sh SCENARIO KESTRIX WM_CLOSE SHOT_DIR LAYOUT_DUMP FOCUS_CHECK
set -eEuo pipefail
scenario=$1
KESTRIX=$(realpath "$2")
WM_CLOSE=$(realpath "$3")
SHOTS=$4
here=$(dirname "$(realpath "$0")")
source "$here/driver.sh"

LAUNCHER="Kestrix for Morvanel v1.1"
APP_TITLE="Kestrix Morvanel v1.1"
CRLF=$'\r\n'

T=$(mktemp -d)
step="setup"
cleanup() {
    if [ -n "$KESTRIX_PID" ]; then kill "$KESTRIX_PID" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$T"
}
trap cleanup EXIT
fail() {
    echo "FAIL [$scenario / $step]: $*" >&2
    screenshot "$SHOTS/$scenario-${step// /-}.png" || true
    exit 1
}
trap 'fail "command failed at line $LINENO"' ERR

# --- the game installation, a fake game and the program's environment -------------------------

# A game directory with blanks in its path; the fake game records its folder, its arguments and
# the launch script as it found it, one numbered call each (whole files, moved into place).
make_game() {
    GAME="$T/Quake 2 Games/q2 dir"
    mkdir -p "$GAME/baseq2" "$GAME/tavrin" "$T/calls" "$T/start" "$T/home"
    cat >"$GAME/quake2" <<EOF
#!/bin/sh
n=\$(( \$(ls "$T/calls" | wc -l) / 2 + 1 ))
{ printf 'cwd=%s\n' "\$PWD"; for a in "\$@"; do printf '[%s]\n' "\$a"; done; } >"$T/calls/.args"
cp baseq2/kestrix.tmp "$T/calls/.script"
mv "$T/calls/.args" "$T/calls/\$n.args"
mv "$T/calls/.script" "$T/calls/\$n.script"
EOF
    chmod +x "$GAME/quake2"
}

STORE() { printf '%s/config/kestrix/settings.reg' "$T"; }

start_kestrix() {
    start_program "$T/start" env HOME="$T/home" XDG_CONFIG_HOME="$T/config" LANG=C.UTF-8 LC_ALL=C.UTF-8 "$KESTRIX"
}

# --- windows and input ---------------------------------------------------------------------------

# The text of the message box with this caption, read from its pixels.
box_text() {
    local id
    id=$(window "$1")
    import -window "$id" "$T/box.png"
    convert "$T/box.png" -colorspace gray -resize 400% "$T/box4.png"
    # One block of text: the automatic page layout can miss a short line in a wide box.
    tesseract "$T/box4.png" - --psm 6 2>/dev/null | tr -s ' \n' '  '
}

# Picks item N (from 1) of the map box's list with the arrow keys in its text field, starting
# from the first item (the text after the list is switched).
pick_map() {
    click_control "$LAUNCHER" MapBox 20 10
    if [ "$1" -gt 1 ]; then keys "$LAUNCHER" --repeat $(($1 - 1)) Down; fi
}

# Sets a track bar with the keyboard: focus it with a click, Home to its minimum, then up.
set_slider() {
    click_control "$LAUNCHER" "$1"
    keys "$LAUNCHER" Home
    if [ "$2" -gt 0 ]; then keys "$LAUNCHER" --repeat "$2" Right; fi
}

# Stores the game directory through "Settings" > "Quake 2 Location" and "Store Path".
store_location() {
    step="store location"
    menu Options1
    click_control "Kestrix Settings" Quake2location
    keys "Kestrix Settings" End shift+Home BackSpace
    xdotool type --delay 20 "$1"
    click_control "Kestrix Settings" Button1
    gone "Kestrix Settings"
    wait_until 5 grep -qxF "\"Quakelocation\"=\"$1\"" "$(STORE)" ||
        fail "the store does not hold the typed location: $(grep -i quakelocation "$(STORE)")"
}

# The store's text value of a name.
stored() { grep -m1 "^\"$1\"=" "$(STORE)" | sed 's/^"[^"]*"="\(.*\)"$/\1/'; }

expect_stored() {
    local name value
    for pair in "$@"; do
        name=${pair%%=*}
        value=${pair#*=}
        [ "$(stored "$name")" = "$value" ] || fail "store: $name is \"$(stored "$name")\", not \"$value\""
    done
}

wait_call() { wait_until 15 test -f "$T/calls/$1.script" || fail "the game was not started (call $1)"; }

# The launch script's lines 1 to 12 and the address lines' frame.
check_banner() {
    local script=$1
    local -a lines
    mapfile -t lines < <(sed 's/\r$//' "$script")
    local expected=("echo " "echo ************************************" "echo *--==Kestrix variables accepted==--*"
        "echo *----------------------------------*" "echo *--Visit the Kestrix homepage at---*" ADDRESS
        "echo *----------------------------------*" "echo *--Visit the Morvanel homepage at--*" ADDRESS
        "echo ************************************" "echo " "maxclients 32")
    for i in "${!expected[@]}"; do
        if [ "${expected[$i]}" = ADDRESS ]; then
            [[ "${lines[$i]}" =~ ^echo\ \*-+[^-\ ][^\ ]*[^-\ ]-+\*$ ]] && [ ${#lines[$i]} -eq 41 ] ||
                fail "line $((i + 1)) is not an address line: \"${lines[$i]}\""
        else
            [ "${lines[$i]}" = "${expected[$i]}" ] || fail "line $((i + 1)) is \"${lines[$i]}\""
        fi
    done
}

# The script's lines from 13 on, byte for byte: each line ends in CR LF, nothing else follows.
check_script_tail() {
    local script=$1
    shift
    local want="" line
    for line in "$@"; do want+="$line$CRLF"; done
    local got
    got=$(tail -n +13 "$script"; printf x)
    [ "${got%x}" = "$want" ] || fail "script lines 13 on differ:"$'\n'"$(tail -n +13 "$script" | od -c | head -20)"
    [ "$(wc -l <"$script")" = $((12 + $#)) ] || fail "the script has $(wc -l <"$script") lines"
    [ "$(tr -cd '\n' <"$script" | wc -c)" = "$(grep -c $'\r$' "$script")" ] || fail "a line without CR LF"
}

check_args() {
    local want got
    want=$(printf 'cwd=%s\n[+set]\n[game]\n[tavrin]\n[+deathmatch]\n[1]\n[+exec]\n[kestrix.tmp]' "$GAME")
    got=$(cat "$T/calls/$1.args")
    [ "$got" = "$want" ] || fail "call $1 recorded:"$'\n'"$got"
}

# --- scenarios -----------------------------------------------------------------------------------

# First run to two launches: the warning before the launcher, a location with blanks, the custom
# map list, bots and skill by keyboard, the gameplay dialog's OK, start-and-wait, then
# start-and-exit with "Close on Exit" ending the program with status 0.
scenario_launch() {
    make_game
    mkdir -p "$GAME/baseq2/maps/sub.bsp"
    for f in Zeta.bsp alpha.BSP beta.bsp .hidden.bsp notes.txt mapbsp; do : >"$GAME/baseq2/maps/$f"; done
    start_kestrix

    step="first-run warning"
    window "Quake2 directory message" >/dev/null
    [ -z "$(visible_window "$LAUNCHER")" ] || fail "the launcher is on screen before the warning"
    wait_until 5 test -f "$(STORE)" || fail "no store file"
    expect_stored "Quakelocation= " Total=0 Weaponsstay=1 Fragbar=0
    answer_box "Quake2 directory message"
    window "$LAUNCHER" >/dev/null

    store_location "$GAME"

    step="custom maps"
    tick "$LAUNCHER" Custommapbox
    step="bots and skill"
    set_slider BotSlider 5
    set_slider skillbar 1

    step="gameplay dialog"
    click_control "$LAUNCHER" Button2
    tick "Gameplay Settings" Fragcheckbox
    click_control "Gameplay Settings" OKbutton
    gone "Gameplay Settings"
    expect_stored Fragcheckbox=1 Fragbar=1 Timecheckbox=0 Total=532 Weaponsstay=1 Spawnfurthest=1

    step="start and wait"
    tick "$LAUNCHER" Enabledmflags
    click_control "$LAUNCHER" Button1
    wait_call 1
    check_args 1
    check_banner "$T/calls/1.script"
    # The list is sorted without regard to case and holds plain, visible .bsp files only: its
    # first entry is the map text, less its extension.
    check_script_tail "$T/calls/1.script" "set teamplay 0" "set lastman 0" "dmflags 532" "fraglimit 1" \
        "map alpha" "sv bot_skill 1" "sv addbot 5" "sv vwep on"
    [ "$(cat "$GAME/baseq2/kestrix.tmp" | od -An -tx1)" = "$(od -An -tx1 <"$T/calls/1.script")" ]
    kill -0 "$KESTRIX_PID" || fail "the launcher ended in start-and-wait"

    step="start and exit"
    # The launcher answers again once the game has ended: the third entry is Zeta.bsp.
    pick_map 3
    tick "$LAUNCHER" CloseonExit
    click_control "$LAUNCHER" Button1
    wait_call 2
    wait_exit "$KESTRIX_PID" 10 || fail "Close on Exit did not end the program"
    KESTRIX_PID=""
    [ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS"
    check_args 2
    check_script_tail "$T/calls/2.script" "set teamplay 0" "set lastman 0" "dmflags 532" "fraglimit 1" \
        "map Zeta" "sv bot_skill 1" "sv addbot 5" "sv vwep on"
    # Nothing of the launcher's own choices is stored.
    ! grep -qi -e '"MapBox"' -e '"BotSlider"' -e '"CloseonExit"' "$(STORE)" || fail "launcher choices were stored"
}

# A handler that fails shows the application error box; the program carries on.
scenario_error_box() {
    make_game  # baseq2 without a maps folder
    local missing="$T/no such folder"
    start_kestrix
    step="first-run warning"
    answer_box "Quake2 directory message"
    local -a cases=(
        # game directory | message
        "$GAME|File not found."
        "$missing|Invalid filename."
    )
    local entry dir message
    for entry in "${cases[@]}"; do
        dir=${entry%%|*}
        message=${entry#*|}
        store_location "$dir"
        step="error box: $message"
        tick "$LAUNCHER" Custommapbox
        window "$APP_TITLE" >/dev/null
        local text
        text=$(box_text "$APP_TITLE")
        [[ "$text" == *"$message"* ]] || fail "the error box reads \"$text\", not \"$message\""
        answer_box "$APP_TITLE"
        tick "$LAUNCHER" Custommapbox  # untick: back to the stock list
    done
    # After a failure the box stays ticked and the list stock: the arrow key steps from "q2dm1"
    # to "q2dm2", and a typed file name loses its ".bsp" as a custom map's does.
    step="launch after the failure"
    tick "$LAUNCHER" Custommapbox
    answer_box "$APP_TITLE"
    store_location "$GAME"
    step="launch after the failure"
    pick_map 2
    click_control "$LAUNCHER" Button1
    wait_call 1
    check_script_tail "$T/calls/1.script" "set teamplay 0" "set lastman 0" "map q2dm2" "sv bot_skill 2" \
        "sv addbot 3" "sv vwep on"
    click_control "$LAUNCHER" MapBox 20 10
    keys "$LAUNCHER" End shift+Home BackSpace
    xdotool type --delay 20 "my map.BSP"
    click_control "$LAUNCHER" Button1
    wait_call 2
    check_script_tail "$T/calls/2.script" "set teamplay 0" "set lastman 0" "map my map" "sv bot_skill 2" \
        "sv addbot 3" "sv vwep on"
}

# The roster editor writes an unedited Latin-1 roster back byte for byte.
scenario_roster() {
    make_game
    # Latin-1 and Windows-1252 bytes, an unassigned 1252 byte, CR LF ends and a last line without one.
    printf 'bot "Ren\xe9" male/grunt\r\nbot "J\xf6rg \x80\x81\x9d" female/athena 3\r\n\xa9 1998 \xff\r\nlast' \
        >"$GAME/tavrin/bot.cfg"
    cp "$GAME/tavrin/bot.cfg" "$T/original.cfg"
    touch -d '2001-01-01 00:00' "$GAME/tavrin/bot.cfg"
    start_kestrix
    step="first-run warning"
    answer_box "Quake2 directory message"
    store_location "$GAME"
    step="edit bots"
    menu EditBots1
    window "Edit Bots" >/dev/null
    click_control "Edit Bots" Button2
    gone "Edit Bots"
    [ "$(stat -c %Y "$GAME/tavrin/bot.cfg")" -gt "$(date -d '2001-01-02' +%s)" ] || fail "bot.cfg was not written"
    cmp "$T/original.cfg" "$GAME/tavrin/bot.cfg" || fail "bot.cfg changed: $(od -c "$GAME/tavrin/bot.cfg" | head)"
}

# Closing the launcher by its close box, or "File" > "Exit", ends the program with status 0.
scenario_exit() {
    make_game
    local how
    for how in close-box file-exit; do
        step="$how"
        start_kestrix
        answer_box "Quake2 directory message"  # the sentinel stays stored: every start warns
        local id
        id=$(window "$LAUNCHER")
        if [ "$how" = close-box ]; then "$WM_CLOSE" "$id"; else menu Exit1; fi
        wait_exit "$KESTRIX_PID" 10 || fail "the program did not end"
        KESTRIX_PID=""
        [ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS"
    done
}

# A run from start to exit, with a message box and the keyboard focus drawn, writes
# nothing into the home folder: FLTK's options stay off disk (no ~/.fltk).
scenario_home() {
    make_game
    start_kestrix
    answer_box "Quake2 directory message"
    window "$LAUNCHER" >/dev/null
    keys "$LAUNCHER" Tab Tab
    menu Exit1
    wait_exit "$KESTRIX_PID" 10 || fail "the program did not end"
    KESTRIX_PID=""
    local written
    written=$(cd "$T/home" && find . -mindepth 1)
    [ -z "$written" ] || fail "the home folder holds what the program wrote: $written"
}

# A window manager that ended without a word leaves its check window named on the root; the
# program asks about that window as it starts and must carry on when the server says it is gone.
scenario_stale_wm() {
    make_game
    # An id of the last client slot, which no client of this server holds.
    xprop -root -f _NET_SUPPORTING_WM_CHECK 32x -set _NET_SUPPORTING_WM_CHECK 0x1fe00001
    start_kestrix
    answer_box "Quake2 directory message"
    window "$LAUNCHER" >/dev/null
    menu Exit1
    wait_exit "$KESTRIX_PID" 10 || fail "the program did not end"
    KESTRIX_PID=""
    [ "$EXIT_STATUS" = 0 ] || fail "the program ended with status $EXIT_STATUS"
}

# The text a control shows, read from the screen's pixels: one line, less PIXELS at the right.
shown_text() {
    control_rect "$1" "$2"
    client_origin "$1"
    # Inside the sunken frame.
    local frame=$(scaled 2)
    import -window root -crop "$((RECT[2] - ${3:-0} - 2 * frame))x$((RECT[3] - 2 * frame))+$((ORIGIN_X + RECT[0] + frame))+$((ORIGIN_Y + RECT[1] + frame))" "$T/field.png"
    convert "$T/field.png" -colorspace gray -resize 400% "$T/field4.png"
    tesseract "$T/field4.png" - --psm 7 2>/dev/null | tr -d ' \n'
}

# The map field shows its whole text after typing, a pick from the list and Home, as the user
# needs to see the map they are about to launch.
scenario_map_field() {
    make_game
    start_kestrix
    answer_box "Quake2 directory message"
    local -a cases=(
        # what the user does | what the field shows
        "typed|fortress"
        "home|fortress"
        "picked|q2dm3"
        "typed after a pick|q2dm3arena"
    )
    local entry how want got
    for entry in "${cases[@]}"; do
        how=${entry%%|*}
        want=${entry#*|}
        step="map field: $how"
        case "$how" in
            typed)
                click_control "$LAUNCHER" MapBox 60 10
                keys "$LAUNCHER" End shift+Home BackSpace
                type_text "$LAUNCHER" fortress ;;
            home) keys "$LAUNCHER" Home ;;
            picked)
                # The drop-down button, then the third row of the list below the field.
                control_rect "$LAUNCHER" MapBox
                click_in_rect "$LAUNCHER" $((RECT[2] - $(scaled 6))) $((RECT[3] / 2))
                click_in_rect "$LAUNCHER" $((RECT[2] / 3)) $((RECT[3] + $(scaled 13) * 5 / 2))
                keys "$LAUNCHER" End ;;  # the picked text stands selected; OCR wants it plain
            "typed after a pick")
                keys "$LAUNCHER" End
                type_text "$LAUNCHER" arena ;;
        esac
        sleep 0.2
        got=$(shown_text "$LAUNCHER" MapBox "$(scaled 20)")  # less the drop-down button
        [[ "$got" == *"$want"* ]] || fail "the field shows \"$got\", not \"$want\""
    done
}

# The pixels of a control as the screen shows it, into FILE, the pointer off the window so that
# no hint covers it.
control_pixels() {
    control_rect "$1" "$2"
    client_origin "$1"
    xdotool mousemove 0 0
    sleep 0.2
    import -window root -crop "${RECT[2]}x${RECT[3]}+$((ORIGIN_X + RECT[0]))+$((ORIGIN_Y + RECT[1]))" "rgb:$3"
}

# The field shows this text as it would after the text was typed afresh: its pixels, the caret
# at the end, match those of the field holding the text typed anew. same_as_typed CAPTION
# CONTROL TEXT
same_as_typed() {
    keys "$1" End
    control_pixels "$1" "$2" "$T/shown.rgb"
    click_control "$1" "$2" 20 10
    keys "$1" ctrl+a
    type_text "$1" "$3"
    keys "$1" End
    control_pixels "$1" "$2" "$T/typed.rgb"
    cmp -s "$T/shown.rgb" "$T/typed.rgb" || fail "$2 does not show \"$3\" as it shows that text typed afresh"
}

# A launch starts the map that the field shows, whatever keys moved the open list before Enter
# picked its row or left the typed text: the field's pixels are those of the expected text, and
# the script's map line names it.
scenario_map_list_launch() {
    make_game
    mkdir -p "$GAME/baseq2/maps"
    for f in 1.bsp 2.bsp 3.bsp 4.bsp "my map.bsp"; do : >"$GAME/baseq2/maps/$f"; done
    start_kestrix
    answer_box "Quake2 directory message"
    window "$LAUNCHER" >/dev/null
    store_location "$GAME"
    local -a cases=(
        # the list | typed | keys with the list down | the field shows | the script's map
        "stock|qq|Home End Return|qq|qq"
        "stock|qq|Home Down Down Return|q2dm2|q2dm2"
        "stock|qq|End Prior Up Return|q2dm1|q2dm1"
        "stock|Q2DM3|Return|q2dm3|q2dm3"
        "custom|my map.bsp|End Up Up Up Return|2.bsp|2"
    )
    local entry list typed moves shown map call=0 custom=stock
    for entry in "${cases[@]}"; do
        IFS='|' read -r list typed moves shown map <<<"$entry"
        step="map list: $typed, F4, $moves"
        if [ "$list" != "$custom" ]; then
            tick "$LAUNCHER" Custommapbox
            custom=$list
        fi
        click_control "$LAUNCHER" MapBox 20 10
        keys "$LAUNCHER" ctrl+a
        type_text "$LAUNCHER" "$typed"
        keys "$LAUNCHER" F4
        keys "$LAUNCHER" $moves
        click_control "$LAUNCHER" Button1
        call=$((call + 1))
        wait_call "$call"
        grep -qxF "map $map"$'\r' "$T/calls/$call.script" ||
            fail "the script says \"$(grep -a '^map ' "$T/calls/$call.script" | tr -d '\r')\", not \"map $map\""
        click_control "$LAUNCHER" MapBox 20 10
        same_as_typed "$LAUNCHER" MapBox "$shown"
    done
}

# After Backspace a field shows as much of its text as fits: the same pixels as the text that
# is left, typed afresh, in the map field and in the location field.
scenario_field_after_deletion() {
    make_game
    start_kestrix
    answer_box "Quake2 directory message"
    window "$LAUNCHER" >/dev/null
    local entry caption field
    for entry in "$LAUNCHER|MapBox" "Kestrix Settings|Quake2location"; do
        caption=${entry%|*}
        field=${entry#*|}
        step="$field after Backspace"
        [ "$caption" = "$LAUNCHER" ] || menu Options1
        click_control "$caption" "$field" 20 10
        keys "$caption" ctrl+a
        type_text "$caption" abcdefghijklmnopqrstuvwxyz
        keys "$caption" --repeat 18 BackSpace
        same_as_typed "$caption" "$field" abcdefgh
    done
}

# A click in a dialog that was opened by a click puts the focus there: Tab goes on from it.
scenario_focus() {
    make_game
    start_kestrix
    answer_box "Quake2 directory message"
    step="tab after a click"
    click_control "$LAUNCHER" Button2
    tick "Gameplay Settings" Timecheckbox
    # Tab from the ticked box reaches its slider, which the arrow keys then move on from 1.
    keys "Gameplay Settings" Tab Home Right Right
    click_control "Gameplay Settings" OKbutton
    gone "Gameplay Settings"
    expect_stored Timecheckbox=1 Timebar=3
}

# At 96 and at 144 dpi the focus rectangle of every button and check box of every window keeps
# clear of the caption's pixels (walk_every_window); the pictures of a failed walk are kept.
close_window() { "$WM_CLOSE" "$(window "$1")"; }
scenario_focus_rect() {
    make_game
    printf 'bot "Kestrel" male/grunt\r\n' >"$GAME/tavrin/bot.cfg"
    printf 'Morvanel readme\r\n' >"$GAME/tavrin/readme.txt"
    local dpi
    for dpi in 96 144; do
        step="focus rectangles at $dpi dpi"
        echo "Xft.dpi: $dpi" | xrdb -merge
        driver_layout "$LAYOUT_DUMP" "$dpi"
        start_kestrix
        if [ "$dpi" = 96 ]; then
            answer_box "Quake2 directory message"
            store_location "$GAME"
            step="focus rectangles at $dpi dpi"
        fi
        window "$LAUNCHER" >/dev/null
        walk_every_window "$T/focus-$dpi" || {
            mkdir -p "$SHOTS" && cp -r "$T/focus-$dpi" "$SHOTS/focus-rect-$dpi"
            fail "a focus rectangle touches a caption; the pictures are in $SHOTS/focus-rect-$dpi"
        }
        menu Exit1
        wait_exit "$KESTRIX_PID" 10 || fail "the program did not end"
        KESTRIX_PID=""
    done
}

# Under a window manager a message box is as wide as its title bar needs for the caption.
scenario_caption() {
    command -v openbox >/dev/null || fail "openbox is not installed (scripts/install-deps.sh)"
    openbox >/dev/null 2>&1 &
    local wm=$!
    # A window mapped while the manager starts up may never be managed: wait for it first.
    wait_until 5 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
    make_game
    start_kestrix
    answer_box "Quake2 directory message"
    step="caption"
    # No game location is stored yet: the custom map list fails with the application error box.
    # "Use Custom Maps" by the keyboard (the fourth stop), as the clicks here count on no frame.
    keys "$LAUNCHER" Tab Tab Tab space
    local id extents left top
    id=$(window "$APP_TITLE")
    wait_until 5 xprop -id "$id" _NET_FRAME_EXTENTS | grep -q = || fail "no frame around the box"
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    read -r left _ top _ <<<"$extents"
    eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/ {print "X=" $4} /Absolute upper-left Y/ {print "Y=" $4} /Width:/ {print "W=" $2}')"
    import -window root -crop "$((W + 2 * left))x${top}+$((X - left))+$((Y - top))" "$T/title.png"
    convert "$T/title.png" -colorspace gray -negate -resize 400% "$T/title4.png"
    local title
    title=$(tesseract "$T/title4.png" - --psm 7 2>/dev/null)
    [[ "$title" == *"$APP_TITLE"* ]] || fail "the title bar reads \"$title\""
    answer_box "$APP_TITLE"
    kill "$wm" 2>/dev/null || true
}

LAYOUT_DUMP=$(realpath "$5")
FOCUS_CHECK=$(realpath "$6")
driver_layout "$LAYOUT_DUMP"
start_xvfb
case "$scenario" in
    launch) scenario_launch ;;
    error-box) scenario_error_box ;;
    roster) scenario_roster ;;
    exit) scenario_exit ;;
    map-field) scenario_map_field ;;
    focus) scenario_focus ;;
    caption) scenario_caption ;;
    map-list-launch) scenario_map_list_launch ;;
    field-after-deletion) scenario_field_after_deletion ;;
    home) scenario_home ;;
    stale-wm) scenario_stale_wm ;;
    focus-rect) scenario_focus_rect ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac
echo "e2e $scenario: passed"

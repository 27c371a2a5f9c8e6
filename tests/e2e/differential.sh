#!/usr/bin/env bash
# One key table, two products: the same key and click sequences go into the Linux program (FLTK,
# with its probe) and into kestrix.exe under wine, each in an Xvfb of its own, and what each
# then holds is compared: the window on top, the focused control, and each field, check box and
# label of that window (text, checked, the field's selection, the open list and its highlighted
# row). The Windows product is the reference. A table of cases, then seeded random sequences of
# keys over the launcher and over the gameplay dialog, the two products in step.
# Usage: differential.sh KEY_PROBE KESTRIX_EXE WINDOW_PROBE_EXE LAYOUT_DUMP OUT_DIR [SEED]
#        [LAUNCHER_SEQUENCES] [DIALOG_SEQUENCES]
set -Eeu  # no pipefail: the display helpers pipe searches that may find nothing
here=$(dirname "$(realpath "$0")")
key_probe=$(realpath "$1")
exe=$(realpath "$2")
window_probe=$(realpath "$3")
dump_tool=$(realpath "$4")
out=$5
seed=${6:-16}
launcher_sequences=${7:-200}
dialog_sequences=${8:-100}
mkdir -p "$out"
out=$(realpath "$out")
# Debian's wineserver leaves a wine-XXXXXX folder in TMPDIR: one of the run's own, removed at the end.
export TMPDIR=$out/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
source "$here/driver.sh"
driver_layout "$dump_tool"

LAUNCHER="Kestrix for Morvanel v1.1"
FIRST_BOX="Quake2 directory message"
# The windows that can be on top, the modal ones first.
CAPTIONS=("$FIRST_BOX" "Error" "Kestrix Morvanel v1.1" "Kestrix Settings" "Gameplay Settings" "Edit Bots"
          "About Kestrix " "Morvanel Bot ReadMe.txt" "$LAUNCHER")

declare -A KIND=()      # caption|control -> kind
declare -A AT_PLACE=()  # caption|left,top -> the control read there: a field, check box or label
declare -A ORDER=()     # caption -> its controls in the layout's order, as the Linux probe lists them
while IFS=$'\t' read -r kind caption name a left top _; do
    [ "$kind" = control ] || continue
    KIND["$caption|$name"]=$a
    ORDER["$caption"]+="$name "
    case "$a" in
        "check box" | "combo box" | edit | label | memo) AT_PLACE["$caption|$left,$top"]=$name ;;
    esac
done < <("$dump_tool" --dpi 96)

fail() {
    echo "differential: $*" >&2
    exit 1
}

# --- the products ------------------------------------------------------------------------------

T=$(mktemp -d)
# Each product runs in a context of its own (its Xvfb, its program), so that both can be on at once.
declare -A CTX_DISPLAY=() CTX_XVFB=() CTX_PID=()
cleanup() {
    local pid
    # The tables and the walk, each of which stops its programs and displays as it ends.
    for pid in $(jobs -p); do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    for pid in "$KESTRIX_PID" "${CTX_PID[@]}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
    if [ -n "${WINEPREFIX:-}" ]; then
        timeout 30 wineserver -k 2>/dev/null || true
        WINEPREFIX=$out/prefix-walk timeout 30 wineserver -k 2>/dev/null || true
    fi
    stop_xvfb
    for pid in "${CTX_XVFB[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$T" "$TMPDIR"
}
trap cleanup EXIT

top_caption() {
    local c
    for c in "${CAPTIONS[@]}"; do
        if [ -n "$(visible_window "$c")" ]; then
            echo "$c"
            return
        fi
    done
}

# The keyboard goes to the window on top; a spot that is no control gets the pointer, since
# without a window manager wine gives the keyboard to the window under it.
aim() {
    [ "$DRIVER_HOST" = fltk ] || return 0
    local caption
    caption=$(top_caption)
    [ -n "$caption" ] || fail "no window of the program is on screen"
    xdotool windowfocus --sync "$(visible_window "$caption")" 2>/dev/null || true
}

# A game folder, fresh for each case: two maps, a roster of three bots and a stand-in game that
# says it ran (fakegame.txt in its folder, as tests/win32/fake_quake2.c writes it).
game_paths() {
    if [ "$DRIVER_HOST" = fltk ]; then
        GAME_DIR="$T/game/Quake 2" GAME_PATH="$T/game/Quake 2"
    else
        GAME_DIR="$WINEPREFIX/drive_c/Games/Quake 2" GAME_PATH='C:\Games\Quake 2'
    fi
}
make_game() {
    game_paths
    rm -rf "$GAME_DIR"
    mkdir -p "$GAME_DIR/baseq2/maps" "$GAME_DIR/tavrin"
    : >"$GAME_DIR/baseq2/maps/q2ctf1.bsp"
    : >"$GAME_DIR/baseq2/maps/Alpha.bsp"
    printf 'Alf "Grunt" male/grunt\r\nBeth "Athena" female/athena\r\nCid "Zed" cyborg/ps9000\r\n' \
        >"$GAME_DIR/tavrin/bot.cfg"
    if [ "$DRIVER_HOST" = fltk ]; then
        printf '#!/bin/sh\n: >fakegame.txt\n' >"$GAME_DIR/quake2"
        chmod +x "$GAME_DIR/quake2"
    else
        cp "$fake_game" "$GAME_DIR/quake2.exe"
    fi
}

start_product() {
    KESTRIX_PID=""
    make_game
    if [ "$DRIVER_HOST" = fltk ]; then
        rm -rf "$T/home" && mkdir -p "$T/home"
        rm -f "$T/in" "$T/state" && mkfifo "$T/in"
        start_program "$T/home" env HOME="$T/home" XDG_CONFIG_HOME="$T/home/config" LANG=C.UTF-8 LC_ALL=C.UTF-8 \
            "$key_probe" "$T/in" "$T/state"
    else
        timeout 60 wine reg delete 'HKCU\Software\Kestrix' /f >/dev/null 2>&1 || true
        start_program "$WINEPREFIX/drive_c" timeout 600 wine "$exe"
    fi
    window "$FIRST_BOX" 60 >/dev/null
    point_at_top
    send Return
    gone "$FIRST_BOX"
    window "$LAUNCHER" >/dev/null
}

stop_product() {
    [ -n "$KESTRIX_PID" ] && kill "$KESTRIX_PID" 2>/dev/null || true
    if [ "$DRIVER_HOST" = wine ]; then timeout 30 wineserver -k 2>/dev/null || true; fi
    wait "$KESTRIX_PID" 2>/dev/null || true
    KESTRIX_PID=""
}

# The product in an Xvfb of its own, started and kept as a context: open_product PRODUCT.
open_product() {
    DRIVER_HOST=$1
    start_xvfb
    start_product
    CTX_DISPLAY[$1]=$DISPLAY CTX_XVFB[$1]=$XVFB_PID CTX_PID[$1]=$KESTRIX_PID
}

# The next steps go to this product: use_product PRODUCT.
use_product() {
    DRIVER_HOST=$1 XVFB_PID=${CTX_XVFB[$1]} KESTRIX_PID=${CTX_PID[$1]}
    export DISPLAY=${CTX_DISPLAY[$1]}
    game_paths
}

# A command run on both products side by side, the output of each in $T/PRODUCT.now.
both() {
    local product pids=() status=0
    for product in fltk wine; do
        (use_product "$product" && "$@" >"$T/$product.now") &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || status=1; done
    return "$status"
}

# The pointer on a bare spot of the window on top: the bottom middle of its client area.
point_at_top() {
    local caption client
    caption=$(top_caption)
    client=${LAYOUT_CLIENT["$caption"]:-}
    if [ -z "$client" ]; then  # a message box: its middle, below the text
        local X Y WIDTH HEIGHT
        eval "$(xdotool getwindowgeometry --shell "$(visible_window "$caption")" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
        xdotool mousemove $((X + 4)) $((Y + HEIGHT - 4))
    else
        client_origin "$caption"
        xdotool mousemove $((ORIGIN_X + ${client% *} / 2)) $((ORIGIN_Y + ${client#* } - 3))
    fi
    sleep 0.1
}

send() {
    aim
    xdotool key --delay "$([ "$DRIVER_HOST" = wine ] && echo 60 || echo 15)" "$@"
    if [ "$DRIVER_HOST" = wine ]; then sleep 0.3; else sleep 0.05; fi
}

# What the product holds now, one line each, the same form on both.
state() {
    local caption
    if [ "$DRIVER_HOST" = fltk ]; then
        rm -f "$T/state"
        echo >"$T/in"
        wait_until 10 test -f "$T/state" || fail "the probe did not answer"
        sed 's/^control //' "$T/state"
        return
    fi
    # One call to wine: the window on top and what it holds.
    local probed line class text rect l t checked sel dropped row focus="-" name
    probed=$(timeout 30 wine "$window_probe" state "${CAPTIONS[@]}" | tr -d '\r') || true
    caption=$(sed -n '1s/^window //p' <<<"$probed")
    [ -n "$caption" ] || fail "no window of the program is on screen"
    echo "window $caption"
    IFS='|' read -r class text _ _ rect <<<"$(sed -n 2p <<<"$probed")"
    if [ "$class" != "-" ] && [ -n "$rect" ]; then focus=$(control_at "$caption" "$rect"); fi
    [ -n "$focus" ] || focus="-"
    [ -n "${LAYOUT_CLIENT["$caption"]:-}" ] || return 0  # a message box
    echo "focus $focus"
    # Each control by its place: the layout's control whose top left corner it has.
    local -A lines=()
    while IFS='|' read -r class text rect checked sel dropped row; do
        IFS=, read -r l t _ _ <<<"$rect"
        name=${AT_PLACE["$caption|$l,$t"]:-}
        [ -n "$name" ] || continue
        case "${KIND["$caption|$name"]}" in
            "check box") text="" ;;
            memo) [ "$class" = KestrixMemo ] || continue ;;  # not its frame
            label) [ "$class" = Static ] || continue ;;
        esac
        lines["$name"]="$name|$text|$checked|$sel|$dropped|$row"
    done < <(tail -n +3 <<<"$probed")
    for name in ${ORDER["$caption"]}; do
        if [ -n "${lines["$name"]:-}" ]; then echo "${lines["$name"]}"; fi
    done
    return 0
}

# --- the sequences -----------------------------------------------------------------------------

# The keys that pick a menu item of the launcher's bar: F10, along the bar, down the menu, Enter.
menu_keys() {
    local place=${LAYOUT_MENU["$1"]#*|} keys=(F10) i
    for ((i = 0; i < ${place% *}; i++)); do keys+=(Right); done
    for ((i = 0; i < ${place#* }; i++)); do keys+=(Down); done
    echo "${keys[*]} Return"
}

# A step: "key K..." keys, "type TEXT", "click CONTROL" (in the window on top), "menu ITEM" of
# the launcher's bar, "location" stores the game folder through the Settings dialog, "state" a
# reading, "script" the launch script the game found, byte for byte (after a launch), and
# "wine-only STEP" a step that only the Windows product takes (where its desktop differs).
run_steps() {
    local step
    for step in "$@"; do
        if [[ "$step" == wine-only\ * ]]; then
            [ "$DRIVER_HOST" = wine ] || continue
            step=${step#wine-only }
        fi
        case "$step" in
            key\ *) send ${step#key } ;;
            menu\ *) send $(menu_keys "${step#menu }") ;;
            location)
                send $(menu_keys Options1)
                window "Kestrix Settings" >/dev/null
                send ctrl+a
                xdotool type --delay 30 "$GAME_PATH"
                click_control "Kestrix Settings" Button1 20 10
                gone "Kestrix Settings"
                point_at_top ;;
            script)
                wait_until 30 test -f "$GAME_DIR/fakegame.txt" || fail "the game was not started"
                echo "script $(wc -c <"$GAME_DIR/baseq2/kestrix.tmp") bytes"
                sed -n 'l 0' "$GAME_DIR/baseq2/kestrix.tmp" ;;
            type\ *)
                aim
                xdotool type --delay 30 "${step#type }"
                if [ "$DRIVER_HOST" = wine ]; then sleep 0.3; fi ;;
            click\ *)
                click_control "$(top_caption)" "${step#click }" 20 10
                point_at_top ;;
            state) state ;;
        esac
    done
}

# One case a line: "kind: step; step; ...". Each begins with the program just started, the map
# field's text all selected (MapBox has the focus after a click and Ctrl+A).
TABLE=(
    "map list from no row: click MapBox; key ctrl+a; type qq; key F4; state; key Home; state; key Return; state"
    "map list from no row, End: click MapBox; key ctrl+a; type qq; key F4; key End; state; key Return; state"
    "map list from no row, Up: click MapBox; key ctrl+a; type qq; key F4; key Up; state; key Escape; state"
    "map list from no row, pages: click MapBox; key ctrl+a; type qq; key F4; key Next; state; key Prior; state"
    "map list from a row: click MapBox; key F4; key Down Down; state; key End Up Up Up; state; key Return; state"
    "map list by Alt+Down: click MapBox; key alt+Down; key Down; state; key alt+Up; state"
    "map list dropped from a caret: click MapBox; key End; key F4; state; key Escape Left alt+Down; state"
    "map list left by Tab: click MapBox; key F4 Down Tab; state; key shift+Tab F4 Up shift+Tab; state"
    "map field arrows: click MapBox; key Down Down; state; key Up; state; key Home; state"
    "map field at the first row: click MapBox; key Home Up; state; type x; state"
    "map field deletes: click MapBox; key ctrl+a; type abcdefghijklmnopqrstuvwxyz; key --repeat 18 BackSpace; state"
    "map field selection: click MapBox; key End shift+Left shift+Left; state; key shift+Home; state"
    "map field Enter: click MapBox; key ctrl+a; type base1; key Return; state"
    "map field pages: click MapBox; key ctrl+a; type qq; key Next; state; key Next; state; key Prior; state"
    "map field emptied after a pick: click MapBox; key Next Next; state; key ctrl+a BackSpace; state; key Prior; state; key ctrl+a BackSpace Down; state"
    "map field typed to a row's start: click MapBox; key ctrl+a; type q; key Down; state"
    "map field Down from a typed name: click MapBox; key ctrl+a; type base1; key Down; state"
    "map field Up from a typed start: click MapBox; key ctrl+a; type P; key Up; state; key Next; state"
    "map field typed over after a pick: click MapBox; key Down; key ctrl+a; type p; key Down; state"
    "map list follows typing: click MapBox; key F4; type p; state; type oWER2; state; key --repeat 6 BackSpace; state; type x; state; key Down; state"
    "map list dropped from a start: click MapBox; key ctrl+a; type BAS; key F4; state; key Escape ctrl+a; type zz; key alt+Down; state"
    "map list Enter on a typed start: click MapBox; key F4; type p; key Return; state"
    "check boxes by arrows: click TeamPlay; state; key Down; state; key Down; state; key Up Up; state"
    "check box by space: click VWep; key space; state; key Right space; state"
    "track bar: key Tab Tab Tab Tab; state; key Right Right; state; key End; state; key Prior; state; key Home; state"
    "menu bar: key F10; state; key Escape; state"
    # Windows counts the window's system menu among the bar's titles, between Help and File.
    "menu bar wraps: key F10 Left; wine-only key Left; key Down Return; state"
    "menu bar into Settings: key F10 Right Down Return; state"
    "edit field Enter: key F10 Right Down Return; key ctrl+a; type /games/q2; key Return; state; key Tab; state"
    "gameplay dialog: click Button2; state; key Down; state; key Down space; state; key Tab; state"
    "memo: location; menu EditBots1; state; key ctrl+End; type Dan; key Up Up End; type X; key Down Home; type Y; state; key ctrl+Home shift+Down shift+Right BackSpace; key Return; type Z; state"
    "launch script: location; click MapBox; key ctrl+a; type q2dm3; click TeamPlay; key Tab Tab End; click Button1; script"
    "launch script from the list: location; click MapBox; key ctrl+a; type qq; key F4 End Up Up Return; click VWep; click Button1; script"
)

# Where wine's controls differ from Windows' own and the Linux product follows Windows (README,
# "Testing"): "case: the line as wine holds it => the line as the Linux product holds it", in
# each state of that case. An expected difference that no longer shows fails the check too.
WINE_DIFFERENCES=(
    # After a pick by the closed list's keys wine's list does not follow the next change of the
    # text: its keys step on from the row picked.
    "map field emptied after a pick: MapBox|q2dm8|-|0,5|0|- => MapBox|q2dm1|-|0,5|0|-"
    "map field emptied after a pick: MapBox|base1|-|0,5|0|- => MapBox|q2dm1|-|0,5|0|-"
    "map field typed over after a pick: MapBox|q2dm3|-|0,5|0|- => MapBox|power1|-|0,6|0|-"
    # Enter picks the row shown highlighted; wine's list leaves the typed text in the field.
    "map list Enter on a typed start: MapBox|p|-|1,1|0|- => MapBox|power1|-|0,6|0|-"
)

# The table, a product: each case from the program just started.
run_table() {
    local product=$1 entry name steps
    DRIVER_HOST=$product
    T=$T/table-$product  # its own game folder, home and probe pipe
    mkdir -p "$T"
    start_xvfb
    trap 'stop_product; stop_xvfb' EXIT
    : >"$out/$product.table"
    local started=$SECONDS
    for entry in "${TABLE[@]}"; do
        name=${entry%%:*}
        IFS=';' read -r -a steps <<<"${entry#*: }"
        start_product
        echo "== $name" >>"$out/$product.table"
        run_steps "${steps[@]# }" >>"$out/$product.table"
        stop_product
    done
    echo "--- $product: the table in $((SECONDS - started)) s"
}

# The selection of a map field without the focus is not compared: wine's combo box moves it to
# the start when the focus leaves, the Linux field keeps it; neither shows it, and the focus
# sets it anew when it comes back (README, "Testing").
unfocused() {
    awk -F'|' -v OFS='|' '/^focus / { focus = $0 } /^MapBox\|/ && focus != "focus MapBox" { $4 = "~" } { print }' "$1"
}

# The walk's keys. Over the launcher those that keep to it (no Enter, no space, no menu); over
# the gameplay dialog all that its controls take, OK and Cancel by space or Enter included.
LAUNCHER_KEYS=(Tab shift+Tab Up Down Left Right Home End Prior Next BackSpace Delete q 2 F4 alt+Down Escape
               shift+Home shift+End ctrl+a)
DIALOG_KEYS=(Tab shift+Tab Up Down Left Right Home End Prior Next space Return Escape)
DIALOG="Gameplay Settings"

# Keys to the gameplay dialog, which space, Enter or Escape may close: the keys after the one
# that closed it are not sent, and the pointer goes to the launcher, which a desktop then
# activates (without a window manager wine gives the keyboard to the window under the pointer).
# SENT holds the keys sent.
send_to_dialog() {
    local key run=()
    SENT=()
    for key in "$@"; do
        run+=("$key")
        case "$key" in space | Return | Escape) ;; *) continue ;; esac
        send "${run[@]}"
        SENT+=("${run[@]}")
        run=()
        if ! dialog_on_top; then
            point_at_top
            return
        fi
    done
    [ ${#run[@]} = 0 ] || send "${run[@]}"
    SENT+=("${run[@]}")
}

# Whether the gameplay dialog is still on screen; wine is asked itself, as its X window goes
# some time after the program has closed it.
dialog_on_top() {
    if [ "$DRIVER_HOST" = fltk ]; then
        [ "$(top_caption)" = "$DIALOG" ]
        return
    fi
    local status=0
    timeout 30 wine "$window_probe" answers "$DIALOG" >/dev/null || status=$?
    [ "$status" = 2 ] && wait_no_window "$DIALOG" 10 >/dev/null
    [ "$status" != 2 ]
}

# A sequence of the walk on the product in use, and its reading: walk_sequence NUMBER PART
# STEPS KEY... (PART: launcher or dialog; STEPS: "-", or steps of run_steps taken first, ';'
# between them, such as the click that opens the dialog).
walk_sequence() {
    local i=$1 part=$2 steps=() step taken=""
    [ "$3" = - ] || IFS=';' read -r -a steps <<<"$3"
    shift 3
    for step in "${steps[@]}"; do taken+="$step; "; done
    if [ ${#steps[@]} -gt 0 ]; then
        run_steps "${steps[@]}"
        if [ "$part" = dialog ]; then
            window "$DIALOG" >/dev/null
            point_at_top
        fi
    fi
    if [ "$part" = dialog ]; then
        send_to_dialog "$@"
    else
        send "$@"
        SENT=("$@")
    fi
    echo "== walk $i: $taken${SENT[*]}"
    state
}

# Wine's combo box, after a pick by its closed list's keys, does not take the next change of the
# field's text to its list: it stays on the row picked, and its closed list steps on from there,
# where the Linux list, standing on no row, goes to the row the text begins or the first (README,
# "Testing"). Whether the readings in $T part only so: a closed list stepped after an edit (in
# this sequence or the one before) or from an empty field or open list, and nothing but the
# map field apart. stale_row STATE_BEFORE KEYS...
stale_row() {
    local before=$1 wine_line fltk_line
    shift
    grep -qE '^MapBox\|(\||[^|]*\|[^|]*\|[^|]*\|1\|)' <<<"$before" || [[ " $* " =~ \ (BackSpace|Delete|q|2)\  ]] ||
        return 1
    [[ " $* " =~ \ (Up|Down|Prior|Next)\  ]] || return 1
    cmp -s <(unfocused "$T/wine.now" | grep -v '^MapBox|') <(unfocused "$T/fltk.now" | grep -v '^MapBox|') || return 1
    wine_line=$(grep '^MapBox|' "$T/wine.now") fltk_line=$(grep '^MapBox|' "$T/fltk.now")
    [[ "$wine_line" =~ ^MapBox\|[^|]*\|-\|[^|]+\|0\|-$ ]] && [[ "$fltk_line" =~ ^MapBox\|[^|]*\|-\|[^|]+\|0\|-$ ]]
}

# The walk, both products in step: a seeded sequence of four keys after another, first over the
# launcher, then over the gameplay dialog (opened by its View button, again whenever a key
# closed it), and after each the two readings are compared. Where they part as wine's stale
# row makes them, the wine reading is written as the Linux one, as in the table, and both lists
# are put on their first row, which is compared in turn; where they part otherwise the walk
# ends there.
run_walk() {
    T=$T/walk
    mkdir -p "$T"
    open_product fltk
    open_product wine
    trap 'for p in fltk wine; do use_product "$p"; stop_product; stop_xvfb; done' EXIT
    : >"$out/fltk.walk"
    : >"$out/wine.walk"
    both state || fail "no reading at the walk's start"
    local before i k keys steps part wine_line fltk_line last=$((launcher_sequences + dialog_sequences)) edited=""
    local -a alphabet first
    before=$(cat "$T/fltk.now")
    local started=$SECONDS
    RANDOM=$seed
    STALE=0
    for ((i = 1; i <= last; i++)); do
        first=()
        if [ "$i" -le "$launcher_sequences" ]; then
            part=launcher alphabet=("${LAUNCHER_KEYS[@]}")
        else
            part=dialog alphabet=("${DIALOG_KEYS[@]}")
            # Into the dialog from the launcher, an open list closed first.
            [ "$i" != $((launcher_sequences + 1)) ] || first+=("key Escape")
            grep -qxF "window $DIALOG" <<<"$before" || first+=("click Button2")
        fi
        steps=$(IFS=';' && echo "${first[*]}")
        keys=()
        for ((k = 0; k < 4; k++)); do keys+=("${alphabet[RANDOM % ${#alphabet[@]}]}"); done
        both walk_sequence "$i" "$part" "${steps:--}" "${keys[@]}" || fail "walk $i: a product did not answer"
        if cmp -s <(unfocused "$T/wine.now") <(unfocused "$T/fltk.now"); then
            cat "$T/fltk.now" >>"$out/fltk.walk"
            cat "$T/wine.now" >>"$out/wine.walk"
        elif stale_row "$before" "${keys[@]}" $edited; then
            STALE=$((STALE + 1))
            wine_line=$(grep '^MapBox|' "$T/wine.now") fltk_line=$(grep '^MapBox|' "$T/fltk.now")
            echo "expected: wine's stale row, $wine_line => $fltk_line" | tee -a "$out/wine.walk" >>"$out/fltk.walk"
            cat "$T/fltk.now" >>"$out/fltk.walk"
            awk -v from="$wine_line" -v to="$fltk_line" '$0 == from { $0 = to } { print }' "$T/wine.now" >>"$out/wine.walk"
            # Both lists on their first row by a pick from no row, which wine's list takes as its row.
            both run_steps "click MapBox" "key ctrl+a" "type qq" "key Down" state || fail "walk $i: a product did not answer"
            echo "== walk $i, both lists on the first row: click MapBox; key ctrl+a; type qq; key Down" |
                tee -a "$out/wine.walk" >>"$out/fltk.walk"
            cat "$T/fltk.now" >>"$out/fltk.walk"
            cat "$T/wine.now" >>"$out/wine.walk"
            cmp -s <(unfocused "$T/wine.now") <(unfocused "$T/fltk.now") || break
        else
            cat "$T/fltk.now" >>"$out/fltk.walk"
            cat "$T/wine.now" >>"$out/wine.walk"
            break
        fi
        before=$(cat "$T/fltk.now")
        # An edit of this sequence that a later one's key may meet on wine's stale row.
        edited=$(printf '%s\n' "${keys[@]}" | grep -xE 'BackSpace|Delete|q|2' | head -n 1) || true
    done
    echo "--- the walk: $((i > last ? last : i)) sequences in $((SECONDS - started)) s, $STALE of them parted as wine's stale row makes them"
}

# Wine's prefix, made once a run.
export WINEARCH=win32 WINEPREFIX=$out/prefix WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
export HOME="${HOME:-$out}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    DRIVER_HOST=wine
    start_xvfb
    timeout 300 wineboot -i
    timeout 120 wineserver -w
    if [ -d /usr/share/wine/fonts ]; then cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"; fi
    timeout 60 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null
    timeout 30 wineserver -k 2>/dev/null || true
    stop_xvfb
fi

fake_game=$out/quake2.exe
i686-w64-mingw32-gcc -O2 -o "$fake_game" "$here/../win32/fake_quake2.c"

# The two tables and the walk side by side, the walk's wine with a prefix of its own: each
# product's table stops its program, wineserver and all, between cases.
rm -rf "$out/prefix-walk"
cp -a "$WINEPREFIX" "$out/prefix-walk"
(run_table fltk) &
fltk_table=$!
(run_table wine) &
wine_table=$!
(export WINEPREFIX=$out/prefix-walk && run_walk) &
walk=$!
wait "$fltk_table" || fail "the Linux table did not run through"
wait "$wine_table" || fail "the wine table did not run through"
wait "$walk" || fail "the walk did not run through"

unfocused "$out/fltk.table" >"$out/fltk.compared"
unfocused "$out/wine.table" >"$out/wine.compared"

# The expected differences, in their cases of the wine table.
for entry in "${WINE_DIFFERENCES[@]}"; do
    name=${entry%%: *}
    pair=${entry#*: }
    awk -v name="== $name" -v from="${pair% => *}" -v to="${pair#* => }" '
        /^== / { inside = ($0 == name) }
        inside && $0 == from { $0 = to; seen = 1 }
        { print }
        END { exit !seen }' "$out/wine.compared" >"$out/wine.expected" ||
        fail "the expected difference is gone: $entry"
    mv "$out/wine.expected" "$out/wine.compared"
done

# The first difference of each case and of the walk, where the walk's states then part ways.
status=0
if ! diff -u "$out/wine.compared" "$out/fltk.compared" >"$out/table.diff"; then
    echo "differential: the table differs (wine, then Linux):" >&2
    cat "$out/table.diff" >&2
    status=1
fi
if ! diff -u <(unfocused "$out/wine.walk") <(unfocused "$out/fltk.walk") >"$out/walk.diff" ||
    [ "$(grep -c '^== walk [0-9]*:' "$out/fltk.walk")" != $((launcher_sequences + dialog_sequences)) ]; then
    echo "differential: the walk parts at:" >&2
    head -n 40 "$out/walk.diff" >&2
    status=1
fi
[ "$status" = 0 ] && echo "differential: ${#TABLE[@]} cases and $launcher_sequences + $dialog_sequences walk sequences alike on both"
exit "$status"

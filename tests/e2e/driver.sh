# The end-to-end driver: starts the program, finds its windows by caption and clicks controls by
# name at the rectangles the program's own layout gives (kestrix_layout_dump), so no script keeps
# a copy of them. Sourced by tests/e2e/run.sh, scripts/e2e-windows.sh and scripts/screenshots.sh.
#
# Before use: DRIVER_HOST=fltk (the Linux program, the default) or wine (kestrix.exe), then
# driver_layout TOOL [DPI]. The script defines fail MESSAGE; the driver calls it on a failed step.
# shellcheck source=display.sh
source "$(dirname "${BASH_SOURCE[0]}")/display.sh"

DRIVER_HOST=${DRIVER_HOST:-fltk}
DRIVER_DPI=96
DRIVER_TOOL=""
declare -gA LAYOUT_CLIENT=()  # caption -> "width height"
declare -gA LAYOUT_RECT=()    # caption|control -> "left top width height"
declare -gA LAYOUT_KIND=()    # caption|control -> its kind ("button", "check box", ...)
declare -gA LAYOUT_MENU=()    # item -> "caption|menu item"
declare -gA LAYOUT_FOCUS=()   # caption -> the names of its tab order, blank-separated
KESTRIX_PID=""

declare -F fail >/dev/null || fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# A tool from the Linux build (it runs on the build machine for either product), built when
# missing or stale: host_tool TARGET PATH_IN_THE_BUILD. Prints its path.
host_tool() {
    local root build
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
    build=$root/build/linux
    if [ ! -f "$build/build.ninja" ]; then
        (cd "$root" && cmake --preset linux >/dev/null) || return 1
    fi
    cmake --build "$build" --target "$1" >/dev/null || return 1
    echo "$build/$2"
}
layout_tool() { host_tool kestrix_layout_dump tools/kestrix_layout_dump; }
focus_check_tool() { host_tool kestrix_focus_check tests/e2e/kestrix_focus_check; }

# Reads every window's layout at this DPI (default 96); call again when the DPI changes.
driver_layout() {
    DRIVER_TOOL=${1:-$DRIVER_TOOL}
    DRIVER_DPI=${2:-96}
    LAYOUT_CLIENT=()
    LAYOUT_RECT=()
    LAYOUT_KIND=()
    LAYOUT_MENU=()
    LAYOUT_FOCUS=()
    local dump kind caption name a b c d e f
    dump=$("$DRIVER_TOOL" --dpi "$DRIVER_DPI") || fail "$DRIVER_TOOL failed"
    while IFS=$'\t' read -r kind caption name a b c d e f; do
        case "$kind" in
            window) LAYOUT_CLIENT["$caption"]="$a $b" ;;
            control)
                LAYOUT_RECT["$caption|$name"]="$b $c $d $e"
                LAYOUT_KIND["$caption|$name"]=$a
                ;;
            menu) LAYOUT_MENU["$name"]="$caption|$a $b" ;;
            focus) LAYOUT_FOCUS["$caption"]+="$name " ;;
        esac
    done <<<"$dump"
    [ ${#LAYOUT_RECT[@]} -gt 0 ] || fail "no layout from $DRIVER_TOOL"
}

# A length of the layout at the current DPI.
scaled() { echo $((($1 * DRIVER_DPI + 48) / 96)); }

# Starts the program in the background in folder DIR: start_program DIR COMMAND...
start_program() {
    local dir=$1
    shift
    (cd "$dir" && exec "$@") &
    KESTRIX_PID=$!
}

window() { wait_window "$1" "${2:-15}" || fail "no window \"$1\""; }
gone() { wait_no_window "$1" "${2:-15}" || fail "\"$1\" stayed on screen"; }

# Sets RECT to the control's left, top, width and height in its window's client area.
control_rect() {
    local rect=${LAYOUT_RECT["$1|$2"]:-}
    [ -n "$rect" ] || fail "the layout has no control $2 in \"$1\""
    read -r -a RECT <<<"$rect"
}

# Sets ORIGIN_X and ORIGIN_Y to the screen position of the window's client area, and WINDOW_ID.
# The frame (drawn by wine) is as wide at the bottom as at the sides; a menu bar sits above.
client_origin() {
    local caption=$1 client X Y WIDTH HEIGHT
    client=${LAYOUT_CLIENT["$caption"]:-}
    [ -n "$client" ] || fail "the layout has no window \"$caption\""
    WINDOW_ID=$(window "$caption")
    # xwininfo, since xdotool misplaces a window that a window manager has framed.
    eval "$(xwininfo -id "$WINDOW_ID" | awk '/Absolute upper-left X/ {print "X=" $4} /Absolute upper-left Y/ {print "Y=" $4}
        /Width:/ {print "WIDTH=" $2} /Height:/ {print "HEIGHT=" $2}')"
    local border=$(((WIDTH - ${client% *}) / 2))
    ORIGIN_X=$((X + border))
    ORIGIN_Y=$((Y + HEIGHT - ${client#* } - border))
    WINDOW_X=$X
    WINDOW_Y=$Y
}

# A span from START of LENGTH has its middle within half a pixel of the span FROM to TO's:
# near_middle START LENGTH FROM TO.
near_middle() { [ $((2 * $1 + $2 - $3 - $4)) -ge -1 ] && [ $((2 * $1 + $2 - $3 - $4)) -le 1 ]; }

# Prints the layout's name of the control at a rectangle of the window with this caption
# ("left,top,right,bottom" in client pixels, as the window probe gives it): the control whose
# rectangle it is or grew into (a button about its middle, a check box to the right and about
# its middle up and down, where the caption needs room), else the smallest that holds it, as a
# combo box holds its field. Prints nothing when no control holds it.
control_at() {
    local caption=$1 l t r b key x y w h area best="" best_area=0
    IFS=, read -r l t r b <<<"$2"
    for key in "${!LAYOUT_RECT[@]}"; do
        [ "${key%%|*}" = "$caption" ] || continue
        read -r x y w h <<<"${LAYOUT_RECT[$key]}"
        if [ "$x $y $((x + w)) $((y + h))" = "$l $t $r $b" ]; then
            echo "${key#*|}"
            return
        fi
        if [ "$x" -ge "$l" ] && [ "$y" -ge "$t" ] && [ $((x + w)) -le "$r" ] && [ $((y + h)) -le "$b" ] &&
            near_middle "$y" "$h" "$t" "$b"; then
            case "${LAYOUT_KIND[$key]}" in
                button) if near_middle "$x" "$w" "$l" "$r"; then echo "${key#*|}"; return; fi ;;
                "check box") if [ "$x" = "$l" ]; then echo "${key#*|}"; return; fi ;;
            esac
        fi
        if [ "$x" -le "$l" ] && [ "$y" -le "$t" ] && [ $((x + w)) -ge "$r" ] && [ $((y + h)) -ge "$b" ]; then
            area=$((w * h))
            if [ -z "$best" ] || [ "$area" -lt "$best_area" ]; then best=${key#*|} best_area=$area; fi
        fi
    done
    echo "$best"
}

# Clicks at a point of the screen. xdotool's --sync waits 15 s for a move to where the pointer
# already is, so that move is left out.
click_screen() {
    local X Y
    eval "$(xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
    if [ "$X" != "$1" ] || [ "$Y" != "$2" ]; then xdotool mousemove --sync "$1" "$2"; fi
    xdotool click 1
    settle
}

# Clicks at a point of the client area given in 96 DPI layout pixels.
click_point() {
    client_origin "$1"
    click_screen $((ORIGIN_X + $(scaled "$2"))) $((ORIGIN_Y + $(scaled "$3")))
}

# Clicks a control by name, in its middle or at DX, DY (96 DPI layout pixels) from its corner.
click_control() {
    control_rect "$1" "$2"
    if [ $# -ge 4 ]; then
        click_in_rect "$1" "$(scaled "$3")" "$(scaled "$4")"
    else
        click_in_rect "$1" $((RECT[2] / 2)) $((RECT[3] / 2))
    fi
}

# Clicks a check box on its box, at its left edge.
tick() {
    control_rect "$1" "$2"
    click_in_rect "$1" "$(scaled 7)" $((RECT[3] / 2))
}

# Clicks at X, Y screen pixels from the corner of RECT in the window with this caption.
click_in_rect() {
    client_origin "$1"
    click_screen $((ORIGIN_X + RECT[0] + $2)) $((ORIGIN_Y + RECT[1] + $3))
}

# Wine answers input later than an FLTK program; give it time to take each step.
settle() { if [ "$DRIVER_HOST" = wine ]; then sleep 0.3; fi; }

# Keys to the window with this caption. Under wine the keyboard follows the window that was
# clicked or shown last, so it is only waited for.
keys() {
    local id
    id=$(window "$1")
    shift
    if [ "$DRIVER_HOST" = fltk ]; then xdotool windowfocus --sync "$id"; fi
    xdotool key --delay "$([ "$DRIVER_HOST" = wine ] && echo 60 || echo 15)" "$@"
    settle
}

# Types a text into the focused control of the window with this caption.
type_text() {
    window "$1" >/dev/null
    xdotool type --delay "$([ "$DRIVER_HOST" = wine ] && echo 40 || echo 20)" "$2"
    settle
}

# Replaces the text of an edit field by a click, select all the way and a typed text.
replace_text() {
    click_control "$1" "$2"
    keys "$1" End shift+Home BackSpace
    type_text "$1" "$3"
}

# Answers the message box with this caption with its only button, which has the focus.
answer_box() {
    keys "$1" Return
    gone "$1"
}

# Picks a menu item by name from its window's menu bar with the keyboard, as on either desktop:
# F10 highlights the first title (under wine after a click into the window, which gives it the
# keyboard), Right moves along the bar, Down opens the menu and walks down it. Under wine
# MENU_KEY (F10, else alt) enters the bar.
menu() {
    local entry=${LAYOUT_MENU["$1"]:-} caption place moves=()
    [ -n "$entry" ] || fail "the layout has no menu item $1"
    caption=${entry%|*}
    place=${entry#*|}
    local along=${place% *} down=${place#* } i
    for ((i = 0; i < along; i++)); do moves+=(Right); done
    for ((i = 0; i < down; i++)); do moves+=(Down); done
    # A window still busy in a handler (a launch waiting for the game) takes no input yet.
    if declare -F driver_ready >/dev/null; then driver_ready "$caption" || fail "\"$caption\" takes no input"; fi
    if [ "$DRIVER_HOST" = wine ]; then
        client_origin "$caption"
        local client=${LAYOUT_CLIENT["$caption"]}
        # The bottom middle of the client area: a bare spot in a window laid out with margins.
        click_screen $((ORIGIN_X + ${client% *} / 2)) $((ORIGIN_Y + ${client#* } - 3))
        xdotool key --delay 60 "${MENU_KEY:-F10}" "${moves[@]}" Return
        settle
    else
        keys "$caption" F10 "${moves[@]}" Return
    fi
}

# Tabs once round the window with this caption, a picture of it at each stop, and finds in each
# the button or check box whose focus rectangle is drawn (FOCUS_CHECK, the kestrix_focus_check
# tool), against the window with no focus drawn: the pictures' lightest of each pixel, since the
# focus only adds dark dots and each control is without it in some picture. Prints a line for each such control: its name, the focus
# rectangle's dots, how many touch what is drawn, their box and the blank pixels between each
# side and the caption; saves it zoomed as DIR/PREFIX-NAME.png. Fails when a dot touches
# anything or when a button or check box of the tab order never showed its focus (but in a
# window of one stop, which has no picture without the focus).
focus_walk() {
    local caption=$1 dir=$2 prefix=$3 chain i n key name x y w h areas=() pictures=() line seen=" " failed=0
    read -r -a chain <<<"${LAYOUT_FOCUS["$caption"]}"
    n=${#chain[@]}
    mkdir -p "$dir/$prefix-states"
    client_origin "$caption"
    local dx=$((ORIGIN_X - WINDOW_X)) dy=$((ORIGIN_Y - WINDOW_Y))
    for key in "${!LAYOUT_RECT[@]}"; do
        [ "${key%%|*}" = "$caption" ] || continue
        case "${LAYOUT_KIND[$key]}" in button | "check box") ;; *) continue ;; esac
        read -r x y w h <<<"${LAYOUT_RECT[$key]}"
        # Room for a control grown about its middle, or to the right.
        areas+=("${key#*|}:$((dx + x - w / 4)),$((dy + y - $(scaled 4))),$((w + w / 2)),$((h + $(scaled 8)))")
    done
    xdotool mousemove 0 0  # no hover look, no hint
    for ((i = 0; i <= n; i++)); do
        sleep "$([ "$DRIVER_HOST" = wine ] && echo 0.5 || echo 0.2)"
        import -window "$WINDOW_ID" -depth 8 "$dir/$prefix-states/$i.ppm"
        pictures+=("$dir/$prefix-states/$i.ppm")
        if [ "$i" -lt "$n" ]; then keys "$caption" Tab; fi
    done
    convert "${pictures[@]}" -evaluate-sequence max -depth 8 "$dir/$prefix-states/plain.ppm"
    [ "$n" -gt 1 ] || { echo "$caption: one stop, no picture without the focus"; return 0; }
    local dots touching box gaps l t r b margin
    margin=$(scaled 6)
    for ((i = 0; i <= n; i++)); do
        line=$("$FOCUS_CHECK" "$dir/$prefix-states/plain.ppm" "${pictures[$i]}" "${areas[@]}") || return 1
        [ "$line" != none ] || continue
        read -r name dots touching box gaps <<<"$line"
        [[ "$seen" == *" $name "* ]] && continue
        seen+="$name "
        echo "$caption|$name|$dots dots, $touching touching, box $box, gaps $gaps"
        IFS=, read -r l t r b <<<"$box"
        convert "${pictures[$i]}" -crop "$(printf '%dx%d%+d%+d' $((r - l + 1 + 2 * margin)) $((b - t + 1 + 2 * margin)) \
            $((l - margin)) $((t - margin)))" +repage -scale 400% "$dir/$prefix-$name.png"
        if [ "$touching" -gt 0 ] || [[ " $gaps " == *" 0 "* ]]; then
            echo "FOCUS: in \"$caption\" the focus rectangle of $name touches what is drawn ($line)" >&2
            failed=1
        fi
    done
    for name in "${chain[@]}"; do
        case "${LAYOUT_KIND["$caption|$name"]}" in button | "check box") ;; *) continue ;; esac
        [[ "$seen" == *" $name "* ]] && continue
        echo "FOCUS: in \"$caption\" $name never showed a focus rectangle" >&2
        failed=1
    done
    return "$failed"
}

# The launcher and each dialog of its menu, each walked by focus_walk with its pictures in DIR;
# a dialog is opened from the menu, handed to AFTER_SHOWN CAPTION NAME when that is given, and
# closed with close_window CAPTION, which the script defines. Fails after the last window when
# the walk failed in any.
walk_every_window() {
    local dir=$1 shown=${2:-} entry caption name failed=0
    focus_walk "Kestrix for Morvanel v1.1" "$dir" launcher || failed=1
    for entry in "Options1|Kestrix Settings" "EditBots1|Edit Bots" "GameplaySettings1|Gameplay Settings" \
        "MorvanelReadme1|Morvanel Bot ReadMe.txt" "About2|About Kestrix "; do
        caption=${entry#*|}
        name=$(tr 'A-Z ' 'a-z-' <<<"${caption% }" | tr -cd 'a-z0-9-')
        menu "${entry%%|*}"
        window "$caption" >/dev/null
        if [ -n "$shown" ]; then "$shown" "$caption" "$name"; fi
        focus_walk "$caption" "$dir" "$name" || failed=1
        close_window "$caption"
        gone "$caption"
    done
    return "$failed"
}

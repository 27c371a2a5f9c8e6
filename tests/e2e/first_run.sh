# A first run of a kestrix as a new user meets it, for the stages that start the program as
# shipped or as README says: sourced after display.sh, with start_xvfb done.
#
# first_run SHOT_DIR WM_CLOSE WM_CLASS WAIT COMMAND...
#   runs COMMAND in a throwaway HOME with no XDG_CONFIG_HOME, waits up to WAIT seconds for the
#   location warning (COMMAND may build first), answers it, and then checks: the launcher comes
#   up, its WM_CLASS is "kestrix", WM_CLASS; closing it ends COMMAND with status 0; and the
#   only files left in HOME are the settings file and its lock (no toolkit preferences).
#   Prints what failed and returns 1 on the first fault.
first_run() {
    local shots=$1 wm_close=$2 wm_class=$3 wait=$4
    shift 4
    local home pid status=0
    home=$(mktemp -d)
    (cd "$home" && exec env -u XDG_CONFIG_HOME HOME="$home" LANG=C.UTF-8 "$@") &
    pid=$!
    _first_run_steps "$shots" "$wm_close" "$wm_class" "$wait" "$home" "$pid" || status=1
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$home"
    return "$status"
}

_first_run_fail() {
    echo "FAIL: $2" >&2
    screenshot "$1" || true
    return 1
}

_first_run_steps() {
    local shots=$1 wm_close=$2 wm_class=$3 wait=$4 home=$5 pid=$6 warning="" launcher deadline
    deadline=$((SECONDS + wait))
    while [ -z "$warning" ]; do
        kill -0 "$pid" 2>/dev/null || { wait "$pid" || true; echo "FAIL: it ended before any window came up" >&2; return 1; }
        [ "$SECONDS" -lt "$deadline" ] || { _first_run_fail "$shots/warning.png" "no location warning within ${wait}s"; return 1; }
        sleep 0.1
        warning=$(visible_window "Quake2 directory message")
    done
    [ -z "$(visible_window "Kestrix for Morvanel v1.1")" ] || { _first_run_fail "$shots/order.png" "the launcher came up before the warning"; return 1; }
    xdotool windowfocus --sync "$warning" key Return
    launcher=$(wait_window "Kestrix for Morvanel v1.1" 15) || { _first_run_fail "$shots/launcher.png" "no launcher after the warning"; return 1; }
    local got
    got=$(xprop -id "$launcher" WM_CLASS)
    [ "$got" = "WM_CLASS(STRING) = \"kestrix\", \"$wm_class\"" ] || { _first_run_fail "$shots/class.png" "the launcher's $got, the desktop entry's class $wm_class"; return 1; }
    "$wm_close" "$launcher"
    wait_exit "$pid" 10 || { _first_run_fail "$shots/close.png" "it did not end after its window was closed"; return 1; }
    [ "$EXIT_STATUS" = 0 ] || { echo "FAIL: it ended with status $EXIT_STATUS" >&2; return 1; }
    local files
    files=$(cd "$home" && find . ! -type d | sort | tr '\n' ' ')
    [ "$files" = "./.config/kestrix/settings.reg ./.config/kestrix/settings.reg.lock " ] ||
        { echo "FAIL: files in the home folder after a run: $files" >&2; return 1; }
}

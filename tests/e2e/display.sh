# Shell helpers for driving real windows: a private Xvfb, polling waits for windows by caption, screenshots on failure.
# Sourced by the end-to-end scenarios, the package stage and the start-up benchmark.

# Starts Xvfb on a free display number and exports DISPLAY; the server goes when the shell exits.
# -noreset keeps the server's state (fonts, atoms) from one client to the next, as a desktop does.
start_xvfb() {
    local fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 7 -noreset -nolisten tcp -screen 0 1280x1024x24 7>"$fdfile" 2>/dev/null &
    XVFB_PID=$!
    local waited=0
    while [ ! -s "$fdfile" ]; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null || [ "$waited" -ge 100 ]; then
            echo "Xvfb did not start" >&2
            rm -f "$fdfile"
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
    export DISPLAY=":$(tr -d '\n' <"$fdfile")"
    rm -f "$fdfile"
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=""
    fi
}

# A caption as an anchored regular expression for xdotool search --name.
caption_regex() {
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
}

# Prints the id of the visible window with exactly this caption, or nothing.
visible_window() {
    xdotool search --onlyvisible --name "$(caption_regex "$1")" 2>/dev/null | head -n 1
}

# Waits up to TIMEOUT seconds (default 10) for a visible window with this caption; prints its id.
wait_window() {
    local caption=$1 timeout=${2:-10} id="" deadline
    deadline=$((SECONDS + timeout))
    while :; do
        id=$(visible_window "$caption")
        [ -n "$id" ] && break
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "no window \"$caption\" within ${timeout}s" >&2
            return 1
        fi
        sleep 0.05
    done
    echo "$id"
}

# Waits up to TIMEOUT seconds for the window with this caption to be off screen.
wait_no_window() {
    local caption=$1 timeout=${2:-10} deadline
    deadline=$((SECONDS + timeout))
    while [ -n "$(visible_window "$caption")" ]; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "window \"$caption\" still on screen after ${timeout}s" >&2
            return 1
        fi
        sleep 0.05
    done
}

# Waits up to TIMEOUT seconds for a command to succeed.
wait_until() {
    local timeout=$1 deadline
    shift
    deadline=$((SECONDS + timeout))
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "timed out after ${timeout}s waiting for: $*" >&2
            return 1
        fi
        sleep 0.05
    done
}

# Waits up to TIMEOUT seconds for the process to end; sets EXIT_STATUS. Only for children of this shell.
wait_exit() {
    local pid=$1 timeout=${2:-10} deadline
    deadline=$((SECONDS + timeout))
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "process $pid still running after ${timeout}s" >&2
            return 1
        fi
        sleep 0.05
    done
    EXIT_STATUS=0
    wait "$pid" || EXIT_STATUS=$?
}

# The whole screen as build/<dir>/<name>.png, for a step that failed.
screenshot() {
    local file=$1
    mkdir -p "$(dirname "$file")"
    import -window root "$file" 2>/dev/null && echo "screenshot: $file" >&2
}

#!/usr/bin/env bash
# The README's first command, run as written there on a display of its own: a first run shows the
# location warning, then the launcher, and closing it ends the command with status 0.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/e2e/display.sh
source tests/e2e/first_run.sh

# The first line of README's first sh block, less its comment.
command=$(awk '/^```sh$/ { inside = 1; next } inside { print; exit }' README.md | sed 's/[[:space:]]*#.*$//')
[ -n "$command" ] || { echo "FAIL: README.md has no sh block with a command" >&2; exit 1; }
echo "README's first command: $command"
class=$(sed -n 's/^StartupWMClass=//p' packaging/kestrix.desktop)

work=$(mktemp -d)
cleanup() {
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
cc -O2 -Wall -Wextra -o "$work/wm_close" tests/e2e/wm_close.c -lX11
start_xvfb
# The command may build the program first; the clone's folder is the current one, as for a user.
first_run build/readme-run-failures "$work/wm_close" "$class" 900 bash -c "cd $(printf %q "$PWD") && $command"
echo "README's first command: the launcher came up after the warning and closed with status 0"

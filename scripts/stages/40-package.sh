#!/usr/bin/env bash
# The Debian package: built with CPack, installed with apt-get, its kestrix started under Xvfb, then removed cleanly.
set -euo pipefail
cd "$(dirname "$0")/../.."
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

build=build/package
# FLTK is linked in statically: the start-up benchmark (scripts/bench-startup.sh) finds the
# launcher painted sooner and lighter that way (README, "Benchmarks").
cmake --preset package >/dev/null
cmake --build --preset package
rm -f "$build"/kestrix_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/kestrix_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || { echo "no package was built" >&2; exit 1; }
echo "built ${deb#"$build"/}"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What the package holds and needs, before it touches the system.
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
for path in /usr/bin/kestrix /usr/share/applications/kestrix.desktop \
            /usr/share/icons/hicolor/48x48/apps/kestrix.png \
            /usr/share/icons/hicolor/256x256/apps/kestrix.png \
            /usr/share/doc/kestrix/README.md /usr/share/doc/kestrix/copyright; do
    grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
[ "$(dpkg-deb -f "$deb" Package)" = kestrix ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.1 ] || fail "version is $(dpkg-deb -f "$deb" Version), not 1.1"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for need in fonts-liberation libc6 libx11-6 libxft2 libfontconfig1; do
    grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
! grep -q libfltk <<<"$depends" || fail "FLTK should be linked in, yet the package depends on it"

# The real install, as a user does it.
$SUDO apt-get install -y -q "./$deb" >/dev/null
installed=$(dpkg-query -W -f='${Status}' kestrix 2>/dev/null || true)
[ "$installed" = "install ok installed" ] || fail "apt-get did not install kestrix ($installed)"
dpkg -L kestrix >"$build/installed.list"
files=()
while IFS= read -r path; do
    [ -d "$path" ] || files+=("$path")
done <"$build/installed.list"
[ -x /usr/bin/kestrix ] || fail "/usr/bin/kestrix is not executable"
desktop-file-validate /usr/share/applications/kestrix.desktop || fail "the desktop entry is not valid"
for size in 48 256; do
    got=$(identify -format '%wx%h' "/usr/share/icons/hicolor/${size}x${size}/apps/kestrix.png")
    [ "$got" = "${size}x${size}" ] || fail "the ${size} pixel icon is $got"
done

# The installed program starts on a display: on a first run the location warning comes first,
# then the launcher window; closing it ends the program with status 0.
source tests/e2e/display.sh
home=$(mktemp -d)
cleanup() {
    if [ -n "${KESTRIX_PID:-}" ]; then kill "$KESTRIX_PID" 2>/dev/null || true; fi
    stop_xvfb
    rm -rf "$home"
}
trap cleanup EXIT
cc -O2 -Wall -Wextra -o "$build/wm_close" tests/e2e/wm_close.c -lX11
start_xvfb
(cd "$home" && exec env HOME="$home" XDG_CONFIG_HOME="$home/config" LANG=C.UTF-8 /usr/bin/kestrix) &
KESTRIX_PID=$!
shots=$build/package-failures
on_screen() {
    local id
    id=$(wait_window "$1" 15) || { screenshot "$shots/$2.png"; fail "$1 did not appear"; }
    echo "$id"
}
warning=$(on_screen "Quake2 directory message" warning)
[ -z "$(visible_window "Kestrix for Morvanel v1.1")" ] || fail "the launcher came up before the warning"
xdotool windowfocus --sync "$warning" key Return
launcher=$(on_screen "Kestrix for Morvanel v1.1" launcher)
"$build/wm_close" "$launcher"
wait_exit "$KESTRIX_PID" 10 || { screenshot "$shots/close.png"; fail "kestrix did not end after its window was closed"; }
KESTRIX_PID=""
[ "$EXIT_STATUS" = 0 ] || fail "kestrix ended with status $EXIT_STATUS"
[ -f "$home/config/kestrix/settings.reg" ] || fail "no settings file in \$XDG_CONFIG_HOME/kestrix"

# Removal takes every file the package brought.
$SUDO apt-get remove -y -q kestrix >/dev/null
left=()
for path in "${files[@]}"; do
    if [ -e "$path" ] || [ -L "$path" ]; then left+=("$path"); fi
done
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
state=$(dpkg-query -W -f='${Status}' kestrix 2>/dev/null || true)
case "$state" in
    "" | "deinstall ok config-files" | "unknown ok not-installed" | "deinstall ok not-installed") ;;
    *) fail "kestrix is still '$state' after removal" ;;
esac
echo "package: built, installed, started, closed with status 0, removed (${#files[@]} files)"

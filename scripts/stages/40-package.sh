#!/usr/bin/env bash
# The Debian package: built with CPack as README's recipe builds it, checked with lintian and the
# desktop and AppStream validators, and its kestrix started from the unpacked package under Xvfb.
# Only with CI set (a machine that is thrown away) is it also installed with apt-get and removed:
# elsewhere the kestrix package on the machine, if any, stays as it was.
set -euo pipefail
cd "$(dirname "$0")/../.."
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

build=build/package
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# README's recipe, so that it builds what this stage ships: the lines of the sh block under its
# mark, as written, but the install. (FLTK goes in statically: the start-up benchmark,
# scripts/bench-startup.sh, finds the launcher painted sooner and lighter that way.)
recipe=$(awk '/^<!-- package recipe/ { mark = 1; next } mark && /^```sh$/ { inside = 1; next }
              inside && /^```$/ { exit } inside { print }' README.md)
install_line=$(grep '^sudo apt-get install ' <<<"$recipe" || true)
build_lines=$(grep -v '^sudo apt-get install ' <<<"$recipe" || true)
{ [ -n "$build_lines" ] && [ -n "$install_line" ]; } || fail "README.md has no package recipe under its mark"
mkdir -p "$(dirname "$build")"
rm -f "$build"/kestrix_*.deb
echo "README's package recipe:"
echo "$build_lines"
bash -euo pipefail -c "$build_lines" >"$build.log" 2>&1 || { cat "$build.log" >&2; fail "README's recipe failed"; }
debs=("$build"/kestrix_*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no package was built"
grep -qx 'KESTRIX_FLTK_STATIC:BOOL=ON' "$build/CMakeCache.txt" || fail "README's recipe does not link FLTK in"
[ "${install_line#sudo apt-get install }" = "./$deb" ] || fail "README installs ${install_line#sudo apt-get install }, the recipe built ./$deb"
echo "built ${deb#"$build"/}"

# What the package holds and needs.
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|')
files=()
while IFS= read -r path; do
    case "$path" in */) ;; *) files+=("$path") ;; esac
done <<<"$contents"
for path in /usr/bin/kestrix /usr/share/applications/kestrix.desktop \
            /usr/share/icons/hicolor/48x48/apps/kestrix.png \
            /usr/share/icons/hicolor/256x256/apps/kestrix.png \
            /usr/share/man/man1/kestrix.1.gz /usr/share/metainfo/org.example.kestrix.metainfo.xml \
            /usr/share/doc/kestrix/copyright /usr/share/doc/kestrix/changelog.gz; do
    grep -qx "$path" <<<"$contents" || fail "the package lacks $path"
done
# The developers' README stays in the tree; the manual page is the user's, and what it points to ships.
! grep -q '/README' <<<"$contents" || fail "the package ships a README meant for the tree"
while IFS= read -r path; do
    grep -qx "$path" <<<"$contents" || fail "the manual page points to $path, which the package lacks"
done < <(grep -o '/usr/share/[^ ]*' packaging/kestrix.1)
[ "$(dpkg-deb -f "$deb" Package)" = kestrix ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = 1.1 ] || fail "version is $(dpkg-deb -f "$deb" Version), not 1.1"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for need in fonts-liberation libc6 libx11-6 libxft2 libfontconfig1; do
    grep -Eq "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
! grep -q libfltk <<<"$depends" || fail "FLTK should be linked in, yet the package depends on it"
# The files as they would be installed go in a root of their own, and the checks' scratch files
# in a folder of their own: lintian leaves its mldbm-elf-* files in TMPDIR.
root=$(mktemp -d)
work=$(mktemp -d)
cleanup() {
    stop_xvfb 2>/dev/null || true
    rm -rf "$root" "$work"
}
trap cleanup EXIT

# Debian's own checks of a package: no error and no warning.
mkdir "$work/lintian"
TMPDIR="$work/lintian" lintian --fail-on error,warning "$deb" ||
    fail "lintian finds faults in the package"

dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/kestrix.desktop" || fail "the desktop entry is not valid"
# With the network: an address in the metadata must be one a software centre can reach.
appstreamcli validate "$root/usr/share/metainfo/org.example.kestrix.metainfo.xml" ||
    fail "the AppStream metadata is not valid"
[ "$(stat -c %a "$root/usr/bin/kestrix")" = 755 ] || fail "usr/bin/kestrix is not mode 755"
for size in 48 256; do
    got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/kestrix.png")
    [ "$got" = "${size}x${size}" ] || fail "the ${size} pixel icon is $got"
done
class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/kestrix.desktop")
[ -n "$class" ] || fail "the desktop entry names no StartupWMClass"

# The packaged program on a display, as a new user starts it: the location warning first, then
# the launcher; closing it ends the program with status 0, and only its settings are left in HOME.
source tests/e2e/display.sh
source tests/e2e/first_run.sh
cc -O2 -Wall -Wextra -o "$work/wm_close" tests/e2e/wm_close.c -lX11
start_xvfb
shots=$build/package-failures
# Traced, to see that no toolkit preference file is even looked at (FLTK keeps them in fltk.org).
first_run "$shots" "$work/wm_close" "$class" 15 strace -f -qq -e trace=%file -o "$work/files.trace" \
    "$root/usr/bin/kestrix" || fail "the unpacked kestrix"
grep -q 'kestrix/settings\.reg' "$work/files.trace" || fail "the trace shows no file the program opened"
if grep -n 'fltk\.org\|/\.fltk' "$work/files.trace" >&2; then fail "kestrix looked for FLTK's preference files"; fi

if [ -z "${CI:-}" ]; then
    # Whether apt could install it (its dependencies resolve), without installing it.
    apt-get install -s -q "./$deb" >"$work/apt.txt" 2>&1 || { cat "$work/apt.txt" >&2; fail "apt-get could not install the package"; }
    echo "package: built, lintian clean, unpacked kestrix started and closed with status 0 (${#files[@]} files; not installed outside CI)"
    exit 0
fi

# In CI: the real install, as a user does it, the installed program started, and the removal.
$SUDO apt-get install -y -q "./$deb" >/dev/null
installed=$(dpkg-query -W -f='${Status}' kestrix 2>/dev/null || true)
[ "$installed" = "install ok installed" ] || fail "apt-get did not install kestrix ($installed)"
for path in "${files[@]}"; do
    [ -e "$path" ] || fail "$path is not installed"
done
first_run "$shots" "$work/wm_close" "$class" 15 /usr/bin/kestrix || fail "the installed kestrix"
man -w kestrix >/dev/null || fail "man finds no page for kestrix"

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
echo "package: built, lintian clean, started unpacked and installed, closed with status 0, removed (${#files[@]} files)"

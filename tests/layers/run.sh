#!/usr/bin/env bash
# scripts/check-layers.sh on small trees of one file each: which includes it refuses, and that
# it passes this source tree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../scripts/check-layers.sh
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# file | include line | pass or fail
cases=(
    'os/Files.cpp|#include "forms/Forms.h"|fail'
    'os/Files.cpp|#include <unistd.h>|fail'
    'os/posix/PosixFiles.cpp|#include <unistd.h>|pass'
    'os/posix/PosixFiles.cpp|#include "windows/LauncherWindow.h"|fail'
    'game/LaunchScript.cpp|#include "windows/AboutWindow.h"|fail'
    'game/LaunchScript.cpp|#include "forms/Forms.h"|fail'
    'game/LaunchGame.cpp|#include "forms/Forms.h"|fail'
    'game/LaunchScript.cpp|#include "os/Files.h"|pass'
    'windows/LauncherWindow.cpp|#include "forms/fltk/FltkForm.h"|fail'
    'windows/LauncherWindow.cpp|#include "tools/artwork/Artwork.h"|fail'
    'windows/LauncherWindow.cpp|#include "game/LaunchGame.h"|pass'
    'forms/Forms.cpp|#include <FL/Fl.H>|fail'
    'forms/Forms.cpp|#  include "windows/AboutWindow.h"|fail'
    'forms/fltk/FltkForm.cpp|#include <FL/Fl.H>|pass'
    'forms/fltk/FltkForm.cpp|#include "game/SettingsStore.h"|fail'
    'forms/win32/Win32Form.cpp|#include <windows.h>|pass'
    'forms/win32/Win32Form.cpp|#include <FL/Fl.H>|fail'
    'resources/generated/ArtworkPixels.cpp|#include "os/Files.h"|fail'
    'app/Kestrix.cpp|#include <windows.h>|fail'
    'game/LaunchScript.cpp|#ifdef _WIN32|fail'
    'os/Files.cpp|#if defined(__linux__) && !defined(__APPLE__)|fail'
    'forms/Forms.cpp|#if KESTRIX_TRACE|pass'
    'os/posix/PosixFiles.cpp|#ifdef __linux__|pass'
    'os/posix/PosixFiles.cpp|#include "os/win32/Win32Api.h"|fail'
    'os/posix/PosixFiles.cpp|#include <fstream>|pass'
    'os/Files.cpp|#include "text/TextLines.h"|pass'
    'text/TextLines.cpp|#include "os/Files.h"|fail'
    'forms/fltk/FltkForm.cpp|#include "os/posix/PosixFileIo.h"|fail'
    'forms/fltk/FltkForm.cpp|#include "app/Kestrix.h"|fail'
    'forms/fltk/Main.cpp|#include "app/Kestrix.h"|pass'
    'forms/win32/Win32Form.cpp|#include "forms/fltk/FltkForm.h"|fail'
    'forms/memory/MemoryForms.cpp|#include "forms/win32/Win32Form.h"|fail'
    'game/LaunchGame.cpp|#include <windows.h>|fail'
    'game/LaunchGame.cpp|#include <winsock2.h>|fail'
    'game/LaunchGame.cpp|#include <fstream>|fail'
    'windows/LauncherWindow.cpp|#include "../os/posix/PosixFileIo.h"|fail'
    'windows/LauncherWindow.cpp|#include "../game/LaunchGame.h"|pass'
    'windows/LauncherWindow.cpp|#include "FL/Fl.H"|fail'
    'windows/LauncherWindow.cpp|#include <vector>|pass'
    'game/rules/Teams.cpp|#include <string>|fail'
)

failures=0
n=0
for entry in "${cases[@]}"; do
    IFS='|' read -r file line want <<<"$entry"
    n=$((n + 1))
    tree=$T/$n
    mkdir -p "$tree/$(dirname "$file")"
    printf '// fixture\n%s\n' "$line" >"$tree/$file"
    got=pass
    output=$(bash "$check" "$tree" 2>&1) || got=fail
    if [ "$got" != "$want" ]; then
        echo "FAIL: $file with '$line': $got, wanted $want"$'\n'"$output" >&2
        failures=$((failures + 1))
    elif [ "$got" = fail ] && ! grep -qE "^$file:[0-9]+: " <<<"$output"; then
        echo "FAIL: $file with '$line': the fault is not named by file and line:"$'\n'"$output" >&2
        failures=$((failures + 1))
    fi
done

output=$(bash "$check" 2>&1) || { echo "FAIL: this tree: $output" >&2; failures=$((failures + 1)); }
[ "$failures" = 0 ] && echo "layers: all cases as expected"
exit "$failures"

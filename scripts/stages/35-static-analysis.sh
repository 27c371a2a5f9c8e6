#!/usr/bin/env bash
# Static analysis of the program's own code and its backends: clang-tidy (.clang-tidy) and cppcheck (.cppcheck-suppressions), both clean.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/tidy
jobs=$(nproc)

# A configure of its own, with clang, so clang-tidy sees the flags clang would get; nothing is built.
cmake --preset tidy >/dev/null

# Whatever the build compiles in these folders, and the artwork code. Tests and the other tools
# are left out; the Win32 sources have a configure of their own below.
scope='^(app|windows|game|forms|os|resources|tools/artwork)/'
mapfile -t files < <(sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$build/compile_commands.json" |
                     sed "s|^$PWD/||" | grep -E "$scope" | sort -u)
[ ${#files[@]} -gt 0 ] || { echo "no sources found in $build/compile_commands.json" >&2; exit 1; }
echo "checking ${#files[@]} sources"

status=0
echo "--- clang-tidy"
# Each file's report is printed whole; the tool's own progress lines and counts are dropped.
pattern="^$PWD/($(IFS='|'; echo "${files[*]}" | sed 's/[.+]/\\&/g'))\$"
if ! run-clang-tidy -p "$build" -j "$jobs" -quiet "$pattern" 2>&1 |
        sed -e 's/\x1b\[[0-9;]*m//g' -e '/^clang-tidy-[0-9]* /d' -e '/^[0-9]* warnings\{0,1\}\( and [0-9]* errors\{0,1\}\)\{0,1\} generated\.$/d' \
            -e '/^Suppressed [0-9]* warnings/d' -e '/^Use -header-filter=/d'; then
    echo "FAIL: clang-tidy" >&2
    status=1
fi

echo "--- clang-tidy on the Win32 sources (clang aimed at i686-w64-mingw32, the mingw-w64 headers)"
cmake --preset tidy-windows >/dev/null
win_build=build/tidy-windows
mapfile -t win_files < <(sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$win_build/compile_commands.json" |
                         sed "s|^$PWD/||" | grep -E '^(forms|os)/win32/' | sort -u)
[ ${#win_files[@]} -gt 0 ] || { echo "no Win32 sources found in $win_build/compile_commands.json" >&2; exit 1; }
echo "checking ${#win_files[@]} Win32 sources"
pattern="^$PWD/($(IFS='|'; echo "${win_files[*]}" | sed 's/[.+]/\\&/g'))\$"
if ! run-clang-tidy -p "$win_build" -j "$jobs" -quiet "$pattern" 2>&1 |
        sed -e 's/\x1b\[[0-9;]*m//g' -e '/^clang-tidy-[0-9]* /d' -e '/^[0-9]* warnings\{0,1\}\( and [0-9]* errors\{0,1\}\)\{0,1\} generated\.$/d' \
            -e '/^Suppressed [0-9]* warnings/d' -e '/^Use -header-filter=/d'; then
    echo "FAIL: clang-tidy on the Win32 sources" >&2
    status=1
fi

echo "--- cppcheck"
if ! cppcheck --enable=warning,performance,portability --error-exitcode=1 --inline-suppr \
        --std=c++17 --language=c++ --library=posix -I . -j "$jobs" --quiet \
        --suppressions-list=.cppcheck-suppressions "${files[@]}"; then
    echo "FAIL: cppcheck" >&2
    status=1
fi
[ "$status" = 0 ] && echo "clang-tidy and cppcheck: clean"
exit "$status"

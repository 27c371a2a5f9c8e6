#!/usr/bin/env bash
# Static analysis of the program's own code and its backends: clang-tidy (.clang-tidy) and cppcheck (.cppcheck-suppressions), both clean.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs=$(nproc)

# The sources a configure compiles in the folders matched, relative to the clone, into the array named.
list_sources() {  # array build scope
    local -n list=$1
    mapfile -t list < <(sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$2/compile_commands.json" |
                        sed "s|^$PWD/||" | grep -E "$3" | sort -u)
    [ ${#list[@]} -gt 0 ] || { echo "no sources found in $2/compile_commands.json" >&2; exit 1; }
    echo "checking ${#list[@]} sources"
}
# clang-tidy on the sources with the configure's flags. Each file's report is printed whole; the
# tool's own progress lines and counts are dropped.
clang_tidy() {  # build source...
    local build=$1 pattern
    shift
    pattern="^$PWD/($(IFS='|'; echo "$*" | sed 's/[.+]/\\&/g'))\$"
    run-clang-tidy -p "$build" -j "$jobs" -quiet "$pattern" 2>&1 |
        sed -e 's/\x1b\[[0-9;]*m//g' -e '/^clang-tidy-[0-9]* /d' -e '/^[0-9]* warnings\{0,1\}\( and [0-9]* errors\{0,1\}\)\{0,1\} generated\.$/d' \
            -e '/^Suppressed [0-9]* warnings/d' -e '/^Use -header-filter=/d'
}

status=0
files=() win_files=()
echo "--- clang-tidy"
# A configure of its own, with clang, so clang-tidy sees the flags clang would get; nothing is built.
cmake --preset tidy >/dev/null
# Whatever the build compiles in these folders, and the artwork code. Tests and the other tools
# are left out; the Win32 sources have a configure of their own below.
list_sources files build/tidy '^(app|windows|game|forms|os|resources|tools/artwork)/'
clang_tidy build/tidy "${files[@]}" || { echo "FAIL: clang-tidy" >&2; status=1; }

echo "--- clang-tidy on the Win32 sources (clang aimed at i686-w64-mingw32, the mingw-w64 headers)"
cmake --preset tidy-windows >/dev/null
list_sources win_files build/tidy-windows '^(forms|os)/win32/'
clang_tidy build/tidy-windows "${win_files[@]}" || { echo "FAIL: clang-tidy on the Win32 sources" >&2; status=1; }

echo "--- cppcheck"
if ! cppcheck --enable=warning,performance,portability --error-exitcode=1 --inline-suppr \
        --std=c++17 --language=c++ --library=posix -I . -j "$jobs" --quiet \
        --suppressions-list=.cppcheck-suppressions "${files[@]}"; then
    echo "FAIL: cppcheck" >&2
    status=1
fi
[ "$status" = 0 ] && echo "clang-tidy and cppcheck: clean"
exit "$status"

#!/usr/bin/env bash
# Checks that each of the program's folders includes only what its layer may: windows -> game
# rules -> OS, windows -> forms -> OS, text below all, a backend only its own folder and the
# layers it serves; no toolkit or system header and no test of the system in the portable code.
# An allow-list: every include is resolved (relative ones too) and must name a folder, or a
# standard header, that its folder's row allows. The build enforces the same with include paths.
# usage: scripts/check-layers.sh [SOURCE_ROOT]   (default: this tree); prints each fault, fails on any
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

# The C++ standard headers the portable layers may use: everything but files, consoles, threads
# and signals, which are the OS layer's to give.
std_portable='algorithm|any|array|atomic|bitset|cassert|cctype|cerrno|cfloat|charconv|chrono|cinttypes|climits|clocale|cmath|cstddef|cstdint|cstdlib|cstring|cwchar|cwctype|deque|exception|functional|initializer_list|iterator|limits|list|map|memory|new|numeric|optional|queue|random|set|sstream|stack|stdexcept|string|string_view|tuple|type_traits|typeinfo|unordered_map|unordered_set|utility|variant|vector'
std_all="$std_portable|cstdio|csignal|ctime|fstream|iostream|istream|ostream|iomanip|filesystem|thread|mutex|shared_mutex|condition_variable|future"
posix='unistd\.h|fcntl\.h|dirent\.h|spawn\.h|pwd\.h|signal\.h|errno\.h|poll\.h|sys/[a-z_/]+\.h'
win32='windows\.h|commctrl\.h|oleacc\.h|shellapi\.h|shlobj\.h|winreg\.h|uxtheme\.h|vsstyle\.h'
fltk='FL/[A-Za-z_0-9]+\.[Hh]|X11/[A-Za-z_0-9/]+\.h'

# folder, or one file | folders it may include | system headers it may include | what it is
rules=(
    "text|text|$std_portable|text helpers below every layer"
    "os|os text|$std_portable|the OS layer's interfaces"
    "os/memory|os os/memory text|$std_all|the OS layer in memory"
    "os/posix|os os/posix text|$std_all|$posix|the POSIX OS layer"
    "os/win32|os os/win32 text|$std_all|$win32|the Win32 OS layer"
    "forms|forms os text|$std_portable|the forms core"
    "forms/memory|forms forms/memory os text|$std_all|the memory forms backend"
    "forms/fltk|forms forms/fltk resources os text|$std_all|$fltk|the FLTK forms backend"
    "forms/fltk/Main.cpp|app forms os text|$std_all|$fltk|the FLTK program's entry"
    "forms/win32|forms forms/win32 os text|$std_all|$win32|the Win32 forms backend"
    "forms/win32/WinMain.cpp|app forms os text|$std_all|$win32|the Win32 program's entry"
    "game|game os text|$std_portable|the game rules"
    "windows|windows game forms resources os text|$std_portable|the windows"
    "app|app windows game forms resources os text|$std_portable|the start-up"
    "resources|resources forms|$std_portable|generated data"
    "resources/generated|resources forms|$std_portable|generated data"
    "tools|tools app windows game forms forms/memory resources os os/memory text|$std_all|the build machine's tools"
    "tools/artwork|tools/artwork forms os text|$std_all|the artwork's drawing"
)
checked='app windows game forms os text resources tools'

declare -A folders system what
for rule in "${rules[@]}"; do
    IFS='|' read -r where seen _ <<<"$rule"
    headers=${rule#*|*|}
    what[$where]=${headers##*|}
    system[$where]=${headers%|*}
    folders[$where]=" $seen "
done

# The folder "a/b/../c" names, without the "." and ".." steps.
normalise() {
    local -a parts out=()
    IFS=/ read -r -a parts <<<"$1"
    for part in "${parts[@]}"; do
        case $part in
            '' | .) ;;
            ..) [ ${#out[@]} -gt 0 ] && unset 'out[-1]' || out+=(..) ;;
            *) out+=("$part") ;;
        esac
    done
    (IFS=/; echo "${out[*]}")
}

faults=0
fault() { echo "$1"; faults=$((faults + 1)); }

while IFS= read -r -d '' file; do
    file=${file#./}
    folder=$(dirname "$file")
    rule=$file
    [ -n "${what[$rule]:-}" ] || rule=$folder
    if [ -z "${what[$rule]:-}" ]; then
        fault "$file:1: $folder has no row in scripts/check-layers.sh: say what it may include"
        continue
    fi
    while IFS= read -r hit; do
        [ -n "$hit" ] || continue
        number=${hit%%:*}
        line=${hit#*:}
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
            include=${BASH_REMATCH[1]}
            # As the compiler looks: beside the including file first, then from the root.
            if [[ $include == ./* || $include == ../* ]] || [ -e "$folder/$include" ]; then
                target=$(normalise "$folder/$include")
            else
                target=$(normalise "$include")
            fi
            owner=$(dirname "$target")
            if [[ ${folders[$rule]} != *" $owner "* ]]; then
                fault "$file:$number: includes \"$include\" ($target): ${what[$rule]} may include only ${folders[$rule]:1:-1}"
            fi
        elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]*)\> ]]; then
            include=${BASH_REMATCH[1]}
            if ! [[ $include =~ ^(${system[$rule]})$ ]]; then
                fault "$file:$number: includes <$include>: not a header ${what[$rule]} may use"
            fi
        else
            fault "$file:$number: an include this check cannot read: $line"
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find $checked -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print0 2>/dev/null | sort -z)

# The portable folders are the same code on every system: no condition on which one it is.
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    fault "$(cut -d: -f1,2 <<<"$hit"): tests which system it is built for; that choice belongs to the backends"
done < <(find app windows game forms os text resources -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) \
             -print0 2>/dev/null | sort -z |
         xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|WIN32|__MINGW|__linux|__unix|__APPLE__|_POSIX)' || true)

if [ "$faults" -gt 0 ]; then
    echo "layers: $faults line(s) against the layering" >&2
    exit 1
fi
echo "layers: every include and condition follows the layering"

#!/usr/bin/env bash
# Checks that the program's folders include only what their layer may: windows -> game rules ->
# OS, windows -> forms, and no toolkit or system header nor a test of the system in the portable code.
# usage: scripts/check-layers.sh [SOURCE_ROOT]   (default: this tree); prints each fault, fails on any
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

backends='(forms|os)/(fltk|win32|memory|posix)/'
toolkit='FL/|X11/|windows\.h|winreg\.h|winbase\.h|shlobj\.h|shellapi\.h|commctrl\.h|io\.h|direct\.h|unistd\.h|sys/|fcntl\.h|dirent\.h|spawn\.h|pwd\.h|signal\.h'

# folders (and how deep) | includes they must not have, "quoted" or <angled> | why
rules=(
    "app 1|\"($backends|tools/)|<($toolkit)|the entry is portable; main and WinMain pick the backend"
    "windows 1|\"(app/|tools/|$backends)|<($toolkit)|a window knows the game rules, the OS layer and the forms, never a backend"
    "game 1|\"(windows/|app/|forms/|tools/|$backends)|<($toolkit)|the game rules sit below the windows and the forms"
    "forms 1|\"(windows/|game/|app/|tools/|$backends)|<($toolkit)|the forms core knows no window, rule or backend"
    "os 1|\"(forms/|windows/|game/|app/|resources/|tools/|$backends)|<($toolkit)|the OS layer's interfaces are the bottom"
    "os/memory os/posix os/win32|\"(forms/|windows/|game/|app/|resources/|tools/)|the OS backends know only the OS layer"
    "forms/memory forms/fltk forms/win32|\"(windows/|game/|tools/)|a forms backend realises forms; it knows no window or rule"
    "forms/fltk|<(windows\.h|commctrl\.h)|FLTK's backend is not Win32's"
    "forms/win32 os/win32|<(FL/|X11/)|the Win32 backends use no FLTK or X"
    "resources|\"(windows/|game/|app/|os/|tools/|$backends)|<($toolkit)|generated data needs nothing but the forms' picture type"
)

# A rule's exception: file | include | why it stays.
exceptions=()

faults=0
for rule in "${rules[@]}"; do
    where=${rule%%|*}
    why=${rule##*|}
    forbidden=${rule#*|}
    forbidden=${forbidden%|*}
    read -r -a folders <<<"$where"
    depth=9
    if [[ "${folders[-1]}" =~ ^[0-9]+$ ]]; then depth=${folders[-1]}; unset 'folders[-1]'; fi
    pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*($forbidden)"
    while IFS= read -r hit; do
        [ -n "$hit" ] || continue
        file=${hit%%:*}
        include=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"${hit#*:*:}")
        allowed=0
        for exception in "${exceptions[@]}"; do
            IFS='|' read -r efile einclude _ <<<"$exception"
            if [ "$file" = "$efile" ] && [ "$include" = "$einclude" ]; then allowed=1; fi
        done
        [ "$allowed" = 1 ] && continue
        echo "${hit%%:*}:$(cut -d: -f2 <<<"$hit"): includes $include: $why"
        faults=$((faults + 1))
    done < <(find "${folders[@]}" -maxdepth "$depth" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) \
                 -print0 2>/dev/null | sort -z | xargs -0 -r grep -nHE "$pattern" || true)
done

# The portable folders are the same code on every system: no condition on which one it is.
while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    echo "$(cut -d: -f1,2 <<<"$hit"): tests which system it is built for; that choice belongs to the backends"
    faults=$((faults + 1))
done < <(find app windows game forms os resources -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.h' \) \
             -print0 2>/dev/null | sort -z |
         xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(_WIN32|_WIN64|WIN32|__MINGW|__linux|__unix|__APPLE__|_POSIX)' || true)

if [ "$faults" -gt 0 ]; then
    echo "layers: $faults line(s) against the layering" >&2
    exit 1
fi
echo "layers: every include and condition follows the layering"

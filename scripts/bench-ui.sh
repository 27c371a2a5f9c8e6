#!/usr/bin/env bash
# What the user waits for in the Linux program, timed from outside beside the bare FLTK programs:
# opening the roster editor and the readme viewer on large texts, Ctrl+End, Page Down near the
# end and Ctrl+Home in the roster, the process's end with the text loaded, resident memory after
# the load, and the tick on "Use Custom Maps" over a crowded maps folder.
# usage: scripts/bench-ui.sh [ROUNDS]   (default 5; each round runs every case with kestrix and
# with the bare program in turn). KESTRIX_BENCH_DIR names the build folder (default build/bench-ui),
# KESTRIX_BENCH_CASES the cases to run (default all: see `cases` below).
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}
out=${KESTRIX_BENCH_DIR:-build/bench-ui}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# --- the programs: kestrix as packaged (static FLTK), the bare one, the timer -------------------
log=$out/build.log
{ cmake -S . -B "$out/kestrix-static" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIX_TESTS=OFF \
      -DKESTRIX_BENCH=OFF -DKESTRIX_FLTK_STATIC=ON &&
  cmake --build "$out/kestrix-static" --target kestrix; } >"$log" 2>&1 || { cat "$log"; exit 1; }
cc -O2 -Wall -Wextra -o "$out/ui_timer" bench/ui/ui_timer.c -lXtst -lXdamage -lX11
# shellcheck disable=SC2046
g++ -O2 -Wall -Wextra -std=c++17 $(fltk-config --cxxflags) -o "$out/bare_fltk" \
    bench/startup/bare_fltk.cpp $(fltk-config --ldstaticflags)

# --- the data: one game folder a case, each with its stored location -----------------------------
source tests/e2e/display.sh
scratch=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$scratch"' EXIT
# Bot lines with one UTF-8 letter each, LF line ends, up to the size.
text_of() {
    LC_ALL=C awk -v size="$1" 'BEGIN { for (n = 0; total < size; n++) { line = sprintf("bot \"Grunt%d\" male/grunt %d 1.0 \303\251quipe", n, n % 4); print line; total += length(line) + 1 } }'
}
game_of() {  # case: makes its folder and settings, prints the folder
    local game=$scratch/$1/game config=$scratch/$1/config
    mkdir -p "$game/baseq2/maps" "$game/tavrin" "$config/kestrix"
    printf 'Kestrix settings 1\n[HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\Settings]\n"Quakelocation"="%s"\n' "$game" \
        >"$config/kestrix/settings.reg"
    echo "$game"
}
declare -A bytes=([1k]=1000 [1m]=1000000 [4m]=4000000 [16m]=16000000 [60m]=60000000)
for size in 1k 1m 16m 60m; do text_of "${bytes[$size]}" >"$(game_of "roster-$size")/tavrin/bot.cfg"; done
for size in 4m 16m; do text_of "${bytes[$size]}" >"$(game_of "readme-$size")/tavrin/readme.txt"; done
for count in 10000 100000; do
    maps=$(game_of "maps-$count")/baseq2/maps
    # Mixed letter case, so that the case-blind match and sort have work to do.
    (cd "$maps" && seq 0 $((count - 1)) | awk '{ printf($1 % 3 ? "dm%06d.bsp\n" : "DM%06d.BSP\n", ($1 * 7919) % 1000003) }' | xargs touch)
done
game_of empty >/dev/null

export LANG=C.UTF-8 LC_ALL=C.UTF-8
start_xvfb
launcher="Kestrix for Morvanel v1.1"
roster="Edit Bots"
readme="Morvanel Bot ReadMe.txt"
menu_to() {  # the menu bar entered (kestrix: F10; plain FLTK: a click on its first title), the keys to the item
    if [ "$program" = kestrix ]; then
        printf '%s\n' "point:$launcher" key:F10 settle
    else
        printf '%s\n' "click:$launcher:14:9" settle
    fi
    for key in "$@"; do printf '%s\n' "key:$key" settle; done
}
# The steps of each case, one a line, and the names of the figures they print, in order.
steps_of() {
    case $1 in
    empty) printf '%s\n' "paint:$launcher" settle "close:$launcher" time-exit ;;
    roster-*)
        printf '%s\n' "paint:$launcher" settle
        menu_to Right Down Down
        printf '%s\n' "time-key:Return:$roster" rss settle "point:$roster" "time-key:ctrl+End:$roster" settle \
            key:Page_Up settle key:Page_Up settle "time-key:Page_Down:$roster" settle \
            "time-key:ctrl+Home:$roster" settle "close:$roster" settle "close:$launcher" time-exit ;;
    readme-*)
        printf '%s\n' "paint:$launcher" settle
        menu_to Right Right Down
        printf '%s\n' "time-key:Return:$readme" rss settle "close:$readme" settle "close:$launcher" time-exit ;;
    maps-*)  # the check box's square, at 96 dpi
        printf '%s\n' "paint:$launcher" settle "time-click:$launcher:192:91" settle "close:$launcher" time-exit ;;
    esac
}
declare -A names=([empty]="paint exit" [readme-4m]="paint open rss exit" [readme-16m]="paint open rss exit"
                  [maps-10000]="paint tick exit" [maps-100000]="paint tick exit")
for size in 1k 1m 16m 60m; do names[roster-$size]="paint open rss ctrl-end page-down ctrl-home exit"; done
read -r -a cases <<<"${KESTRIX_BENCH_CASES:-empty roster-1k roster-1m roster-16m roster-60m readme-4m readme-16m maps-10000 maps-100000}"

run_case() {  # case program: one run, the figures on one line
    local case=$1 program=$2 game=$scratch/$1/game
    local -a command steps
    if [ "$program" = kestrix ]; then command=("$out/kestrix-static/kestrix"); else command=("$out/bare_fltk" "$game"); fi
    mapfile -t steps < <(program=$program steps_of "$case")
    (cd "$scratch/$case" && HOME=$scratch/$case XDG_CONFIG_HOME=$scratch/$case/config \
        "$out/ui_timer" -t 280 "${steps[@]}" -- "${command[@]}") | paste -sd' '
}

for case in "${cases[@]}"; do  # warm the page cache and the server's font cache
    for program in kestrix bare; do run_case "$case" "$program" >/dev/null; done
    for program in kestrix bare; do : >"$out/$case.$program"; done
done
for ((round = 0; round < rounds; round++)); do
    for case in "${cases[@]}"; do
        # Turns interleaved, the first of each pair alternating, so that drift hits both alike.
        order=(kestrix bare)
        ((round % 2)) && order=(bare kestrix)
        for program in "${order[@]}"; do run_case "$case" "$program" >>"$out/$case.$program"; done
    done
done

# --- figures: medians, and the median, least and greatest of the per-round ratios ---------------
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
printf '\n%d rounds, Xvfb, %s, %s cores, load average %s\n\n' "$rounds" "$LC_ALL" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '| case | figure | kestrix, median | bare FLTK, median | ratio, median of rounds | ratio, least to greatest |\n|---|---|---|---|---|---|\n'
for case in "${cases[@]}"; do
    column=0
    for figure in ${names[$case]}; do
        column=$((column + 1))
        [ "$figure" = paint ] && [ "$case" != empty ] && continue
        k=$(awk -v c=$column '{print $c}' "$out/$case.kestrix" | median)
        b=$(awk -v c=$column '{print $c}' "$out/$case.bare" | median)
        ratios=$(paste "$out/$case.kestrix" "$out/$case.bare" |
            awk -v c=$column -v n="$(wc -w <<<"${names[$case]}")" '{print $c / $(c + n)}')
        unit=ms
        [ "$figure" = rss ] && unit=KiB
        printf '| %s | %s | %s %s | %s %s | %.2f | %.2f to %.2f |\n' "$case" "$figure" "$k" "$unit" "$b" "$unit" \
            "$(median <<<"$ratios")" "$(sort -g <<<"$ratios" | head -1)" "$(sort -g <<<"$ratios" | tail -1)"
    done
done

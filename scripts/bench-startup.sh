#!/usr/bin/env bash
# Start-up benchmark: exec to the launcher window's first paint, then exit, for kestrix (FLTK static and shared) beside a bare FLTK program and a bare Xlib window; then peak RSS.
# usage: scripts/bench-startup.sh [RUNS]   (RUNS rounds, default 40; each round starts every program once, in turn)
# KESTRIX_BENCH_DIR names the build folder (default build/bench-startup). With valgrind installed it
# also counts each program's user-space instructions, start to exit: a figure the machine's load cannot move.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-40}
[ "$runs" -ge 20 ] || { echo "at least 20 runs" >&2; exit 2; }
out=${KESTRIX_BENCH_DIR:-build/bench-startup}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# --- the programs ------------------------------------------------------------------------------
for linking in shared static; do
    flag=OFF
    [ "$linking" = static ] && flag=ON
    log=$out/build-$linking.log
    { cmake -S . -B "$out/kestrix-$linking" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIX_TESTS=OFF \
          -DKESTRIX_BENCH=OFF -DKESTRIX_FLTK_STATIC=$flag &&
      cmake --build "$out/kestrix-$linking" --target kestrix; } >"$log" 2>&1 || { cat "$log"; exit 1; }
done
cc -O2 -Wall -Wextra -o "$out/first_paint" bench/startup/first_paint.c -lXdamage -lX11
cc -O2 -Wall -Wextra -o "$out/bare_xlib" bench/startup/bare_xlib.c -lX11
# shellcheck disable=SC2046
g++ -O2 -Wall -Wextra -std=c++17 $(fltk-config --cxxflags) -o "$out/bare_fltk-shared" \
    bench/startup/bare_fltk.cpp $(fltk-config --ldflags)
# shellcheck disable=SC2046
g++ -O2 -Wall -Wextra -std=c++17 $(fltk-config --cxxflags) -o "$out/bare_fltk-static" \
    bench/startup/bare_fltk.cpp $(fltk-config --ldstaticflags)

names=(xlib fltk-shared fltk-static kestrix-shared kestrix-static)
declare -A command=(
    [xlib]="$out/bare_xlib"
    [fltk-shared]="$out/bare_fltk-shared"
    [fltk-static]="$out/bare_fltk-static"
    [kestrix-shared]="$out/kestrix-shared/kestrix"
    [kestrix-static]="$out/kestrix-static/kestrix")

# --- as a user starts it: a UTF-8 locale (the input method included), a stored game directory ----
source tests/e2e/display.sh
scratch=$(mktemp -d)
trap 'stop_xvfb; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config/kestrix" "$scratch/game/baseq2/maps" "$scratch/game/tavrin"
printf 'Kestrix settings 1\n[HKEY_CURRENT_USER\\SOFTWARE\\Kestrix\\Settings]\n"Quakelocation"="%s"\n' \
    "$scratch/game" >"$scratch/config/kestrix/settings.reg"
export HOME=$scratch XDG_CONFIG_HOME=$scratch/config LANG=C.UTF-8 LC_ALL=C.UTF-8
start_xvfb
caption="Kestrix for Morvanel v1.1"

one_run() {  # prints "<ms to paint> <ms to exit> <status> <CPU ms>"
    (cd "$scratch" && "$out/first_paint" -t 20 "$caption" "$@")
}

for name in "${names[@]}"; do  # warm the page cache and the server's font cache
    for _ in 1 2; do one_run "${command[$name]}" >/dev/null; done
done
for name in "${names[@]}"; do : >"$out/$name.times"; done
for ((round = 0; round < runs; round++)); do
    for name in "${names[@]}"; do
        result=$(one_run "${command[$name]}")
        read -r _ _ status _ <<<"$result"
        [ "$status" = 0 ] || { echo "$name ended with status $status" >&2; exit 1; }
        echo "$result" >>"$out/$name.times"
    done
done

# Peak resident memory as /usr/bin/time -v reports it, a few runs each.
for name in "${names[@]}"; do
    : >"$out/$name.rss"
    for _ in 1 2 3 4 5; do
        one_run /usr/bin/time -v -o "$scratch/time.txt" "${command[$name]}" >/dev/null
        awk -F': ' '/Maximum resident set size/ {print $2}' "$scratch/time.txt" >>"$out/$name.rss"
    done
done

# User-space instructions from start to exit, one run each under callgrind (deterministic up to
# a few tenths of a per cent, so one run is enough).
for name in "${names[@]}"; do rm -f "$out/$name.instructions"; done
if command -v valgrind >/dev/null; then
    for name in "${names[@]}"; do
        rm -f "$scratch/callgrind.out"
        (cd "$scratch" && "$out/first_paint" -t 300 "$caption" valgrind --tool=callgrind \
             --callgrind-out-file="$scratch/callgrind.out" "${command[$name]}") >/dev/null 2>&1 || true
        awk '/^summary:/ {print $2}' "$scratch/callgrind.out" 2>/dev/null >"$out/$name.instructions" || true
    done
fi

# --- figures: medians, and per-round ratios (a round's programs ran next to each other) -------
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column_of() { awk -v c="$2" '{print $c}' "$out/$1.times"; }
ratio_median() {  # median over rounds of A/B in column C
    paste <(column_of "$1" "$3") <(column_of "$2" "$3") | awk '{print $1 / $2}' | median
}

printf '\nstart-up over %d rounds, Xvfb -noreset, %s, %s\n\n' "$runs" "$LC_ALL" "$(nproc) cores"
instructions_of() {
    if [ -s "$out/$1.instructions" ]; then awk '{printf "%.1f", $1 / 1e6}' "$out/$1.instructions"; else echo -; fi
}
printf '| program | first paint, median ms | to exit, median ms | CPU to exit, median ms | user instructions, millions | peak RSS, median KiB | binary KiB |\n'
printf '|---|---|---|---|---|---|---|\n'
for name in "${names[@]}"; do
    binary=${command[$name]}
    printf '| %s | %.1f | %.1f | %.1f | %s | %s | %s |\n' "$name" "$(column_of "$name" 1 | median)" \
        "$(column_of "$name" 2 | median)" "$(column_of "$name" 4 | median)" "$(instructions_of "$name")" \
        "$(median <"$out/$name.rss")" "$(($(stat -c %s "$binary") / 1024))"
done
instruction_ratio() {
    if [ -s "$out/$1.instructions" ] && [ -s "$out/$2.instructions" ]; then
        awk -v a="$(cat "$out/$1.instructions")" -v b="$(cat "$out/$2.instructions")" 'BEGIN {printf "%.2f", a / b}'
    else
        echo -
    fi
}
printf '\n| ratio (median of per-round ratios) | first paint | to exit | CPU | user instructions |\n|---|---|---|---|---|\n'
for pair in "kestrix-shared fltk-shared" "kestrix-static fltk-static" "kestrix-static kestrix-shared" \
            "fltk-shared xlib" "kestrix-shared xlib"; do
    set -- $pair
    printf '| %s / %s | %.2f | %.2f | %.2f | %s |\n' "$1" "$2" "$(ratio_median "$1" "$2" 1)" \
        "$(ratio_median "$1" "$2" 2)" "$(ratio_median "$1" "$2" 4)" "$(instruction_ratio "$1" "$2")"
done

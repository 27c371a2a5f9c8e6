#!/usr/bin/env bash
# The libFuzzer targets of fuzz/, built with clang and run from their seed corpora for a short stretch each; any finding fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build/fuzz
seconds=${KESTRIX_FUZZ_SECONDS:-45}
targets=(settings_file text_lines launch_script)
# The targets whose inputs have a syntax worth a dictionary.
declare -A dicts=([settings_file]=fuzz/settings_file.dict [launch_script]=fuzz/launch_script.dict)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

status=0
for target in "${targets[@]}"; do
    # New inputs go into a scratch folder; the seeds in the tree are only read.
    work=$build/runs/$target
    rm -rf "$work"
    mkdir -p "$work/corpus"
    dict=()
    if [ -n "${dicts[$target]:-}" ]; then dict=(-dict="${dicts[$target]}"); fi
    echo "--- fuzz_$target for ${seconds}s"
    if "$build/fuzz/fuzz_$target" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
           -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "fuzz/corpus/$target" \
           >"$work/log.txt" 2>&1; then
        grep -E '^stat::number_of_executed_units|^Done' "$work/log.txt" || true
    else
        status=1
        echo "FAIL: fuzz_$target found an input that breaks it" >&2
        tail -n 60 "$work/log.txt" >&2
        for input in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
            [ -f "$input" ] || continue
            echo "input $input (run it again with: $build/fuzz/fuzz_$target $input):" >&2
            od -An -c "$input" | head -n 40 >&2
        done
    fi
done
exit "$status"

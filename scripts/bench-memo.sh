#!/usr/bin/env bash
# The FLTK memo's keystroke benchmark (bench/MemoTypingBench.cpp), which draws, in an Xvfb of its own.
# usage: scripts/bench-memo.sh [benchmark options]   (default --benchmark_repetitions=5)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build/linux/build.ninja ]; then cmake --preset linux >/dev/null; fi
cmake --build build/linux --target kestrix_memo_bench >/dev/null
source tests/e2e/display.sh
trap stop_xvfb EXIT
start_xvfb
[ "$#" -gt 0 ] || set -- --benchmark_repetitions=5
build/linux/bench/kestrix_memo_bench "$@"

#!/usr/bin/env bash
# One key table, two products: the same keys into the Linux program and into kestrix.exe under
# wine, and what each then holds compared (tests/e2e/differential.sh). Builds what it drives.
# Usage: scripts/keys-differential.sh [SEED [LAUNCHER_SEQUENCES [DIALOG_SEQUENCES]]]
set -euo pipefail
cd "$(dirname "$0")/.."
# The builds of stages 10 and 20 where they ran, brought up to date (or made) here.
if [ ! -f build/windows/build.ninja ]; then cmake --preset windows >/dev/null; fi
cmake --build build/windows --target kestrix >/dev/null
if [ ! -f build/linux/build.ninja ]; then cmake --preset linux >/dev/null; fi
cmake --build build/linux --target kestrix_key_probe kestrix_layout_dump >/dev/null
out=build/differential
mkdir -p "$out"
i686-w64-mingw32-gcc -O2 -o "$out/window_probe.exe" tests/win32/window_probe.c -lgdi32
exec timeout 900 bash tests/e2e/differential.sh build/linux/tests/e2e/kestrix_key_probe build/windows/kestrix.exe \
  "$out/window_probe.exe" build/linux/tools/kestrix_layout_dump "$out" "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the Linux program and starts the launcher on this display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/linux --target kestrix
exec build/linux/kestrix

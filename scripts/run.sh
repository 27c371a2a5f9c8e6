#!/usr/bin/env bash
# Installs what is missing, builds the Linux program and starts the launcher on this display.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset linux >/dev/null
cmake --build --preset linux --target kestrix
exec build/linux/kestrix

#!/usr/bin/env bash
# The Windows program end to end: kestrix.exe from the Windows build, driven under wine in its own Xvfb.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec timeout 900 bash scripts/e2e-windows.sh build/windows

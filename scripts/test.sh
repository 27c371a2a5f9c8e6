#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: each stage in scripts/stages, in order.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
status=0
for stage in scripts/stages/[0-9][0-9]-*.sh; do
  echo "=== ${stage#scripts/stages/}"
  if ! bash "$stage"; then
    echo "=== FAILED: ${stage#scripts/stages/}"
    status=1
  fi
done
[ "$status" = 0 ] && echo "=== all stages passed"
exit "$status"

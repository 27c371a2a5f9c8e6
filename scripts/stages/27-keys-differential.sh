#!/usr/bin/env bash
# One key table, two products: the same keys into the Linux program and into kestrix.exe under
# wine, and what each then holds compared (tests/e2e/differential.sh). After the Windows stages,
# whose build it uses.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec bash scripts/keys-differential.sh

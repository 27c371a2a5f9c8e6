#!/usr/bin/env bash
# One key table, two products: the same keys into the Linux program and into kestrix.exe under wine, compared.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec bash scripts/keys-differential.sh

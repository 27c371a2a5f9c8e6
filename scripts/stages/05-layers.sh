#!/usr/bin/env bash
# The dependency direction: every include of the program's folders is one its layer may have (scripts/check-layers.sh), and the check itself refuses what it should.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/check-layers.sh
bash tests/layers/run.sh

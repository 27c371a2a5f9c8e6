#!/usr/bin/env bash
# The Linux build with warnings as errors, and its test suites (core, backends, end to end).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --workflow --preset linux

#!/usr/bin/env bash
# The Linux build with warnings as errors, and its test suites (core, backends, end to end).
set -euo pipefail
cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRIX_WERROR=ON
cmake --build build/linux
ctest --test-dir build/linux --output-on-failure --no-tests=error -j2

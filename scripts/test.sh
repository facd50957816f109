#!/usr/bin/env bash
# Builds everything and runs the whole test suite: the in-process unit
# tests and the end-to-end runs of the built tool in sandboxes.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cd build
ctest --output-on-failure -j "$(nproc)"

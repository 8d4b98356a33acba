#!/usr/bin/env bash
# Builds everything (release) and starts Tarvik; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)"
exec build/release/app/tarvik "$@"

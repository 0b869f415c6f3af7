#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDINOHAUL_TESTS=OFF -DDINOHAUL_BENCH=OFF >/dev/null
cmake --build build --target dinohaul -j"$(nproc)"
# No window yet: without arguments, twenty seconds of the game run headless and print the log.
[ $# -eq 0 ] && set -- --headless --seconds 20
exec build/app/dinohaul "$@"

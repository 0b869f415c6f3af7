#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDINOHAUL_TESTS=OFF -DDINOHAUL_BENCH=OFF >/dev/null
cmake --build build --target dinohaul -j"$(nproc)"
# Without a display (a server, a container) the game runs headless for twenty seconds of game
# time and prints its log; with one it opens the window.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then set -- --headless --seconds 20; fi
exec build/app/dinohaul "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
# Our development configuration store (assets/remote) is served on 127.0.0.1 for the run, and
# the game fetches its configuration from there, unless --config-host is given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDINOHAUL_TESTS=OFF -DDINOHAUL_BENCH=OFF >/dev/null
cmake --build build --target dinohaul -j"$(nproc)"
# Without a display (a server, a container) the game runs headless for twenty seconds of game
# time and prints its log; with one it opens the window.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then set -- --headless --seconds 20; fi

server=""
stop_server() { if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi; }
trap stop_server EXIT INT TERM

if [[ " $* " != *" --config-host "* ]]; then
  # A free port: busybox httpd stops at once when its port is taken, so try another.
  for _ in $(seq 1 20); do
    port=$((20000 + RANDOM % 40000))
    busybox httpd -f -p "127.0.0.1:$port" -h assets/remote &
    server=$!
    sleep 0.2
    if kill -0 "$server" 2>/dev/null; then break; fi
    wait "$server" 2>/dev/null || true
    server=""
  done
  if [ -n "$server" ]; then
    echo "Configuration store: http://127.0.0.1:$port (assets/remote)"
    set -- --config-host "http://127.0.0.1:$port" "$@"
  else
    echo "Could not start the configuration store; the game runs on its built-in configuration" >&2
  fi
fi
status=0
build/app/dinohaul "$@" || status=$?
exit "$status"

#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
# Our development configuration store (assets/remote) is served on 127.0.0.1 for the run, and
# the game fetches its configuration from there, unless --config-host is given; so are the sample
# house ads of the three ad networks (assets/remote/ads), unless --ad-host-N is given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDINOHAUL_TESTS=OFF -DDINOHAUL_BENCH=OFF >/dev/null
cmake --build build --target dinohaul -j"$(nproc)"
# Without a display (a server, a container) the game runs headless for twenty seconds of game
# time and prints its log; with one it opens the window.
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then set -- --headless --seconds 20; fi

source scripts/config-store.sh
trap stop_config_store EXIT INT TERM
if [[ " $* " != *" --config-host "* ]]; then
  if start_config_store; then
    echo "Configuration store: $config_host (assets/remote)"
    set -- --config-host "$config_host" "$@"
    for n in 1 2 3; do
      if [[ " $* " != *" --ad-host-$n "* ]]; then set -- --ad-host-$n "$config_host/ads/network$n" "$@"; fi
    done
  else
    echo "Could not start the configuration store; the game runs on its built-in configuration" >&2
  fi
fi
status=0
build/app/dinohaul "$@" || status=$?
exit "$status"

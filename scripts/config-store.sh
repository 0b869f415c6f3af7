# Sourced by play.sh and screenshots.sh: serves our development configuration store
# (assets/remote) on 127.0.0.1 with busybox httpd, on a free port, until the script ends.
#   start_config_store   sets config_host (empty when no server could start)
config_server=""
config_host=""
stop_config_store() {
  if [ -n "$config_server" ]; then kill "$config_server" 2>/dev/null || true; wait "$config_server" 2>/dev/null || true; fi
  config_server=""
}
start_config_store() {
  # busybox httpd stops at once when its port is taken, so another port is tried.
  for _ in $(seq 1 20); do
    local port=$((20000 + RANDOM % 40000))
    busybox httpd -f -p "127.0.0.1:$port" -h assets/remote &
    config_server=$!
    sleep 0.2
    if kill -0 "$config_server" 2>/dev/null; then
      config_host="http://127.0.0.1:$port"
      return 0
    fi
    wait "$config_server" 2>/dev/null || true
    config_server=""
  done
  return 1
}

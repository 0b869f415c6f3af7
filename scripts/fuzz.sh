#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan) and runs each one for
# SECONDS (default 600), FUZZ_PARALLEL at a time (default: all). Each target starts from its seeds
# and kept findings in tests/fuzz/<name>/ and grows a working corpus in build-fuzz/corpus/<name>.
# A crash, leak, hang or runaway allocation is kept as tests/fuzz/<name>/<kind>-<hash>, which every
# later run (and the suite's FuzzReplay tests) feeds the target again. Exits 1 when any is found.
# FUZZ_SEED=N fixes libFuzzer's seed, so a short run walks the same inputs each time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
scripts/install-deps.sh
dir=build-fuzz
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDINOHAUL_FUZZ=ON \
  -DDINOHAUL_TESTS=OFF -DDINOHAUL_BENCH=OFF >/dev/null
# FUZZ_TARGETS="level script" runs only those.
targets=()
for src in fuzz/*.cpp; do
  name=$(basename "$src" .cpp)
  [ "$name" = ReplayMain ] && continue
  [ -z "${FUZZ_TARGETS:-}" ] || [[ " $FUZZ_TARGETS " == *" $name "* ]] || continue
  targets+=("$name")
done
cmake --build "$dir" -j"${FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$dir/logs"
run() {
  local name=$1 corpus="$dir/corpus/$1"
  mkdir -p "$corpus"
  # Findings land beside the seeds; -rss_limit_mb and -timeout turn runaway memory and hangs into findings too.
  "$dir/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 ${FUZZ_SEED:+-seed="$FUZZ_SEED"} \
    -print_final_stats=1 -artifact_prefix="tests/fuzz/$name/" "$corpus" "tests/fuzz/$name" \
    >"$dir/logs/$name.log" 2>&1
}
pids=()
status=0
parallel=${FUZZ_PARALLEL:-${#targets[@]}}
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  run "$name" &
  pids+=("$!")
done
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then result="no findings"; else result="FINDING (see $dir/logs/$name.log)"; status=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$dir/logs/$name.log" | grep -o '[0-9]*$' || echo 0)
  speed=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$dir/logs/$name.log" | grep -o '[0-9]*$' || echo 0)
  printf '%-10s %10s runs %8s per second  %s\n' "$name" "${runs:-0}" "${speed:-0}" "$result"
done
exit $status

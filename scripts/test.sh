#!/usr/bin/env bash
# Installs what is missing, builds everything from nothing and runs every test.
# DINOHAUL_SANITIZE=1 builds and runs them with AddressSanitizer and UndefinedBehaviorSanitizer.
# Afterwards each fuzz target runs for DINOHAUL_FUZZ_SECONDS (default 20; 0 skips the fuzzing).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir=build-tests
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${DINOHAUL_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags+=(-DDINOHAUL_SANITIZE=ON)
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
# Rendering and window tests need a display; give them a virtual one when there is none.
run=()
[ -z "${DISPLAY:-}" ] && run=(xvfb-run -a -s "-screen 0 1280x720x24")
(cd "$dir" && "${run[@]}" ctest --output-on-failure -j"$(nproc)" --timeout 600)
# Then every fuzz target for a short while (DINOHAUL_FUZZ_SECONDS, default 20; 0 skips it), on a
# fixed seed, so a run finds again what the last one found rather than something new by chance.
fuzz_seconds=${DINOHAUL_FUZZ_SECONDS:-20}
if [ "$fuzz_seconds" != 0 ]; then FUZZ_SEED=1 bash scripts/fuzz.sh "$fuzz_seconds"; fi

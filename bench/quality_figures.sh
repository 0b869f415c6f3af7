#!/usr/bin/env bash
# Frames per second and the 95th-percentile frame time of level 15 at 1280x720 under Xvfb with Mesa's
# software renderer, at each picture quality, with LP_NUM_THREADS=2 and 8: the median of several runs,
# since the figures move with whatever else the machine is doing.
#   bash bench/quality_figures.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=${1:-build-tests}
runs=${2:-5}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for threads in 2 8; do
  for run in $(seq "$runs"); do
    LP_NUM_THREADS=$threads xvfb-run -a -s "-screen 0 1280x720x24" "$build/bench/bench_levels" \
      --benchmark_filter=BM_LevelQuality --benchmark_min_time=2 \
      --benchmark_out="$out/t$threads-$run.json" --benchmark_out_format=json >/dev/null 2>&1
  done
done
python3 - "$out" <<'PY'
import glob, json, statistics, sys
rows = {}
for path in glob.glob(sys.argv[1] + "/t*.json"):
    threads = int(path.rsplit("/", 1)[1].split("-")[0][1:])
    for b in json.load(open(path))["benchmarks"]:
        rows.setdefault((threads, b["label"]), []).append((b["fps"], b["p95_ms"]))
print("threads quality  runs  fps(median)  p95_ms(median)")
for (threads, quality) in sorted(rows, key=lambda k: (k[0], ["low", "medium", "high"].index(k[1]))):
    r = rows[(threads, quality)]
    print(f"{threads:7} {quality:8} {len(r):4}  {statistics.median(x[0] for x in r):11.1f}  {statistics.median(x[1] for x in r):14.1f}")
PY

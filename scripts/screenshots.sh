#!/usr/bin/env bash
# Writes the reviewers' screenshots into shots/: the showcase, the test track, levels 1, 8 and 12,
# the world of winter level 4 and summer level 6 (two moments each), the pages, the focus and the
# settings page, the progress strip with its arrow and a ghost, each played in the game window under a
# virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DDINOHAUL_TESTS=OFF -DDINOHAUL_BENCH=OFF >/dev/null
cmake --build build --target dinohaul -j"$(nproc)"
mkdir -p shots
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() { xvfb-run -a -s "-screen 0 1280x720x24" build/app/dinohaul --data-dir "$data/$1" "${@:2}" 2>/dev/null; }
run showcase --scene Showcase --screenshot shots/showcase-2s.png --at 2
run showcase --scene Showcase --screenshot shots/showcase-0.1s.png --at 0.1
run track --scene TestTrack --truck 0 --window --script scripts/shots/testtrack.txt
for level in 1 8 12; do
  run "level$level" --scene Playarea --level "$level" --truck 0 --window --script scripts/shots/level.txt
  for view in chase driver end; do mv "shots/level-$view.png" "shots/level$level-$view.png"; done
done
run winter --scene Playarea --level 4 --truck 0 --window --script scripts/shots/world.txt
for m in a b; do mv "shots/world-$m.png" "shots/level4-winter-$m.png"; done
run summer --scene Playarea --level 6 --truck 0 --window --script scripts/shots/world.txt
for m in a b; do mv "shots/world-$m.png" "shots/level6-summer-$m.png"; done
run pages --window --script scripts/shots/pages.txt
run focus --window --script scripts/shots/focus.txt
run guide --scene Playarea --level 3 --truck 0 --window --script scripts/shots/guide.txt
xvfb-run -a build/app/dinohaul --data-dir "$data/ghost" --scene Playarea --level 1 --truck 0 --script scripts/shots/record.txt >/dev/null 2>&1
run ghost --scene Playarea --level 1 --truck 0 --window --script scripts/shots/ghost.txt
ls shots

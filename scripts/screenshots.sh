#!/usr/bin/env bash
# Writes the reviewers' screenshots into shots/: the showcase, the test track, levels 1, 4 (winter),
# 8 (desert) and 12 at medium quality (with shadows) and level 1 at low, the world of winter level 4
# and summer level 6 (two moments each), the level's pages, the menu pages, and the menu ad and the
# more-games panel from our configuration store, the ads (an interstitial, a rewarded video, the
# coins pop-up, the ad test page) from its sample house ads, the engagement pages, the focus on the
# menu, the settings page, the progress strip with its arrow and a ghost, each played in the game
# window under a virtual
# display.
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
for level in 1 4 8 12; do
  run "level$level" --scene Playarea --level "$level" --truck 0 --quality medium --window --script scripts/shots/level.txt
  for view in chase driver end; do mv "shots/level-$view.png" "shots/level$level-$view.png"; done
done
run low --scene Playarea --level 1 --truck 0 --quality low --window --script scripts/shots/level.txt
for view in chase driver end; do mv "shots/level-$view.png" "shots/level1-low-$view.png"; done
run levelpages --scene Playarea --level 1 --truck 0 --quality medium --window --script scripts/shots/level-pages.txt
run complete --scene Playarea --level 1 --truck 0 --quality medium --window --script scripts/shots/level-complete.txt
run winter --scene Playarea --level 4 --truck 0 --window --script scripts/shots/world.txt
for m in a b; do mv "shots/world-$m.png" "shots/level4-winter-$m.png"; done
run summer --scene Playarea --level 6 --truck 0 --window --script scripts/shots/world.txt
for m in a b; do mv "shots/world-$m.png" "shots/level6-summer-$m.png"; done
run pages --window --script scripts/shots/pages.txt
run focus --window --script scripts/shots/focus.txt
run guide --scene Playarea --level 3 --truck 0 --window --script scripts/shots/guide.txt
xvfb-run -a build/app/dinohaul --data-dir "$data/ghost" --scene Playarea --level 1 --truck 0 --script scripts/shots/record.txt >/dev/null 2>&1
run ghost --scene Playarea --level 1 --truck 0 --window --script scripts/shots/ghost.txt
# A phone-sized window: the game full screen on an 800x450 display.
xvfb-run -a -s "-screen 0 800x450x24" build/app/dinohaul --data-dir "$data/small" --fullscreen --scene Playarea --level 1 \
  --quality medium --screenshot shots/level1-800x450.png --at 7 2>/dev/null
source scripts/config-store.sh
trap 'stop_config_store; rm -rf "$data"' EXIT
start_config_store
run config --config-host "$config_host" --window --script scripts/shots/config.txt
run ads --ad-host-1 "$config_host/ads/network1" --ad-host-2 "$config_host/ads/network2" \
  --ad-host-3 "$config_host/ads/network3" --window --script scripts/shots/ads.txt
run engagement --config-host "$config_host" --window --script scripts/shots/engagement.txt
ls shots

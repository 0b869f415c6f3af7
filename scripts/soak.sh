#!/usr/bin/env bash
# Kill-and-damage soak of the player's store (not part of CI): plays the game N times (default
# 100), killing it with SIGKILL at a random moment of each run, and before every tenth restart
# damages the store on disk in one of several ways. After each kill the game must start again
# (status 0) and keep every value it had before the killed run: the session count and coins only
# grow, the unlocked levels and trucks stay. Prints the figures at the end; exits 1 on any loss.
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100}
build=${SOAK_BUILD:-build-tests}
game="$build/app/dinohaul"
[ -x "$game" ] || { cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && cmake --build "$build" --target dinohaul -j4; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
store="$data/player/prefs.db"

value() { sed -n "s/^$1\t[a-z]*\t//p" <<<"$2"; }
dump() { "$game" --data-dir "$data/player" --dump-prefs 2>>"$data/dump-errors.txt"; }
random() { echo $(( (RANDOM << 15 | RANDOM) % $1 )); }

flip() {  # flip one byte of file $1 at offset $2
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 "$1" | tr -d ' ')
  [ -n "$byte" ] || return 0
  printf "\\x$(printf %02x $(( byte ^ 0x5A )))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

damage() {  # one of eight kinds of damage, by number
  local wal="$store-wal" size
  [ -s "$wal" ] || wal="$store"
  case $1 in
    0) size=$(stat -c %s "$wal"); flip "$wal" "$(random "$size")"; echo "a byte of $(basename "$wal")" ;;
    1) [ -s "$store-wal" ] && truncate -s "$(random "$(stat -c %s "$store-wal")")" "$store-wal"; echo "the -wal cut short" ;;
    2) size=$(stat -c %s "$store"); flip "$store" $(( 100 + $(random $(( size - 100 ))) )); echo "a byte of prefs.db" ;;
    3) dd if=/dev/zero of="$store" bs=4096 seek=1 count=1 conv=notrunc status=none; echo "a page of prefs.db zeroed" ;;
    4) rm -f "$store"; echo "prefs.db deleted" ;;
    5) head -c 5000 /dev/urandom > "$store"; echo "prefs.db replaced by noise" ;;
    6) truncate -s $(( $(stat -c %s "$store") / 2 )) "$store"; echo "prefs.db cut in half" ;;
    7) [ -s "$store-wal" ] && flip "$store-wal" "$(random 32)"; echo "the -wal header" ;;
  esac
}

# A player with progress: the gift claimed, level 1 won, a truck bought.
"$game" --data-dir "$data/player" --script tests/app/scripts/whole_trip.txt >/dev/null 2>&1 || { echo "setup failed"; exit 1; }
# Two kinds of killed run, taking turns: a start to the menu, and level 1 on the autopilot.
# Both run far longer than the kill waits, so every run is killed.
plays=("--headless --seconds 3600" "--headless --seconds 3600 --scene Playarea --level 1 --truck 0 --autopilot")
start=$(date +%s%N)
"$game" --data-dir "$data/calibrate" --headless --seconds 90 --scene Playarea --level 1 --truck 0 --autopilot >/dev/null 2>&1
level_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "soak: $runs kills; a level run takes ${level_ms} ms, kills fall anywhere in it"

before=$(dump)
kills=0 damaged=0 restores=0 fresh=0 lost=0 failed_starts=0 false_alarms=0
for ((i = 1; i <= runs; i++)); do
  "$game" --data-dir "$data/player" ${plays[$((i % 2))]} >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v ms="$(random $(( level_ms + 50 )))" 'BEGIN { printf "%.3f", ms / 1000 }')"
  kill -KILL "$pid" 2>/dev/null && kills=$((kills + 1))
  wait "$pid" 2>/dev/null
  what=""
  if (( i % 10 == 0 )); then what=$(damage $(( i / 10 % 8 ))); damaged=$((damaged + 1)); fi

  : > "$data/player/dinohaul.log"
  if ! "$game" --data-dir "$data/player" --headless --seconds 1 >/dev/null 2>"$data/start.txt"; then
    failed_starts=$((failed_starts + 1)); echo "run $i: the game did not start after the kill${what:+ and $what}"
  fi
  outcome="opened as it was"
  grep -q "restored it from the backup" "$data/player/dinohaul.log" && { restores=$((restores + 1)); outcome="restored from the backup"; }
  grep -q "started a fresh store" "$data/player/dinohaul.log" && { fresh=$((fresh + 1)); outcome="started fresh"; }
  [ -n "$what" ] && echo "run $i: damaged $what: $outcome"
  [ -z "$what" ] && grep -q "is not a valid store" "$data/player/dinohaul.log" && {
    false_alarms=$((false_alarms + 1)); echo "run $i: damage reported after a plain kill:"; grep "not a valid store" "$data/player/dinohaul.log"; }
  after=$(dump)
  for key in SessionCount TotalCoins UnlockedLevels; do
    old=$(value "$key" "$before"); new=$(value "$key" "$after")
    if [ -z "$new" ] || (( new < old )); then
      lost=$((lost + 1)); echo "run $i: $key went from $old to ${new:-nothing}${what:+ after $what}"
    fi
  done
  [ "$(value CarsUnlocked "$after")" = "$(value CarsUnlocked "$before")" ] || { lost=$((lost + 1)); echo "run $i: CarsUnlocked changed"; }
  before=$after
  (( i % 100 == 0 )) && echo "soak: $i runs, $lost values lost"
done
echo "kills $kills, damaged stores $damaged, restores $restores, fresh stores $fresh, values lost $lost," \
     "failed starts $failed_starts, damage reported after plain kills $false_alarms"
(( lost == 0 && failed_starts == 0 && false_alarms == 0 ))

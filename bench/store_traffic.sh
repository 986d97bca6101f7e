#!/usr/bin/env bash
# Bytes the game writes to its data dir in one minute of play with both boosts and a vehicle running (the
# database's log and its checkpoints): the writes of a run that plays 61 s after granting them, less those
# of a run that plays 1 s. Printed twice: the whole park (the clown's pile also saves each note he drops),
# and the timers alone (the level set below the clown's and the park announced again, which sends him
# away; the boosts and the ride run on). Needs strace. Usage: bench/store_traffic.sh [build dir]
set -euo pipefail
build=${1:-build/release}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
setup='set-int CurState 1
set-int CurLevelCount 5
set-int Added 1
set-int TotalCash 1000
restart
step 2
offers show profit
step 12
press ProfitBtn
step 1
ads complete
step 60
offers show speed
step 12
press SpeedBtn
step 1
ads complete
step 60
move-player-to VehicleOffer
step 200
press VehicleWatchBtn
step 1
ads complete
step 60'
clownAway='set-int CurLevelCount 2
raise OnChangeGameState ParkState
step 1'
# bytes EXTRA SECONDS: what the run writes, EXTRA run after the setup.
bytes() {
  printf '%s\n%s\nwait %s\n' "$setup" "$1" "$2" >"$work/script"
  rm -rf "$work/data"
  strace -f -e trace=write,pwrite64,pwritev -o "$work/trace" "$build/parkline-sim" --data-dir "$work/data" \
    --script "$work/script" >/dev/null 2>&1
  # Only the database writes: stdout goes to /dev/null unwritten (no dump), stderr is quiet.
  awk -F'= ' '/pwrite|write\([0-9]+,/ && $NF ~ /^[0-9]+$/ { s += $NF } END { print s + 0 }' "$work/trace"
}
all=$(($(bytes '' 61) - $(bytes '' 1)))
timers=$(($(bytes "$clownAway" 61) - $(bytes "$clownAway" 1)))
echo "a minute with both boosts and a vehicle running: the timers $timers bytes; the whole park $all bytes"

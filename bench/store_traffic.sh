#!/usr/bin/env bash
# Bytes the game writes to its data dir in one minute of play with both boosts running (the database's log
# and its checkpoints): the writes of a run that plays 61 s after granting the boosts, less those of a run
# that plays 1 s. Needs strace. Usage: bench/store_traffic.sh [build dir, default build/release]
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
step 60'
bytes() {
  printf '%s\nwait %s\n' "$setup" "$1" >"$work/script"
  rm -rf "$work/data"
  strace -f -e trace=write,pwrite64,pwritev -o "$work/trace" "$build/parkline-sim" --data-dir "$work/data" \
    --script "$work/script" >/dev/null 2>&1
  # Only what goes to the database's files (stdout goes to /dev/null, stderr is quiet).
  awk -F'= ' '/pwrite|write\([0-9]+,/ && $NF ~ /^[0-9]+$/ { s += $NF } END { print s + 0 }' "$work/trace"
}
short=$(bytes 1)
long=$(bytes 61)
echo "one minute with both boosts running: $((long - short)) bytes written"

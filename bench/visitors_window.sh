#!/bin/bash
# The window with N visitors in the park (default 200): every spot bought and N visitors admitted by the
# simulator on a copy of the content whose population limit holds them, then the window's frame figures
# while they walk, queue and wait, and the player walks among them.
#   bench/visitors_window.sh [N] [RUNS]    (needs xvfb-run; build the release preset first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-200}
runs=${2:-3}
build="$root/build/release"
[ -x "$build/parkline" ] || { echo "visitors_window.sh: build the release preset first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -rL "$root/assets" "$work/assets"
sed -i "s/\"maxPersonsInPark\": [0-9]*/\"maxPersonsInPark\": $((n + 50))/" "$work/assets/park.json"
{
  printf 'set-int CurState 1\nset-int CurTutIndex 7\nset-int CurUnlockingIndex 15\nset-int TotalCash 100000\nset-int Added 1\nrestart\nstep 2\n'
  for spot in $(python3 -c "import json,sys; print(' '.join(s['name'] for s in json.load(open(sys.argv[1]))['spots']))" \
                "$work/assets/park.json"); do
    printf 'move-player-to %s\nwait 1.5\n' "$spot"
  done
  printf 'visitors add %d\nwait 10\nmove-player-to EntryBooth\nwait %d\nmove-player-to 0 -14\nwait 1\n' "$n" $((n * 4 / 5))
} > "$work/setup.txt"
"$build/parkline-sim" --data-dir "$work/data" --assets "$work/assets" --script "$work/setup.txt" > /dev/null
for i in $(seq "$runs"); do
  cp -r "$work/data" "$work/run"
  xvfb-run -a -s "-screen 0 540x960x24" "$build/parkline" --data-dir "$work/run" --assets "$work/assets" \
    --bench-frames 600 --script "$root/bench/visitors_walk.script" 2>&1 | grep "^parkline bench" || true
  rm -rf "$work/run"
done

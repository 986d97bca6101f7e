#!/bin/bash
# The window at 540x960 during each restock action, played by finger as a person does: the simulator
# unlocks the spots up to the shop, lets 40 visitors in and serves the shop's booth until its stock is out;
# the window then walks the player from the start to the booth with the joystick, presses the panel's play
# button and times the frames of the action alone (`measure`): ten seconds of a slow swipe for the balloons
# and the gifts, and for the drinks the car driven by the joystick to the truck, round a loop and into the
# shop's delivery spot (about four and a half seconds).
#   bench/shops_window.sh [RUNS] [balloon|gift|drinks ...]    (needs xvfb-run; build the release preset first)
# Prints one `parkline bench` line per run and action. With SCREENSHOTS=DIR the first run of each action also
# writes DIR/ACTION-panel.png (the restock panel), DIR/ACTION-play.png (mid-action) and DIR/ACTION-end.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
shift || true
actions=("$@")
[ ${#actions[@]} -gt 0 ] || actions=(balloon gift drinks)
build="$root/build/release"
[ -x "$build/parkline" ] || { echo "shops_window.sh: build the release preset first" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

spots_to() {  # the spots in build order up to and with $1
  python3 -c "
import json, sys
names = [s['name'] for s in json.load(open(sys.argv[1]))['spots']]
print(' '.join(names[:names.index(sys.argv[2]) + 1]))" "$root/assets/park.json" "$1"
}

for action in "${actions[@]}"; do
  case "$action" in
    balloon) spot=Spot_BalloonShop booth=BalloonShopBooth ;;
    gift) spot=Spot_GiftShop booth=GiftShopBooth ;;
    drinks) spot=Spot_BottleShop booth=BottleShopBooth ;;
    *) echo "shops_window.sh: unknown action '$action' (balloon, gift or drinks)" >&2; exit 2 ;;
  esac
  {
    printf 'set-int CurTutIndex 7\nset-int CurUnlockingIndex 15\nset-int CurState 1\nset-int TotalCash 50000\n'
    printf 'set-int Added 1\nrestart\nstep 2\n'
    for s in $(spots_to "$spot"); do printf 'move-player-to %s\nwait 3.5\n' "$s"; done
    printf 'visitors add 40\nwait 5\nmove-player-to EntryBooth\nwait 30\nmove-player-to %s\nwait 40\ndump\n' "$booth"
    # Where the window's player starts: where a restart puts him.
    printf 'restart\nstep 2\ndump\n'
  } > "$work/setup.txt"
  rm -rf "$work/data"
  "$build/parkline-sim" --data-dir "$work/data" --script "$work/setup.txt" | grep '^{' > "$work/dumps.json"
  # The walk to the booth, the press, then the measured action.
  python3 - "$work/dumps.json" "$action" "${SCREENSHOTS:-}" > "$work/play.script" <<'EOF'
import json, math, sys
dumps = [json.loads(line) for line in open(sys.argv[1])]
at_booth, start = dumps[0], dumps[1]
action = sys.argv[2]
shots = sys.argv[3]
shop = {"balloon": "BalloonShop", "gift": "GiftShop", "drinks": "BottleShop"}[action]
if at_booth["shops"][shop]["stock"] != 0 or not at_booth["restock"]["open"]:
    sys.exit("shops_window.sh: the set-up left %s with stock (%s)" % (shop, at_booth["shops"][shop]))
dx = at_booth["player"]["x"] - start["player"]["x"]
dz = at_booth["player"]["z"] - start["player"]["z"]
length = math.hypot(dx, dz)
seconds = length / start["player"]["speed"]
def shot(name):
    return ["screenshot %s/%s-%s.png" % (shots, action, name)] if shots else []
out = ["wait 2", "joystick %.4f %.4f" % (dx / length, dz / length), "wait %.2f" % seconds, "joystick off",
       "wait 2.5"] + shot("panel") + ["touch down 162 690", "wait 0.05", "touch up 162 690", "wait 1", "measure"]
if action in ("balloon", "gift"):
    swipe = "0.5 0.45 0.5 0.55" if action == "balloon" else "0.45 0.5 0.55 0.5"
    out += ["swipe %s 5" % swipe] + shot("play") + ["swipe %s 5" % swipe] + shot("end")
else:
    # The truck, then back west with the drinks on into the shop's delivery spot: the route for the shipped
    # placement of the car, the truck and the shop, clear of the rides and decorations the car stops at
    # (replayed in the simulator, where it ends the delivery about 2.7 s after the press).
    for i, (x, z, t) in enumerate([(0.953, -0.303, 1.5), (-0.99, 0.1, 0.6), (-0.99, 0.1, 0.6)]):
        out += ["joystick %g %g" % (x, z), "wait %g" % t] + (shot("play") if i == 1 else [])
    out += ["joystick off", "wait 0.2"] + shot("end")
print("\n".join(out))
EOF
  frames=$(python3 -c "
import sys
total = 0.0
for line in open(sys.argv[1]):
    w = line.split()
    if w[0] == 'wait': total += float(w[1])
    if w[0] == 'swipe': total += float(w[5]) + 2 / 60
print(int(total * 60) + 10)" "$work/play.script")
  for i in $(seq "$runs"); do
    [ "$i" -eq 1 ] || sed -i '/^screenshot /d' "$work/play.script"
    rm -rf "$work/run"
    cp -r "$work/data" "$work/run"
    printf '%s run %d: ' "$action" "$i"
    xvfb-run -a -s "-screen 0 540x960x24" "$build/parkline" --data-dir "$work/run" --assets "$root/assets" \
      --bench-frames "$frames" --script "$work/play.script" 2>&1 | grep "^parkline bench" || echo "no figures"
  done
done

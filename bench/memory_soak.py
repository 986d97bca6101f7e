#!/usr/bin/env python3
"""An hour of mixed play in parkline-sim, reading its resident memory (VmRSS) once a game minute.

    python3 bench/memory_soak.py [--sim build/release/parkline-sim] [--minutes 60] [--settle 10]

Each round of five game minutes drives a route (holding and letting go at the stops), then plays the park
with its visitors topped up to 200: unlocking the spots it can pay for, walking with the joystick, paying
into the tutorial pile, and a restart in the middle, as after a kill. It plays a copy of the shipped
content whose park holds 200 visitors (the shipped one holds 60). The first round hires the booth's and
the carousel's helpers with two videos each, so the visitors are served. The data dir is fresh, so the first rounds
unlock every spot (the park grows with them). Prints one line per minute and a summary; exits 1 when the
resident memory of the last ten minutes peaks more than 10 % above that of the ten after the settling ones.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

SPOTS = ["Spot_Carousel", "Spot_TicketBooth", "Spot_Trees", "Spot_FerrisWheel", "Spot_Benches",
         "Spot_Teacups", "Spot_Fountain", "Spot_PlaneRound", "Spot_PirateShip"]


def hire(helper):
    """Two videos watched on the helper's spot; the panel is armed by stepping onto the spot each time."""
    cmds = []
    for _ in range(2):
        cmds += ["move-player-to " + helper, "wait 0.5", "press AdBtn", "step 1", "ads complete", "wait 0.5",
                 "move-player-to 0 -22", "step 2"]
    return cmds


def round_commands(first, visitors):
    """Five game minutes of play, split at each game minute (None marks a sample point)."""
    drive = ["set-int CurState 0", "restart"]
    for _ in range(4):
        drive += ["hold on", "wait 9", "hold off", "wait 6"]  # 60 s: along the route, stopping now and then
    park = ["set-int CurState 1", "set-int TotalCash 5000", "restart"]
    if visitors < 200:
        park += ["visitors add %d" % (200 - visitors)]
    for spot in SPOTS:  # 27 s
        park += ["move-player-to " + spot, "wait 3"]
    if first:  # the booth and the carousel then serve without the player
        park += ["ads always"] + hire("Hire_TicketHelper") + hire("Hire_CarouselHelper")
    park += ["move-player-to 0 -22", "pile-add TutorialPile 40"]
    for x, y in ((0, 1), (1, 0), (0, -1), (-1, 0), (0.7, 0.7)):  # 15 s of walking
        park += ["joystick %g %g" % (x, y), "wait 3"]
    park += ["joystick off", "wait 10", None]  # about the park's first minute
    park += ["wait 60", None, "restart", "wait 60", None, "wait 60", None]
    return drive + [None] + park


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", default="build/release/parkline-sim")
    ap.add_argument("--minutes", type=int, default=60)
    ap.add_argument("--settle", type=int, default=10, help="minutes before the first window")
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="parkline-soak-")
    # The shipped park holds 60 visitors; a copy of its content holds the 200 of this run.
    assets = os.path.join(tempfile.mkdtemp(prefix="parkline-soak-assets-"), "assets")
    shutil.copytree(os.path.join(os.path.dirname(args.sim), "assets"), assets)
    with open(os.path.join(assets, "park.json")) as f:
        park = json.load(f)
    park["visitors"]["maxPersonsInPark"] = 200
    with open(os.path.join(assets, "park.json"), "w") as f:
        json.dump(park, f)
    sim = subprocess.Popen([args.sim, "--data-dir", data, "--assets", assets, "--seed", "3"],
                           stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
    samples = []
    minute = 0
    visitors = 0
    while minute < args.minutes:
        for cmd in round_commands(minute == 0, visitors):
            if cmd is not None:
                sim.stdin.write(cmd + "\n")
                continue
            sim.stdin.write("dump\n")  # its reply marks that every command before it has run
            sim.stdin.flush()
            line = sim.stdout.readline()
            if not line:
                sys.exit("parkline-sim ended early (exit %s)" % sim.wait())
            dump = json.loads(line)
            minute += 1
            samples.append(rss_kib(sim.pid))
            v = dump["visitors"]
            visitors = v["total"] if v else 0
            print("minute %3d  VmRSS %7.1f MiB  visitors inside %3s outside %3s  spots unlocked %d  wallet %s" %
                  (minute, samples[-1] / 1024.0, v and v["inside"], v and v["outside"],
                   sum(1 for s in dump["spots"].values() if s["unlocked"]) if dump["spots"] else 0,
                   dump["wallet"]), flush=True)
            if minute >= args.minutes:
                break
    sim.stdin.close()
    code = sim.wait()
    shutil.rmtree(data, ignore_errors=True)
    shutil.rmtree(os.path.dirname(assets), ignore_errors=True)
    if code != 0:
        sys.exit("parkline-sim exited with %d" % code)
    # A round's park holds more than the world just restarted, so windows of two rounds are compared: the
    # largest sample of the first window after settling against that of the last window.
    window = 10
    first = samples[args.settle:args.settle + window]
    last = samples[-window:]
    growth = (max(last) - max(first)) * 100.0 / max(first)
    print("minutes %d-%d: %.1f-%.1f MiB; minutes %d-%d: %.1f-%.1f MiB; growth of the peak %+.1f %%" %
          (args.settle + 1, args.settle + len(first), min(first) / 1024.0, max(first) / 1024.0,
           len(samples) - len(last) + 1, len(samples), min(last) / 1024.0, max(last) / 1024.0, growth))
    return 0 if growth <= 10.0 else 1


if __name__ == "__main__":
    sys.exit(main())

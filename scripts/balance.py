#!/usr/bin/env python3
"""Measures the park's build order with a scripted player, through parkline-sim.

The player alternates bus trips and park sessions. A bus trip keeps him away for TRIP_SECONDS (the park runs
by itself: only hired helpers serve) and then brings its passengers as visitors outside the gate and its fare
onto the park's pile (the tutorial pile stands for it until the bus routes land). In the park he pays the next
spot as soon as the wallet holds its price, collects every pile that holds cash, admits the visitors at the
entry booth and serves at every ride and shop whose line has visitors (an empty shop he restocks by playing
its mini-game, the drinks by a video), walking between places at WALK_SPEED; when the
park is empty and nothing can be bought he takes the bus again. Prints the minute each spot was bought.

    python3 scripts/balance.py [--sim build/release/parkline-sim] [--seed 7] [--minutes 60]
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

TRIP_SECONDS = 90.0  # one round trip on the bus
WALK_SPEED = 5.0     # the player's walking speed, m/s
# The visitors the bus brings: routes 1 and 2 always bring 5 and 20 (the shortfall is made up in the park)
# and drop 30 and 45 fare units; later routes bring the passengers of their level (docs/balance.md, "The bus
# routes", layout 0; the last level repeats), one fare unit each.
FIRST_TRIPS = [(5, 30), (20, 45)]
LEVEL_PASSENGERS = [6, 14, 14, 15, 16, 22, 18, 24, 26, 35]
SESSION_CAP = 240.0  # seconds in the park before the next trip at the latest


class Sim:
    def __init__(self, sim, seed, data_dir, assets):
        self.p = subprocess.Popen([sim, "--data-dir", data_dir, "--seed", str(seed), "--assets", assets],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.time = 0.0

    def cmd(self, line):
        self.p.stdin.write(line + "\n")

    def wait(self, seconds):
        if seconds > 0:
            self.cmd("wait %.3f" % seconds)
            self.time += round(seconds * 60) / 60.0

    def swipe(self, x0, y0, x1, y1, seconds):
        self.cmd("swipe %g %g %g %g %g" % (x0, y0, x1, y1, seconds))
        self.time += (round(seconds * 60) + 2) / 60.0

    def dump(self):
        self.cmd("dump")
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise SystemExit("parkline-sim ended")
            if line.startswith("{"):
                return json.loads(line)


def places(park):
    """Ground positions of spots, piles and booths, from park.json (entry and ride positions are local)."""
    at = {s["name"]: s["at"] for s in park["spots"]}
    items = {s["name"]: s["itemAt"] for s in park["spots"]}
    for p in park["piles"]:
        at[p["name"]] = p["at"]

    def local(spot, v):
        i = items[spot]
        return [i[0] + v[0], i[1] + v[1]]

    e = park["rides"]["entry"]
    at["EntryBooth"] = local(e["spot"], e["booth"]["spot"])
    at["EntryPile"] = local(e["spot"], e["booth"]["pile"]["at"])
    for r in park["rides"]["attractions"]:
        at[r["style"] + "Booth"] = local(r["spot"], r["booth"]["spot"])
        at[r["style"] + "Pile"] = local(r["spot"], r["booth"]["pile"]["at"])
    return at


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--sim", default=os.path.join(here, "..", "build", "release", "parkline-sim"))
    ap.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--minutes", type=float, default=60.0)
    a = ap.parse_args()
    park = json.load(open(os.path.join(a.assets, "park.json")))
    spots = [s["name"] for s in park["spots"]]
    where = places(park)
    styles = {r["style"]: r["spot"] for r in park["rides"]["attractions"]}

    data = tempfile.mkdtemp(prefix="parkline-balance-")
    sim = Sim(a.sim, a.seed, data, a.assets)
    sim.cmd("set-int CurState 1")  # the park, whatever the start-up mode
    sim.cmd("restart")
    sim.cmd("step 1")
    pos = [0.0, -22.0]
    bought = {}
    trips = 0

    def go(name):
        nonlocal pos
        target = where[name]
        d = math.hypot(target[0] - pos[0], target[1] - pos[1])
        sim.cmd("move-player-to 0 -14")  # on the way: nowhere that serves or pays
        sim.wait(d / WALK_SPEED)
        sim.cmd("move-player-to " + name)
        pos = target

    def act(d):
        """One thing the player does now; False when there is nothing to do."""
        nxt = next((s for s in spots if not d["spots"][s]["unlocked"]), None)
        if nxt and d["wallet"] >= d["spots"][nxt]["remaining"]:
            go(nxt)
            sim.wait(1.5)
            return True
        piles = sorted(((v["units"], k) for k, v in d["piles"].items() if v["units"] > 0 and k in where), reverse=True)
        if piles:
            go(piles[0][1])
            sim.wait(1.0)
            return True
        entry_open = d["spots"][park["rides"]["entry"]["spot"]]["unlocked"]
        standing = d["visitors"]["byState"].get("WaitingInLine", 0)
        if entry_open and d["visitors"]["outside"] > 0 and standing > 0:
            go("EntryBooth")
            sim.wait(min(d["visitors"]["outside"], park["rides"]["entry"]["line"]["points"]) * 0.75 + 0.3)
            return True
        for ride in d["rides"].values():
            if d["spots"][styles[ride["style"]]]["unlocked"] and ride["line"][0] > 0:
                go(ride["style"] + "Booth")
                sim.wait(ride["line"][0] * 0.75 + 0.3)
                return True
        for shop in d.get("shops", {}).values():
            if d["spots"][styles[shop["style"]]]["unlocked"] and shop["line"][0] > 0:
                go(shop["style"] + "Booth")
                if shop["stock"] > 0:
                    sim.wait(min(shop["line"][0], shop["stock"]) * 0.75 + 0.3)
                else:
                    restock(shop["style"])
                return True
        return False

    def restock(style):
        """At an empty shop's booth: play its mini-game by swipes (the drinks: watch the video)."""
        sim.wait(0.3)
        if not sim.dump()["restock"]["open"]:
            return
        if style == "BottleShop":
            sim.cmd("ads always")
            sim.cmd("press RestockVideo")
            sim.wait(0.1)
            sim.cmd("ads complete")
            sim.wait(1.0)
            return
        sim.cmd("press RestockPlay")
        sim.wait(0.1)
        for _ in range(8):
            if style == "BalloonShop":
                sim.swipe(0.5, 0.2, 0.5, 0.8, 0.4)
            else:
                sim.swipe(0.2, 0.5, 0.8, 0.5, 0.4)
            if sim.dump()["restock"]["progress"] >= 1.0:
                break
        sim.wait(1.5)
        sim.cmd("press RestockGiveUp")
        sim.wait(0.1)

    while sim.time < a.minutes * 60 and len(bought) < len(spots):
        # A bus trip: away, then the passengers and the fare.
        sim.cmd("move-player-to 4.5 -33.5")
        pos = [4.5, -33.5]
        sim.wait(TRIP_SECONDS)
        if trips < len(FIRST_TRIPS):
            visitors, fare = FIRST_TRIPS[trips]
        else:
            visitors = LEVEL_PASSENGERS[min(trips, len(LEVEL_PASSENGERS) - 1)]
            fare = visitors
        trips += 1
        sim.cmd("visitors add %d" % visitors)
        sim.cmd("pile-add TutorialPile %d" % fare)
        start = sim.time
        while sim.time - start < SESSION_CAP:
            d = sim.dump()
            for s in spots:
                if d["spots"][s]["unlocked"] and s not in bought:
                    bought[s] = sim.time
            if not act(d):
                entry_open = d["spots"][park["rides"]["entry"]["spot"]]["unlocked"]
                if d["visitors"]["total"] == 0 or not entry_open:
                    break  # nobody to serve, or nobody can come in yet: back on the bus
                sim.wait(2.0)
    d = sim.dump()
    sim.p.stdin.close()
    sim.p.wait()
    print("trips %d, %.1f minutes, wallet %d" % (trips, sim.time / 60, d["wallet"]))
    last = 0.0
    for s in spots:
        if s in bought:
            t = bought[s]
            price = d["spots"][s]["price"]
            print("%-18s price %6d  bought at %5.1f min  (%4.1f after the previous, %5.0f cash/min)" %
                  (s, price, t / 60, (t - last) / 60, price / max((t - last) / 60, 1e-6)))
            last = t
        else:
            print("%-18s price %6d  not bought" % (s, d["spots"][s]["price"]))


if __name__ == "__main__":
    main()

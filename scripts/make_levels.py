#!/usr/bin/env python3
"""Writes the levels, assets/Levels/Level_<n>.json, checked against the buses of assets/tuning/buses.json
(no stop within reach of a crossing by the longest train, nothing resting in the lane). Each level is designed below (its route's control points, stops and obstacle
mix); this script only lays the repetitive parts (scenery along the road, places along the route).

Run from the repository root: python3 scripts/make_levels.py
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(__file__), "..", "assets")


def catmull(points, samples=40):
    """Centripetal Catmull-Rom through points (open, ends mirrored) as a dense polyline."""
    p = [(2 * points[0][0] - points[1][0], 2 * points[0][1] - points[1][1])] + points + [
        (2 * points[-1][0] - points[-2][0], 2 * points[-1][1] - points[-2][1])]
    out = []
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]

        def tj(ti, a, b):
            return ti + math.hypot(b[0] - a[0], b[1] - a[1]) ** 0.5

        t0 = 0.0
        t1 = tj(t0, p0, p1)
        t2 = tj(t1, p1, p2)
        t3 = tj(t2, p2, p3)
        for k in range(samples):
            t = t1 + (t2 - t1) * k / samples

            def lerp(a, b, ta, tb):
                if tb == ta:
                    return a
                return ((tb - t) / (tb - ta) * a[0] + (t - ta) / (tb - ta) * b[0],
                        (tb - t) / (tb - ta) * a[1] + (t - ta) / (tb - ta) * b[1])

            a1, a2, a3 = lerp(p0, p1, t0, t1), lerp(p1, p2, t1, t2), lerp(p2, p3, t2, t3)
            b1, b2 = lerp(a1, a2, t0, t2), lerp(a2, a3, t1, t3)
            out.append(lerp(b1, b2, t1, t2))
    out.append(points[-1])
    return out


class Route:
    def __init__(self, points):
        self.points = points
        self.poly = catmull(points)
        self.acc = [0.0]
        for a, b in zip(self.poly, self.poly[1:]):
            self.acc.append(self.acc[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
        self.length = self.acc[-1]

    def heading(self, d):
        """Degrees about the vertical (0 = +z, 90 = +x) of the route at distance d."""
        d = max(0.0, min(self.length - 0.01, d))
        i = max(0, min(len(self.acc) - 2, next(k for k in range(len(self.acc) - 1) if self.acc[k + 1] >= d)))
        a, b = self.poly[i], self.poly[i + 1]
        return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))

    def point(self, d, side=0.0):
        d = max(0.0, min(self.length, d))
        i = max(0, min(len(self.acc) - 2, next(k for k in range(len(self.acc) - 1) if self.acc[k + 1] >= d)))
        a, b = self.poly[i], self.poly[i + 1]
        seg = self.acc[i + 1] - self.acc[i]
        t = 0 if seg == 0 else (d - self.acc[i]) / seg
        x, z = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        h = math.radians(self.heading(d))
        return (x + math.cos(h) * side, z - math.sin(h) * side)

    def clear(self, x, z, margin):
        """Is (x, z) at least margin away from every part of the route?"""
        return all(math.hypot(px - x, pz - z) >= margin for px, pz in self.poly[::2])


LANE = 3.5  # half the road: whatever comes to rest nearer the route blocks the bus for good
STOP_LENGTH = 9.0  # of road a stop's volume covers
CROSSING_HALF = 2.0  # half a crossing vehicle, along the route


def along(d, side=0.0):
    return {"along": round(d, 1), "side": round(side, 2)}


HOUSES = ["HouseRed", "HouseBlue", "HouseYellow", "Shop"]
TREES = ["Tree", "PineTree", "TreeRound", "Bush"]


def scenery(route, rng, spacing, start=8.0):
    out = []
    d = start
    while d < route.length - 25:
        for side in (-1, 1):
            if rng.random() < 0.75:
                off = side * rng.uniform(11, 19)
                x, z = route.point(d, off)
                if route.clear(x, z, 8.5):
                    big = rng.random() < 0.45
                    fig = rng.choice(HOUSES if big else TREES)
                    facing = route.heading(d) + (90 if side < 0 else -90)
                    out.append({"figure": fig, "at": along(d, off), "facing": round((facing + 180) % 360 - 180)})
        d += spacing * rng.uniform(0.8, 1.2)
    return out


# Obstacle helpers: each crosses the road at distance d, set going when the bus reaches `trigger`.
def traffic(route, d, trigger, speed=8, whole=True, span=26, models=("CarRed", "CarBlue", "CarWhite", "Van")):
    return {"kind": "traffic", "damage": "whole" if whole else "single", "trigger": trigger,
            "from": along(d, -span), "to": along(d, span), "speed": speed, "power": 4, "models": list(models)}


def parked(d, trigger, speed=3.0):
    return {"kind": "parked", "damage": "single", "trigger": trigger, "from": along(d, 5.5), "to": along(d + 4, -7),
            "speed": speed, "power": 3, "models": ["CarBlue", "CarGreen", "CarWhite"]}


def car(d, trigger, speed=6.0):
    return {"kind": "car", "damage": "whole", "trigger": trigger, "from": along(d, -18), "to": along(d, 9),
            "speed": speed, "figure": "Van"}


def animal(d, trigger, fig="Cow", speed=2.0, left=True):
    s = 7 if left else -7
    return {"kind": "animal", "damage": "single", "trigger": trigger, "at": along(d, -s), "to": along(d, s),
            "speed": speed, "figure": fig}


def human(d, trigger, speed=1.8, left=False):
    s = 6 if left else -6
    return {"kind": "human", "damage": "single", "trigger": trigger, "at": along(d, s), "to": along(d, -s),
            "speed": speed, "figure": "Pedestrian"}


def train(route, d, trigger, speed=11, wagons=3):
    return {"kind": "train", "damage": "whole", "trigger": trigger, "from": along(d, -55), "to": along(d, 55),
            "speed": speed, "wagons": wagons, "figure": "TrainEngine"}


def slide(route, d, trigger, fig="Barrel", delay=1.4, wait=0.5):
    return {"kind": "looping", "damage": "single", "trigger": trigger, "at": along(d, 8),
            "facing": round(route.heading(d)), "offset": [-16, 0, 0], "loopingTime": wait,
            "reachingDelay": delay, "figure": fig}


def drop(route, d, trigger, fig="Crate"):
    # Falls off a load on the right, across the lane, onto the left shoulder: a bus that waits for it (or
    # is past) is not hit, and nothing stays in the lane.
    return {"kind": "looping", "damage": "single", "trigger": trigger, "at": along(d, -LANE - 2.5),
            "facing": round(route.heading(d)), "offset": [2 * LANE + 5, 4, 0], "loopingTime": 0.6,
            "reachingDelay": 0.9, "figure": fig}


def cone(d, side):
    return {"kind": "static", "damage": "single", "at": along(d, side), "figure": "Cone"}


def crossing_scenery(route, d):
    return {"figure": "RailCrossing", "at": along(d, 0), "facing": round(route.heading(d) + 90)}


def stop(name, d, customers, side=5.5):
    return {"name": name, "at": along(d, side), "customers": customers}


TERMINUS = [(0, -62), (0, -44)]

# The levels: control points (driving order, ending at the park), and per layout the stops and obstacles as
# functions of the route. Later levels are longer, with more stops and harder obstacles.
LEVELS = []


def level(area, points, modes, checkpoints):
    LEVELS.append((area, points + TERMINUS, modes, checkpoints))


level("Meadow", [(0, -290), (8, -230), (-8, -170), (0, -110)], [
    lambda r: ([stop("StopA", 45, 3), stop("StopB", 140, 3)], [animal(100, 80), human(190, 172)]),
    lambda r: ([stop("StopA", 60, 3), stop("StopB", 160, 3)], [animal(120, 100, "Sheep"), slide(r, 200, 186, "Cone")]),
], [110])

level("Orchard", [(-40, -330), (-40, -260), (0, -215), (30, -155), (10, -105)], [
    lambda r: ([stop("StopA", 40, 4), stop("StopB", 130, 5), stop("StopC", 215, 5)],
               [animal(90, 70), human(170, 152), parked(245, 225)]),
    lambda r: ([stop("StopA", 55, 4), stop("StopB", 150, 5), stop("StopC", 230, 4)],
               [human(100, 82, left=True), animal(190, 170, "Sheep"), human(255, 237)]),
], [100, 200])

level("Village", [(60, -380), (20, -340), (-30, -300), (10, -250), (45, -200), (0, -150), (-15, -105)], [
    lambda r: ([stop("StopA", 40, 4), stop("StopB", 150, 5), stop("StopC", 260, 5)],
               [traffic(r, 110, 85, speed=7), parked(200, 182), human(235, 218), animal(300, 280, "Dog", 3)]),
    lambda r: ([stop("StopA", 60, 5), stop("StopB", 175, 5), stop("StopC", 280, 4)],
               [parked(120, 102), traffic(r, 220, 195, speed=7), human(310, 292, left=True)]),
], [120, 240])

level("Riverside", [(-150, -250), (-110, -285), (-60, -265), (-30, -205), (-40, -145), (-10, -95)], [
    lambda r: ([stop("StopA", 45, 5), stop("StopB", 150, 5), stop("StopC", 240, 5)],
               [train(r, 110, 80), animal(190, 170), slide(r, 270, 256), human(200, 184)]),
    lambda r: ([stop("StopA", 70, 5), stop("StopB", 180, 5), stop("StopC", 255, 4)],
               [slide(r, 120, 106, "Rock"), train(r, 215, 185), animal(280, 262, "Sheep"), human(320, 302)]),
], [130, 230])

level("Hills", [(40, -200), (40, -320), (0, -365), (-40, -320), (-40, -205), (-12, -125)], [
    lambda r: ([stop("StopA", 40, 5), stop("StopB", 165, 5), stop("StopC", 280, 6)],
               [traffic(r, 110, 85), car(215, 195), drop(r, 250, 244), animal(330, 310, "Cow")]),
    lambda r: ([stop("StopA", 60, 5), stop("StopB", 190, 6), stop("StopC", 300, 5)],
               [drop(r, 120, 114, "Barrel"), traffic(r, 240, 215), human(270, 254), parked(335, 318)]),
], [120, 250])

level("Suburb", [(0, -520), (0, -400), (40, -340), (40, -260), (-20, -200), (-20, -120)], [
    lambda r: ([stop("StopA", 40, 5), stop("StopB", 160, 6), stop("StopC", 290, 6), stop("StopD", 390, 5)],
               [traffic(r, 100, 75, speed=9), parked(200, 182), train(r, 250, 218), human(340, 322),
                traffic(r, 430, 405, speed=9)]),
    lambda r: ([stop("StopA", 60, 6), stop("StopB", 190, 6), stop("StopC", 320, 6), stop("StopD", 420, 4)],
               [car(120, 100), slide(r, 230, 216), traffic(r, 280, 255, speed=9), animal(370, 350, "Dog", 3),
                drop(r, 450, 444)]),
], [150, 300, 420])

level("Farmland", [(160, -200), (120, -262), (60, -285), (0, -262), (-32, -210), (-10, -150), (18, -110)], [
    lambda r: ([stop("StopA", 40, 6), stop("StopB", 150, 6), stop("StopC", 255, 6)],
               [animal(95, 75), animal(105, 85, "Sheep", left=False), train(r, 190, 160, speed=12),
                traffic(r, 272, 247, speed=9), human(290, 272)]),
    lambda r: ([stop("StopA", 55, 6), stop("StopB", 170, 6), stop("StopC", 275, 5)],
               [train(r, 120, 90, speed=12), parked(210, 192), animal(240, 220), traffic(r, 320, 295, speed=9),
                slide(r, 300, 286, "Rock"), car(350, 330)]),
], [110, 220])

level("Harbour", [(-80, -460), (-80, -380), (-30, -350), (30, -380), (70, -330), (40, -260), (-20, -220),
                  (-30, -160), (-8, -115)], [
    lambda r: ([stop("StopA", 40, 6), stop("StopB", 170, 6), stop("StopC", 300, 6), stop("StopD", 420, 6)],
               [traffic(r, 110, 85, speed=10), car(200, 180), train(r, 260, 226, speed=12), drop(r, 350, 343),
                traffic(r, 440, 415, speed=10), human(455, 438)]),
    lambda r: ([stop("StopA", 65, 6), stop("StopB", 195, 6), stop("StopC", 320, 6), stop("StopD", 440, 5)],
               [parked(120, 102), traffic(r, 240, 215, speed=10), slide(r, 280, 266), train(r, 370, 336, speed=12),
                animal(470, 450, "Dog", 3)]),
], [130, 270, 400])

level("Forest", [(120, -520), (60, -500), (20, -440), (50, -380), (10, -320), (-50, -300), (-60, -230),
                 (-20, -180), (-10, -120)], [
    lambda r: ([stop("StopA", 45, 6), stop("StopB", 170, 7), stop("StopC", 290, 6), stop("StopD", 410, 7)],
               [animal(95, 75, "Deer", 3), train(r, 130, 96, speed=13), traffic(r, 230, 205, speed=10),
                slide(r, 260, 246, "Log"), drop(r, 340, 333), traffic(r, 428, 403, speed=11), car(450, 430)]),
    lambda r: ([stop("StopA", 60, 6), stop("StopB", 185, 7), stop("StopC", 310, 7), stop("StopD", 430, 6)],
               [slide(r, 110, 96, "Log"), traffic(r, 220, 195, speed=11), train(r, 270, 236, speed=13),
                animal(350, 330, "Deer", 3), parked(390, 372), traffic(r, 470, 445, speed=11)]),
], [140, 280, 400])

level("City", [(0, -640), (0, -560), (50, -520), (50, -450), (-10, -400), (-60, -420), (-90, -360), (-60, -290),
               (0, -260), (40, -200), (20, -140), (0, -100)], [
    lambda r: ([stop("StopA", 40, 7), stop("StopB", 170, 7), stop("StopC", 300, 7), stop("StopD", 430, 7),
                stop("StopE", 540, 7)],
               [traffic(r, 110, 85, speed=11), parked(150, 132), train(r, 230, 196, speed=13), car(318, 298),
                traffic(r, 360, 335, speed=11), drop(r, 400, 393), human(470, 452), traffic(r, 560, 535, speed=12),
                slide(r, 590, 576)]),
    lambda r: ([stop("StopA", 60, 7), stop("StopB", 190, 7), stop("StopC", 320, 7), stop("StopD", 450, 7),
                stop("StopE", 560, 6)],
               [car(110, 90), traffic(r, 240, 215, speed=12), train(r, 340, 306, speed=13), parked(370, 352),
                traffic(r, 400, 375, speed=12), slide(r, 500, 486, "Barrel"), train(r, 585, 551, speed=14),
                human(600, 582)]),
], [150, 300, 450, 560])


def longest_train(buses, passengers):
    """How far behind its body's front a bus reaches with the wagons `passengers` need, at most."""
    best = 0.0
    for b in buses:
        wagons = -(-max(0, passengers - b["seats"]) // b["wagonSeats"])
        behind = (b["firstWagonOffset"] + (wagons - 1) * b["wagonsOffset"] + b["multiWagonTailOffset"]
                  if wagons else b["singleTailOffset"])
        best = max(best, b["length"] + behind)
    return best


def check_layout(name, mode, buses):
    """The rules the game checks at start-up: a careful player passes every obstacle by timing."""
    for o in mode["obstacles"]:
        if o["kind"] in ("looping", "static") and abs(o["at"]["side"]) < LANE:
            raise SystemExit("%s: %s at %s rests in the lane" % (name, o["kind"], o["at"]["along"]))
    body = max(b["length"] for b in buses)
    passengers = 0
    for s in sorted(mode["stops"], key=lambda s: s["at"]["along"]):
        passengers += s["customers"]
        at = s["at"]["along"]
        behind = STOP_LENGTH / 2 + longest_train(buses, passengers) + CROSSING_HALF
        ahead = STOP_LENGTH / 2 + body + CROSSING_HALF
        for o in mode["obstacles"]:
            if o["kind"] in ("traffic", "train", "car") and at - behind <= o["from"]["along"] <= at + ahead:
                raise SystemExit("%s: %s at %s is within reach of the crossing at %s" % (
                    name, s["name"], at, o["from"]["along"]))


def main():
    os.makedirs(os.path.join(ROOT, "Levels"), exist_ok=True)
    with open(os.path.join(ROOT, "tuning", "buses.json")) as f:
        buses = json.load(f)["buses"]
    for n, (area, points, modes, checkpoints) in enumerate(LEVELS, start=1):
        rng = random.Random(n * 7919)
        r = Route(points)
        doc = {
            "notes": "Written by scripts/make_levels.py; edit the design there. Length %.0f units." % r.length,
            "area": area,
            "route": [list(p) for p in points],
            "start": 4,
            "checkpoints": [c for c in checkpoints if c < r.length - 20],
            "scenery": scenery(r, rng, 22.0),
            "modes": [],
        }
        for make in modes:
            stops, obstacles = make(r)
            mode = {"stops": stops, "obstacles": obstacles}
            check_layout("Level_%d layout %d" % (n, len(doc["modes"])), mode, buses)
            extra = [crossing_scenery(r, o["from"]["along"]) for o in obstacles if o["kind"] == "train"]
            if extra:
                mode["scenery"] = extra
            doc["modes"].append(mode)
        with open(os.path.join(ROOT, "Levels", "Level_%d.json" % n), "w") as f:
            f.write(dump(doc))
        print("Level_%d %s: %.0f units, %d stops, %d obstacles" % (
            n, area, r.length, len(doc["modes"][0]["stops"]), len(doc["modes"][0]["obstacles"])))


def dump(doc):
    """One entry per line for the lists, the rest compact: diffs stay readable."""
    lines = ["{"]
    items = list(doc.items())
    for k, (key, value) in enumerate(items):
        comma = "," if k + 1 < len(items) else ""
        if key in ("scenery", "modes") and isinstance(value, list):
            lines.append('  "%s": [' % key)
            for j, v in enumerate(value):
                lines.append("    " + json.dumps(v) + ("," if j + 1 < len(value) else ""))
            lines.append("  ]" + comma)
        else:
            lines.append('  "%s": %s%s' % (key, json.dumps(value), comma))
    lines.append("}")
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    main()

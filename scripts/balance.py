#!/usr/bin/env python3
"""Measures the park's build order with a scripted player, through parkline-sim.

The player plays from a fresh installation as a person would, with the simulator's touches only: he holds
the screen to drive each bus route (letting go before each stop so that its passengers board), walks with
the joystick (a correction every sixth of a second) and presses buttons; he is never moved by the script.
After the first route he follows the arrow until the tutorial is complete. Then in the park he pays the
next spot of the build order as soon as the wallet holds its price, collects every pile that holds cash,
admits the visitors at the entry booth and serves at every ride and shop whose line has visitors (an empty
shop he restocks by playing its mini-game; a shop whose line did not step up while he stood at its booth he
leaves alone for PASS_BY seconds) and takes an expansion's bonus; when the park is empty, when nobody has
come to a booth for IDLE_CAP seconds, or after SESSION_CAP seconds, he walks through the gate onto the bus
area and drives the next route. Where a level's
layout wrecked his bus he remembers the place (also on a later route of that level and layout), lets go
before it and waits a little longer each try. He claims each rank when its button glows and takes a press,
off any booth first, and closes the upgrade panel (--no-ranks: he leaves the button alone).

With --videos he also watches every video he meets: he hires both helpers, revives a wrecked bus and
restocks the drinks by video. Without it he watches none (the drinks shop, restocked only by video, stays
empty once sold out).

Prints the minute each spot was bought and each rank claimed; --svg FILE draws both players' purchases
(with --compare); --trace prints a line at each route's end and each park session's start.

    python3 scripts/balance.py [--sim build/release/parkline-sim] [--seed 7] [--minutes 100] [--videos]
                               [--no-ranks] [--trace]
Each player takes about 35 s on the release build.
    python3 scripts/balance.py --compare --svg docs/balance.svg
"""
import argparse
import json
import math
import os
import subprocess
import tempfile

SESSION_CAP = 300.0  # seconds in the park before the next route at the latest
GATE = (1.0, -28.0)  # the middle of the park's gate, a little east of the entry line
IDLE_CAP = 30.0      # seconds with visitors in the park but nobody at a booth before he takes the bus
PASS_BY = 20.0       # seconds he leaves a shop alone whose line did not step up while he stood there
TICK = 10            # frames between two joystick corrections


class Sim:
    def __init__(self, sim, seed, data_dir, assets):
        self.p = subprocess.Popen([sim, "--data-dir", data_dir, "--seed", str(seed), "--assets", assets],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.d = None

    def cmd(self, line):
        self.p.stdin.write(line + "\n")

    def dump(self):
        self.cmd("dump")
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise SystemExit("parkline-sim ended")
            if line.startswith("{"):
                self.d = json.loads(line)
                return self.d

    def until(self, done, seconds, frames=TICK):
        for _ in range(int(seconds * 60 / frames)):
            d = self.dump()
            if done(d):
                return True
            self.cmd("step %d" % frames)
        return done(self.dump())

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def places(park):
    """Ground positions of spots, piles and booths, from park.json (entry and ride positions are local)."""
    at = {s["name"]: s["at"] for s in park["spots"]}
    items = {s["name"]: s["itemAt"] for s in park["spots"]}
    for h in park["helpers"]:
        at[h["name"]] = h["at"]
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
    at["BusEntry"] = park["driving"]["busEntry"]["at"]
    return at


class Player:
    def __init__(self, sim, park, videos, claims):
        self.sim, self.park, self.videos, self.claims = sim, park, videos, claims
        self.ranks = []
        self.passed_by = {}  # shop style -> the time before which he leaves a shop that served nobody alone
        self.sides = {}  # how far each obstacle stood from the road's middle at the last look
        self.tracing = False
        self.where = places(park)
        self.styles = {r["style"]: r["spot"] for r in park["rides"]["attractions"]}
        self.order = [s["name"] for s in park["spots"]]
        self.bought = {}
        self.routes = 0
        self.first_visitor = None
        self.stuck = None

    def walk_to(self, target, near=0.5, seconds=40.0):
        """Joystick toward a ground point until within `near`; stands still there."""
        sim = self.sim
        last, stuck = None, 0
        for _ in range(int(seconds * 60 / TICK)):
            d = sim.dump()
            self.note(d)
            dx, dz = target[0] - d["player"]["x"], target[1] - d["player"]["z"]
            dist = math.hypot(dx, dz)
            if dist <= near:
                break
            # Blocked by something: step sideways for a moment, as a thumb would.
            if last is not None and last - dist < 0.05:
                stuck += 1
            else:
                stuck = 0
            last = dist
            if stuck >= 2:
                dx, dz = dx - dz * 1.5, dz + dx * 1.5
                stuck = 0
            n = math.hypot(dx, dz)
            sim.cmd("joystick %.4f %.4f" % (dx / n, dz / n))
            sim.cmd("step %d" % TICK)
        sim.cmd("joystick off")
        sim.cmd("step 2")

    def go(self, name):
        t = self.where[name]
        z = self.sim.d["player"]["z"] if self.sim.d else t[1]
        if (z < GATE[1]) != (t[1] < GATE[1]):  # the south wall is passed through its gate only
            self.walk_to([GATE[0], GATE[1] + (1.5 if z > GATE[1] else -1.5)], near=0.8)
            self.walk_to([GATE[0], GATE[1] + (-1.5 if z > GATE[1] else 1.5)], near=0.8)
        self.walk_to(t)

    def wait(self, seconds):
        self.sim.cmd("wait %.3f" % seconds)

    def note(self, d):
        if self.first_visitor is None and d["booths"].get("EntryBooth", {}).get("served", 0) > 0:
            self.first_visitor = d["time"]
        for s in self.order:
            if s not in self.bought and d["spots"][s]["unlocked"]:
                self.bought[s] = d["time"]

    def hold_until(self, done, seconds):
        """Holds the screen until `done`. While something crosses the road a little ahead he lets go until it
        has gone by; after a wreck he lifts the finger, waits for the rebuilt bus (with videos, watches the
        revive) and holds again."""
        sim = self.sim
        sim.cmd("hold on")
        prev, still = None, 0
        for _ in range(int(seconds * 6)):
            d = sim.dump()
            if done(d):
                return True
            at = d["bus"]["distance"]
            self.aboard = max(self.aboard, d["bus"]["passengers"])
            dropped = prev is not None and at < prev - 5.0  # put back at the checkpoint
            if d["bus"]["wrecked"] or dropped:
                self.wrecks.append(prev if dropped else at)
                sim.cmd("hold off")
                sim.cmd("step 3")  # a new touch, not the finger of before the wreck
                sim.until(lambda d: not d["bus"]["wrecked"], 10.0)
                if self.videos and sim.d["bus"]["takesInput"]:
                    sim.cmd("press ReviveButton")
                    sim.cmd("step 2")
                    sim.cmd("ads complete")
                    self.wait(0.5)
                sim.cmd("hold on")
                prev = sim.dump()["bus"]["distance"]
                continue
            if self.threat(d):
                # Something is crossing ahead: off the screen until it has gone by, as a person who sees it.
                sim.cmd("hold off")
                for _ in range(60):
                    sim.cmd("step %d" % TICK)
                    if not self.threat(sim.dump()):
                        break
                sim.cmd("hold on")
                prev = sim.d["bus"]["distance"]
                continue
            # Not moving while held: lift the finger and put it down again.
            still = still + 1 if prev is not None and abs(at - prev) < 0.05 else 0
            if still >= 12:
                sim.cmd("hold off")
                sim.cmd("step 3")
                sim.cmd("hold on")
                still = 0
            prev = at
            sim.cmd("step %d" % TICK)
        return done(sim.dump())

    def threat(self, d):
        """Whether a moving obstacle a little ahead will be in the road while the bus goes by: from where it
        stood at the previous look he judges its pace across the road, as a person watching it would, and
        compares the time it is in the road (a little longer, for a train's wagons) with the time the bus
        needs to reach the crossing and clear it with its wagons."""
        last, self.sides = self.sides, {}
        bus, v0 = d["bus"]["distance"], d["bus"]["speed"]
        length = 6.0 + 4.0 * d["bus"]["wagons"]
        reach = lambda x: max(x, 0.0) / max(v0, 6.0) + (0.8 if v0 < 6.0 else 0.0)
        danger = False
        for i, o in enumerate(d.get("obstacles", [])):
            side = abs(o["side"])
            self.sides[i] = side
            ahead = o["at"] - bus
            if not o["moving"] or not -1.0 <= ahead <= 40.0 or i not in last:
                continue
            if ahead - v0 ** 2 / 16.0 < 6.0:
                continue  # it could not stop short of the crossing (its front is 6 past its middle): on through
            pace = (last[i] - side) * 60.0 / TICK  # > 0 while it comes towards the middle of the road
            if abs(pace) < 0.3:
                inside = (0.0, 99.0) if side < 4.0 else None
            elif pace > 0:
                inside = ((side - 4.0) / pace, (side + 4.0) / pace + 1.0)
            else:
                inside = (0.0, (4.0 - side) / -pace + 1.0) if side < 8.0 else None
            if inside and reach(ahead - 6.0) - 0.5 < inside[1] and inside[0] < reach(ahead + length) + 0.5:
                danger = True
        return danger

    def drive(self):
        """One route: hold, let go before each stop until it has boarded, hold to the end, back to the park."""
        sim = self.sim
        sim.until(lambda d: d["mode"] == "DrivingState" and d["bus"]["takesInput"], 30.0)
        count = sim.d["prefs"].get("CurLevelCount", 1)
        ended = lambda d: d["prefs"].get("CurLevelCount", 1) > count
        self.wrecks = []
        self.aboard = 0
        stops = sorted(sim.dump()["stops"].items(), key=lambda kv: kv[1]["at"])
        for name, stop in stops:
            if not self.hold_until(lambda d: d["bus"]["distance"] > stop["at"] - 11.0 or ended(d), 180.0):
                break
            sim.cmd("hold off")
            if ended(sim.d):
                break
            if sim.until(lambda d: d["stops"][name]["bus"], 10.0):
                self.wait(5.0)
        self.hold_until(lambda d: d["bus"]["fraction"] > 0.95 and not d["bus"]["takesInput"] or ended(d), 300.0)
        sim.cmd("hold off")
        sim.until(ended, 60.0)
        if self.tracing:
            print("  %5.1f min route %d: %d wrecks, at most %d passengers aboard" %
                  (sim.d["time"] / 60, count, len(self.wrecks), self.aboard), flush=True)
        self.wait(6.0)  # the passengers walk off, then the transition screen offers the park
        if not ended(sim.dump()):
            self.stuck = "level %d (route %d) not driven to its end" % (sim.d["level"]["index"] + 1, count)
            return False
        if sim.d["mode"] != "ParkState":
            sim.cmd("press TransitionButton")
        sim.until(lambda d: d["mode"] == "ParkState", 10.0)
        self.routes += 1
        d = sim.dump()
        if d["prefs"].get("CurLevelCount") == 3 and d["prefs"].get("RateUs", 0) != 1:
            sim.cmd("step 30")  # back from the second route the rating panel covers the park: closed unrated
            sim.cmd("press RateClose")
            sim.cmd("step 5")
        return True

    def follow_arrow(self, seconds):
        sim = self.sim
        for _ in range(int(seconds * 6)):
            d = sim.dump()
            self.note(d)
            if d["tutorial"]["complete"]:
                return
            t = d["tutorial"]["targetAt"]
            stick = "joystick off"
            if t is not None:
                dx, dz = t[0] - d["player"]["x"], t[1] - d["player"]["z"]
                dist = math.hypot(dx, dz)
                if dist > 0.5:
                    stick = "joystick %.4f %.4f" % (dx / dist, dz / dist)
            sim.cmd(stick)
            sim.cmd("step %d" % TICK)
        sim.cmd("joystick off")

    def take_the_bus(self):
        self.go("BusEntry")
        self.sim.until(lambda d: d["mode"] == "DrivingState", 10.0)
        return self.sim.d["mode"] != "DrivingState" or self.drive()

    def hire(self, name):
        """Two videos at a helper spot, stepping off and on again for the second."""
        sim = self.sim
        for _ in range(4):
            if sim.dump()["helpers"][name]["hired"]:
                return
            self.go(name)
            self.wait(0.5)
            sim.cmd("press AdBtn")
            sim.cmd("step 1")
            sim.cmd("ads complete")
            self.wait(0.5)
            h = self.where[name]
            self.walk_to([h[0], h[1] + 2.5])

    def act(self, d):
        """One thing the player does now; False when there is nothing to do."""
        park, sim = self.park, self.sim
        if d["expansions"]["panel"]:
            sim.cmd("press ExpansionClose")
            sim.cmd("step 5")
            return True
        if self.claims and d["xp"]["glowing"] and d["xp"]["pressable"] and d["action"] == "None":
            self.claim()
            return True
        nxt = next((s for s in [park["progression"]["tutorial"]["firstSwing"], park["progression"]["tutorial"]["entry"]] +
                    park["progression"]["tutorial"]["buildOrder"] if not d["spots"][s]["unlocked"]), None)
        if nxt and d["wallet"] >= d["spots"][nxt]["remaining"]:
            self.go(nxt)
            self.wait(1.5)
            return True
        if self.videos:
            for h, booth in (("Hire_TicketHelper", park["rides"]["entry"]["spot"]),
                             ("Hire_CarouselHelper", park["progression"]["tutorial"]["firstSwing"])):
                if d["spots"][booth]["unlocked"] and not d["helpers"][h]["hired"]:
                    self.hire(h)
                    return True
        piles = sorted(((v["units"], k) for k, v in d["piles"].items() if v["units"] > 0 and k in self.where),
                       reverse=True)
        if piles:
            t = self.where[piles[0][1]]
            if math.hypot(t[0] - d["player"]["x"], t[1] - d["player"]["z"]) < 2.0:
                # Cash that landed under his feet is taken only by walking onto the pile: a step off first.
                self.walk_to([t[0], t[1] - 3.0], near=0.5, seconds=3.0)
            self.go(piles[0][1])
            self.wait(1.0)
            return True
        entry_open = d["spots"][park["rides"]["entry"]["spot"]]["unlocked"]
        if entry_open and d["visitors"]["outside"] > 0 and d["visitors"]["byState"].get("WaitingInLine", 0) > 0 \
                and not d["booths"]["EntryBooth"]["helper"]:
            self.go("EntryBooth")
            self.wait(min(d["visitors"]["outside"], park["rides"]["entry"]["line"]["points"]) * 0.75 + 0.3)
            return True
        for ride in d["rides"].values():
            if d["spots"][self.styles[ride["style"]]]["unlocked"] and ride["line"][0] > 0 \
                    and not d["booths"].get(ride["style"] + "Booth", {}).get("helper", False):
                self.go(ride["style"] + "Booth")
                self.wait(ride["line"][0] * 0.75 + 0.3)
                return True
        for shop in d.get("shops", {}).values():
            if d["time"] < self.passed_by.get(shop["style"], 0.0):
                continue
            if d["spots"][self.styles[shop["style"]]]["unlocked"] and shop["line"][0] > 0:
                if shop["stock"] > 0:
                    booth = shop["style"] + "Booth"
                    self.go(booth)
                    served = sim.dump()["booths"][booth]["served"]
                    self.wait(min(shop["line"][0], shop["stock"]) * 0.75 + 0.3)
                    if sim.dump()["booths"][booth]["served"] == served:
                        # Nobody stepped up to the counter while he stood there: he looks elsewhere a while.
                        self.passed_by[shop["style"]] = sim.d["time"] + PASS_BY
                    return True
                if shop["style"] != "BottleShop" or self.videos:
                    self.go(shop["style"] + "Booth")
                    self.restock(shop["style"])
                    return True
        return False

    def earned(self, d):
        return d["wallet"] + d["stackNotes"] * 5 + sum(d["spots"][s]["price"] for s in self.bought)

    def trace(self, phase, d):
        """With --trace: one line as each phase starts (minute, cash earned so far, visitors, level)."""
        if self.tracing:
            print("  %5.1f min %-4s earned %6d  visitors in %2d out %2d  level %d" %
                  (d["time"] / 60, phase, self.earned(d), d["visitors"]["inside"], d["visitors"]["outside"],
                   d["level"]["index"] + 1), flush=True)

    def claim(self):
        """The glowing rank button: pressed, the upgrade panel watched until its button shows, closed."""
        sim = self.sim
        d = sim.dump()
        x, z = d["player"]["x"], d["player"]["z"]
        if d["restock"]["open"] or any(math.hypot(p[0] - x, p[1] - z) < 2.0
                                       for n, p in self.where.items() if n.endswith("Booth")):
            # Off the booth first: an empty shop's restock offer would come up over the upgrade panel and
            # cover its button while the panel holds the player still.
            self.walk_to([x, z - 3.0], near=0.5, seconds=3.0)
            self.wait(0.5)
            if sim.dump()["restock"]["open"]:
                return
        sim.cmd("press XpButton")
        self.wait(1.7)  # the banner slides in, the close button follows a second later
        sim.cmd("press XpNext")
        sim.cmd("step 10")
        self.ranks.append(sim.dump()["time"])

    def restock(self, style):
        """At an empty shop's booth: play its mini-game by swipes (the drinks: watch the video)."""
        sim = self.sim
        self.wait(0.3)
        if not sim.dump()["restock"]["open"]:
            return
        if style == "BottleShop":
            sim.cmd("press RestockVideo")
            sim.cmd("step 6")
            sim.cmd("ads complete")
            self.wait(1.0)
            return
        sim.cmd("press RestockPlay")
        sim.cmd("step 6")
        for _ in range(8):
            if style == "BalloonShop":
                sim.cmd("swipe 0.5 0.2 0.5 0.8 0.4")
            else:
                sim.cmd("swipe 0.2 0.5 0.8 0.5 0.4")
            if sim.dump()["restock"]["progress"] >= 1.0:
                break
        self.wait(1.5)
        sim.cmd("press RestockGiveUp")
        sim.cmd("step 6")

    def play(self, minutes):
        sim = self.sim
        sim.cmd("ads always" if self.videos else "ads never")
        sim.cmd("step 1")
        self.drive()
        self.follow_arrow(240.0)
        while sim.dump()["time"] < minutes * 60 and len(self.bought) < len(self.order):
            start, idle = sim.d["time"], 0.0
            self.trace("park", sim.d)
            while sim.d["time"] - start < SESSION_CAP and len(self.bought) < len(self.order):
                d = sim.dump()
                self.note(d)
                if self.act(d):
                    idle = 0.0
                else:
                    entry_open = d["spots"][self.park["rides"]["entry"]["spot"]]["unlocked"]
                    if d["visitors"]["total"] == 0 or not entry_open or idle >= IDLE_CAP:
                        break  # nobody to serve, nobody can come in yet, or nobody comes to a booth: the bus
                    self.wait(2.0)
                    idle += 2.0
                    sim.dump()
            self.trace("bus", sim.dump())
            if len(self.bought) < len(self.order) and not self.take_the_bus():
                break


def run(a, videos):
    park = json.load(open(os.path.join(a.assets, "park.json")))
    sim = Sim(a.sim, a.seed, tempfile.mkdtemp(prefix="parkline-balance-"), a.assets)
    p = Player(sim, park, videos, not a.no_ranks)
    p.tracing = a.trace
    p.play(a.minutes)
    d = sim.dump()
    sim.close()
    prices = {s: d["spots"][s]["price"] for s in p.order}
    order = [park["progression"]["tutorial"]["firstSwing"], park["progression"]["tutorial"]["entry"]] + park["progression"]["tutorial"]["buildOrder"]
    return {"videos": videos, "firstVisitor": p.first_visitor, "routes": p.routes, "stuck": p.stuck, "ranks": [t / 60 for t in p.ranks], "minutes": d["time"] / 60, "wallet": d["wallet"],
            "bought": {s: p.bought[s] / 60 for s in p.bought}, "prices": prices, "order": order}


def report(r):
    print("%s: %d routes, %.1f minutes, wallet %d" % ("always watches" if r["videos"] else "never watches",
                                                       r["routes"], r["minutes"], r["wallet"]))
    if r["stuck"]:
        print("  stopped: " + r["stuck"])
    if r["firstVisitor"] is not None:
        print("  first visitor admitted at %.0f s" % r["firstVisitor"])
    print("  ranks claimed: %d%s" % (len(r["ranks"]), "".join(" %.1f" % t for t in r["ranks"])))
    last, gap = 0.0, 0.0
    for s in r["order"]:
        if s in r["bought"]:
            t = r["bought"][s]
            print("  %-18s price %6d  bought at %5.1f min  (%4.1f after the previous)" %
                  (s, r["prices"][s], t, t - last))
            gap = max(gap, t - last)
            last = t
        else:
            print("  %-18s price %6d  not bought" % (s, r["prices"][s]))
    print("  longest gap %.1f min, last purchase at %.1f min" % (gap, last))


def svg(runs, path):
    """Minutes (x) against purchases so far (y), one step line per player; standard library only."""
    w, h, left, right, top, bottom = 760, 440, 60, 200, 30, 50
    tmax = max(max(r["bought"].values(), default=1) for r in runs)
    tmax = max(10, math.ceil(tmax / 10) * 10)
    n = len(runs[0]["order"])
    x = lambda t: left + (w - left - right) * t / tmax
    y = lambda i: h - bottom - (h - top - bottom) * i / n
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" '
           'font-size="11">' % (w, h), '<rect width="100%" height="100%" fill="white"/>']
    for t in range(0, tmax + 1, 10):
        out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ddd"/>' % (x(t), top, x(t), h - bottom))
        out.append('<text x="%.1f" y="%d" text-anchor="middle">%d</text>' % (x(t), h - bottom + 15, t))
    for i in range(0, n + 1, 2):
        out.append('<text x="%d" y="%.1f" text-anchor="end">%d</text>' % (left - 6, y(i) + 4, i))
    out.append('<text x="%.1f" y="%d" text-anchor="middle">minutes of play</text>' % (x(tmax / 2), h - 12))
    out.append('<text x="14" y="%.1f" transform="rotate(-90 14 %.1f)" text-anchor="middle">purchases</text>' %
               (y(n / 2), y(n / 2)))
    out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#c33" stroke-dasharray="4 3"/>' %
               (x(90), top, x(90), h - bottom))
    colours = {False: "#1f5fa8", True: "#e08a00"}
    for r in runs:
        ts = sorted(r["bought"].values())
        pts = ["%.1f,%.1f" % (x(0), y(0))]
        for i, t in enumerate(ts):
            pts += ["%.1f,%.1f" % (x(t), y(i)), "%.1f,%.1f" % (x(t), y(i + 1))]
        c = colours[r["videos"]]
        out.append('<polyline fill="none" stroke="%s" stroke-width="2" points="%s"/>' % (c, " ".join(pts)))
        for i, t in enumerate(ts):
            out.append('<circle cx="%.1f" cy="%.1f" r="2.5" fill="%s"/>' % (x(t), y(i + 1), c))
    if runs:
        for i, s in enumerate(runs[0]["order"]):
            out.append('<text x="%d" y="%.1f" fill="#555">%d %s</text>' % (w - right + 10, y(i + 1) + 4, i + 1,
                                                                         s.replace("Spot_", "")))
    for k, r in enumerate(runs):
        c = colours[r["videos"]]
        label = "always watches videos" if r["videos"] else "never watches videos"
        out.append('<rect x="%d" y="%d" width="12" height="3" fill="%s"/>' % (left + 10, top + 8 + 16 * k, c))
        out.append('<text x="%d" y="%d">%s</text>' % (left + 28, top + 13 + 16 * k, label))
    out.append('</svg>')
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--sim", default=os.path.join(here, "..", "build", "release", "parkline-sim"))
    ap.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--minutes", type=float, default=100.0)
    ap.add_argument("--videos", action="store_true", help="the player who always watches videos")
    ap.add_argument("--no-ranks", action="store_true", help="leave the rank button alone (no upgrades)")
    ap.add_argument("--trace", action="store_true", help="a line as each route and park session starts")
    ap.add_argument("--compare", action="store_true", help="both players, one after the other")
    ap.add_argument("--svg", help="write the purchases of the players run as a picture")
    a = ap.parse_args()
    runs = [run(a, False), run(a, True)] if a.compare else [run(a, a.videos)]
    for r in runs:
        report(r)
    if a.svg:
        svg(runs, a.svg)


if __name__ == "__main__":
    main()

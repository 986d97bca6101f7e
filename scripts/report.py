#!/usr/bin/env python3
"""Reads the analytics files of one or more data dirs and writes one HTML page with pictures.

    scripts/report.py DATA_DIR [DATA_DIR ...] -o report.html

Each data dir is one player (one installation). The page shows:
  - the tutorial funnel: how many players reached each step and how long the step took them;
  - minutes of play to each purchase (rides, areas, waiting lines, hired helpers);
  - videos offered (a reward granted or a failed show) against watched (a reward granted), per placement;
  - routes driven: routes started against completed, per route.

Play time is counted across sessions: a session is the run of one world (the "session" field of every line),
and a session's lines are placed after the play time of the sessions before it (each session's last "t").
Lines that do not parse as a JSON object (a torn last line after a kill) are skipped. Rotated files
(<name>.1) are read before the current ones. Python 3 standard library only; the pictures are inline SVG.
"""

import argparse
import html
import json
import os
import statistics
import sys

STREAMS = ("progress.jsonl", "events.jsonl", "attribution.jsonl")

# The tutorial's steps in their order.
TUTORIAL_STEPS = (
    "DrivingBus", "PickingCash", "UnlockFirstSwing", "UnlockEntry", "StandOnEntry", "GotoBusArea",
    "Completed", "LookAtTipDropped", "UnlockPoint", "HighlightFirstCustomer", "ServeTheCustomer", "Wait",
)
PURCHASE_PREFIXES = ("SwingUnlocked", "AreaUnlocker", "WaitingLineUnlocked", "Upgraded")

COLORS = {"a": "#3f8fd2", "b": "#f2b632", "c": "#5aa469", "ink": "#222", "grid": "#ddd"}


def read_lines(path):
    """The whole, parseable JSON objects of one file; a torn or damaged line is skipped."""
    out = []
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return out
    for raw in data.split(b"\n")[:-1]:  # the piece after the last newline is torn (or empty)
        try:
            obj = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError):
            continue
        if isinstance(obj, dict):
            out.append(obj)
    return out


def read_player(data_dir):
    """Every record of a data dir, each with "play" = seconds of play since the installation."""
    folder = os.path.join(data_dir, "analytics")
    records = []
    for name in STREAMS:
        for path in (os.path.join(folder, name + ".1"), os.path.join(folder, name)):
            records.extend(read_lines(path))
    records = [r for r in records if isinstance(r.get("session"), int) and isinstance(r.get("t"), (int, float))]
    length = {}
    for r in records:
        length[r["session"]] = max(length.get(r["session"], 0.0), float(r["t"]))
    offset, start = 0.0, {}
    for session in sorted(length):
        start[session] = offset
        offset += length[session]
    for r in records:
        r["play"] = start[r["session"]] + float(r["t"])
    records.sort(key=lambda r: r["play"])
    return {"dir": data_dir, "records": records, "sessions": len(length), "played": offset}


def progression(player, status=None):
    for r in player["records"]:
        if r.get("type") == "progression" and isinstance(r.get("name"), str):
            if status is None or r.get("status") == status:
                yield r


# ---------------------------------------------------------------------------------------------------------
# The figures
# ---------------------------------------------------------------------------------------------------------

def tutorial_funnel(players):
    reached = {}
    for p in players:
        for r in progression(p, "Complete"):
            name = r["name"]
            if name.startswith("TutorialState"):
                step = name[len("TutorialState"):]
                reached.setdefault(p["dir"], {}).setdefault(step, r["play"])
    rows = []
    for i, step in enumerate(TUTORIAL_STEPS):
        times = [steps[step] for steps in reached.values() if step in steps]
        took = []
        for steps in reached.values():
            if step in steps:
                before = [steps[s] for s in TUTORIAL_STEPS[:i] if s in steps]
                took.append(steps[step] - (max(before) if before else 0.0))
        rows.append({"step": step, "players": len(times),
                     "minutes": statistics.median(took) / 60.0 if took else None})
    return rows


def purchases(players):
    first = {}
    for p in players:
        for r in progression(p, "Complete"):
            if r["name"].startswith(PURCHASE_PREFIXES):
                first.setdefault(r["name"], []).append(r["play"] / 60.0)
    rows = [{"name": n, "minutes": statistics.median(v), "players": len(v)} for n, v in first.items()]
    rows.sort(key=lambda row: row["minutes"])
    return rows


def videos(players):
    counts = {}
    for p in players:
        for r in p["records"]:
            if r.get("type") != "ad":
                continue
            action, placement = r.get("action"), str(r.get("placement", ""))
            if action == "RewardReceived":
                row = counts.setdefault(placement.replace("RewardReceived-", ""), [0, 0])
                row[0] += 1
                row[1] += 1
            elif action == "FailedShow":
                counts.setdefault("(no video to show)", [0, 0])[0] += 1
    return [{"name": n, "offered": v[0], "watched": v[1]} for n, v in sorted(counts.items())]


def routes(players):
    counts = {}
    for p in players:
        for r in progression(p):
            name = r["name"]
            if name.startswith("Level") and name[5:].isdigit():
                row = counts.setdefault(int(name[5:]), [0, 0])
                row[0 if r.get("status") == "Start" else 1] += 1
    return [{"name": "Route %d" % n, "started": v[0], "completed": v[1]} for n, v in sorted(counts.items())]


# ---------------------------------------------------------------------------------------------------------
# Pictures (inline SVG)
# ---------------------------------------------------------------------------------------------------------

def esc(text):
    return html.escape(str(text), quote=True)


def bars(rows, label, series, unit="", width=720):
    """Horizontal bars, one group per row; series = [(key, legend, colour)]."""
    if not rows:
        return '<p class="none">No data in these files.</p>'
    bar_h, gap, left, right = 16, 10, 230, 70
    group_h = bar_h * len(series) + gap
    top = 28
    height = top + group_h * len(rows) + 10
    peak = max([row[k] or 0 for row in rows for k, _, _ in series] + [1e-9])
    scale = (width - left - right) / peak
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" role="img">' % (width, height)]
    x = left
    for key, legend, colour in series:  # the legend
        out.append('<rect x="%d" y="6" width="12" height="12" fill="%s"/>' % (x, colour))
        out.append('<text x="%d" y="16" font-size="12">%s</text>' % (x + 16, esc(legend)))
        x += 24 + 8 * len(legend)
    for i, row in enumerate(rows):
        y = top + i * group_h
        out.append('<text x="%d" y="%d" font-size="12" text-anchor="end">%s</text>'
                   % (left - 8, y + bar_h * len(series) / 2 + 4, esc(row[label])))
        for j, (key, _, colour) in enumerate(series):
            value = row[key]
            by = y + j * bar_h
            if value is None:
                out.append('<text x="%d" y="%d" font-size="11" fill="#888">not reached</text>' % (left + 4, by + 12))
                continue
            w = max(1.0, value * scale)
            out.append('<rect x="%d" y="%d" width="%.1f" height="%d" fill="%s"/>' % (left, by, w, bar_h - 2, colour))
            text = ("%.1f" % value) if isinstance(value, float) else str(value)
            out.append('<text x="%.1f" y="%d" font-size="11">%s%s</text>' % (left + w + 4, by + 12, text, unit))
    out.append("</svg>")
    return "\n".join(out)


def page(players):
    funnel = tutorial_funnel(players)
    played = sum(p["played"] for p in players) / 60.0
    sessions = sum(p["sessions"] for p in players)
    sections = [
        ("Tutorial funnel", "Players who reached each step, and the median minutes the step took.",
         bars(funnel if any(r["players"] for r in funnel) else [], "step",
              [("players", "players", COLORS["a"]), ("minutes", "minutes", COLORS["b"])])),
        ("Minutes to each purchase", "Median minutes of play (across sessions) to the first purchase of each item.",
         bars(purchases(players), "name", [("minutes", "minutes", COLORS["a"])], " min")),
        ("Videos offered and watched", "Offered: a reward granted or no video to show; watched: a reward granted.",
         bars(videos(players), "name", [("offered", "offered", COLORS["b"]), ("watched", "watched", COLORS["c"])])),
        ("Routes driven", "Routes started and completed.",
         bars(routes(players), "name", [("started", "started", COLORS["a"]), ("completed", "completed", COLORS["c"])])),
        ("Passengers lost", "The game's events do not carry passengers lost on a route; nothing to show yet.",
         '<p class="none">Not reported by the events.</p>'),
    ]
    body = ['<h1>Parkline play report</h1>',
            '<p class="meta">%d player(s), %d session(s), %.1f minutes of play.</p>' % (len(players), sessions, played)]
    for title, note, picture in sections:
        body.append('<section><h2>%s</h2><p class="note">%s</p>%s</section>' % (esc(title), esc(note), picture))
    style = ("body{font-family:sans-serif;color:#222;margin:24px;max-width:780px}"
             "h1{font-size:22px}h2{font-size:17px;margin-bottom:2px}.note,.meta{color:#555;font-size:13px}"
             ".none{color:#888;font-style:italic}section{margin-bottom:18px}")
    return ('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Parkline play report</title>'
            '<style>%s</style></head><body>\n%s\n</body></html>\n' % (style, "\n".join(body)))


def main(argv):
    parser = argparse.ArgumentParser(description="One HTML page from the analytics files of data dirs.")
    parser.add_argument("data_dirs", nargs="+", help="data dirs (each one player)")
    parser.add_argument("-o", "--output", default="report.html", help="the page to write")
    args = parser.parse_args(argv)
    players = []
    for d in args.data_dirs:
        if not os.path.isdir(os.path.join(d, "analytics")):
            print("report.py: %s: no analytics folder" % d, file=sys.stderr)
            return 2
        players.append(read_player(d))
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page(players))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

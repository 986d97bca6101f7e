#!/usr/bin/env python3
"""The play report on the files of a scripted session: the simulator plays tests/services/report_session.script
(two routes driven, the carousel bought, a helper hired by two videos, a failed video, the rating, a lost and
regained network, a kill and a second session) into a fresh data dir; scripts/report.py turns its analytics
files into one page, which must show each figure with this session's numbers."""

import json
import os
import re
import subprocess
import sys
import tempfile

sim, source = sys.argv[1], sys.argv[2]
script = os.path.join(source, "tests", "services", "report_session.script")
report = os.path.join(source, "scripts", "report.py")


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


with tempfile.TemporaryDirectory(prefix="parkline-report-") as data:
    run = subprocess.run([sim, "--data-dir", data, "--script", script], capture_output=True, text=True)
    if run.returncode != 0:
        fail("the session did not run: " + run.stderr)
    # The game's own callers reached the files: each service's lines as the session raised them.
    def lines(name):
        with open(os.path.join(data, "analytics", name)) as f:
            return [json.loads(l) for l in f if l.strip()]
    named = [l["name"] for l in lines("events.jsonl") if l["type"] == "event"]
    expected = ["Internet_Connected_at_Start", "Complete_Level_1", "SwingUnlockedMerryGoRound",
                "UpgradedHire_CarouselHelper", "Start_Level_2", "Complete_Level_2", "RateUs_Stars_5",
                "RateUs_Panel_Opened", "FailedShow_RewardedVideo_scripted_Rewarded_Failed",
                "Internet_Not_Connected_InGame", "Internet_Connected_Retry", "Internet_Connected_at_Start"]
    if named != expected:  # "Start_Level_1" falls in the first frame, before the service is ready
        fail("named events: %s" % named)
    progress = [(l.get("status") or l.get("action"), l.get("name") or l.get("placement"))
                for l in lines("progress.jsonl")]
    for entry in [("Start", "Level1"), ("Complete", "Level1"), ("Complete", "SwingUnlockedMerryGoRound"),
                  ("RewardReceived", "RewardReceived-GetHelper"), ("Complete", "UpgradedHire_CarouselHelper"),
                  ("Start", "Level2"), ("Complete", "Level2"), ("FailedShow", "RewardedFailed")]:
        if entry not in progress:
            fail("progress file lacks %s: %s" % (entry, progress))

    # A kill mid-line leaves a torn last line; the report skips it.
    with open(os.path.join(data, "analytics", "progress.jsonl"), "a") as f:
        f.write('{"session":1,"t":3,"type":"progression","status":"Comp')
    out = os.path.join(data, "report.html")
    run = subprocess.run([sys.executable, report, data, "-o", out], capture_output=True, text=True)
    if run.returncode != 0:
        fail("report.py failed: " + run.stderr)
    page = open(out, encoding="utf-8").read()

    for title in ("Tutorial funnel", "Minutes to each purchase", "Videos offered and watched", "Routes driven",
                  "Passengers lost"):
        if title not in page:
            fail("no section " + title)
    if page.count("<svg") < 3:
        fail("expected a picture per figure with data")
    if "2 session(s)" not in page:
        fail("expected the two sessions of the script (a restart in between)")
    # The carousel bought before the helper, both within the first session's play.
    m = re.search(r"SwingUnlockedMerryGoRound</text>.*?>([0-9.]+) min<", page, re.S)
    h = re.search(r"UpgradedHire_CarouselHelper</text>.*?>([0-9.]+) min<", page, re.S)
    if not m or not h or not float(m.group(1)) <= float(h.group(1)) < 3.0:
        fail("minutes to the purchases: carousel %s, helper %s" % (m and m.group(1), h and h.group(1)))
    # Two helper videos offered and watched; one request with no video.
    if not re.search(r"GetHelper</text>.*?>2<.*?>2<", page, re.S):
        fail("expected 2 helper videos offered and 2 watched")
    if not re.search(r"\(no video to show\)</text>.*?>1<.*?>0<", page, re.S):
        fail("expected one failed show")
    for route in ("Route 1", "Route 2"):
        if not re.search(re.escape(route) + r"</text>.*?>1<.*?>1<", page, re.S):
            fail(route + ": expected started 1, completed 1")
    print("ok")

#!/usr/bin/env python3
"""No frame writes an analytics file: the simulator plays the report session under strace, and every open,
write and rename of a file in the data dir's analytics folder must come from a thread other than the main
one, which runs the frames. Prints the figures of the trace. Skips (exit 77) where strace cannot trace."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

sim, source = sys.argv[1], sys.argv[2]
script = os.path.join(source, "tests", "services", "report_session.script")
if not shutil.which("strace"):
    print("SKIP: strace is not installed (scripts/setup.sh installs it)")
    sys.exit(77)

with tempfile.TemporaryDirectory(prefix="parkline-strace-") as data:
    trace = os.path.join(data, "trace.txt")
    run = subprocess.run(["strace", "-f", "-y", "-qq", "-o", trace, "-e", "trace=openat,write,pwrite64,rename,renameat",
                          sim, "--data-dir", data, "--script", script], capture_output=True, text=True)
    if run.returncode != 0 and "ptrace" in run.stderr:
        print("SKIP: cannot trace here: " + run.stderr.strip())
        sys.exit(77)
    if run.returncode != 0:
        print("FAIL: the session did not run: " + run.stderr)
        sys.exit(1)
    lines = open(trace, encoding="utf-8", errors="replace").read().splitlines()
    main = lines[0].split()[0]
    folder = os.path.join(data, "analytics")
    on_main, off_main, files = [], 0, set()
    for line in lines:
        if folder not in line:
            continue
        pid = line.split()[0]
        m = re.search(re.escape(folder) + r"/([^>\"]+)", line)
        if m:
            files.add(m.group(1))
        if pid == main:
            on_main.append(line)
        else:
            off_main += 1
    if on_main:
        print("FAIL: the main thread touched the analytics files:\n" + "\n".join(on_main[:10]))
        sys.exit(1)
    if off_main == 0 or "events.jsonl" not in files or "progress.jsonl" not in files:
        print("FAIL: the trace shows no analytics writes at all (%d; files %s)" % (off_main, sorted(files)))
        sys.exit(1)
    sizes = {f: os.path.getsize(os.path.join(folder, f)) for f in sorted(os.listdir(folder))}
    print("ok: %d analytics calls, all off the main thread; files %s" % (off_main, sizes))

#!/usr/bin/env bash
# The page's frame rate in headless Chromium at 540x960 with the browser pinned to two cores (as a
# phone's two big cores), at each render scale asked (default: 1, then auto). Build the page first
# (scripts/web/build.sh) and install the test's packages (scripts/web/setup.sh --test).
#   scripts/web/fps.sh [SECONDS] [SCALE ...]     e.g. scripts/web/fps.sh 10 1 0.7 auto
set -euo pipefail
cd "$(dirname "$0")/../../web/test"
cores=${PARKLINE_CORES:-0,1}
uptime
exec taskset -c "$cores" node fps.mjs "$@"

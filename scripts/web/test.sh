#!/usr/bin/env bash
# The web build's tests (the web step of .ci/run): installs what is missing (scripts/web/setup.sh --test),
# builds the page and the simulator for the web and the native simulator, then runs web/test with node's
# test runner: the web simulator's dumps against the native one's, and the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web/setup.sh --test
jobs=${PARKLINE_JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target parkline-sim
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
cd web/test
exec node --test --test-concurrency=1 sim.test.mjs page.test.mjs

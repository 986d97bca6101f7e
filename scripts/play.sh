#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/parkline "$@"
fi
# No display to open a window on: drive the bus headless for a few seconds and print the game's state.
echo "play.sh: no display (DISPLAY is not set); running the game in the simulator instead" >&2
printf 'wait 0.5\nhold on\nwait 5\nhold off\nwait 1\ndump\n' | exec build/release/parkline-sim "$@"

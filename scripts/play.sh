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
# No display to open a window on: walk the park headless for a few seconds and print its state.
echo "play.sh: no display (DISPLAY is not set); running the park in the simulator instead" >&2
printf 'joystick 0 1\nwait 2\njoystick off\nwait 2\ndump\n' | exec build/release/parkline-sim "$@"

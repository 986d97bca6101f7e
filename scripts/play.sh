#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/parkline ]; then
  exec build/release/parkline "$@"
fi
# Until the window exists: run the park headless for a while and print its state.
printf 'step 600\ndump\n' | exec build/release/parkline-sim "$@"

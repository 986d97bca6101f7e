#!/usr/bin/env bash
# Builds the web version into build/web: parkline.html (+ .js, .wasm, .data), the page, and
# parkline-sim.js (+ .wasm), the simulator for node. Installs what is missing first (scripts/web/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/web/setup.sh
jobs=${PARKLINE_JOBS:-$(nproc)}
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
echo "web build: the page in build/web (serve it with scripts/web/serve.sh):"
for f in parkline.html parkline.js parkline.wasm parkline.data parkline-sim.js parkline-sim.wasm; do
  printf '  %-18s %8d bytes, %8d gzipped\n' "$f" "$(stat -c %s "build/web/$f")" "$(gzip -9c "build/web/$f" | wc -c)"
done

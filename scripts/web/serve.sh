#!/usr/bin/env bash
# Serves build/web on http://localhost:PORT/parkline.html (default 8080). Any static file server will do:
# the page needs only that .wasm is sent as application/wasm, which python3's server does.
set -euo pipefail
cd "$(dirname "$0")/../../build/web"
port=${1:-8080}
echo "Parkline: http://localhost:$port/parkline.html (Ctrl-C stops)"
exec python3 -m http.server "$port" --bind "${BIND:-127.0.0.1}"

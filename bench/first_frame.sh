#!/bin/bash
# Start-up of the window: milliseconds from launch to the first frame on screen, over a few runs.
#   bench/first_frame.sh [RUNS] [-- parkline flags]    (needs xvfb-run and a C compiler)
# The window itself is unchanged: a small library preloaded into it notes the time of its first swap.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
shift || true
[ "${1:-}" = "--" ] && shift
exe="$root/build/release/parkline"
[ -x "$exe" ] || { echo "first_frame.sh: build the release preset first ($exe is missing)" >&2; exit 2; }
shim=$(mktemp -d)/first_frame_shim.so
cc -O2 -shared -fPIC "$root/bench/first_frame_shim.c" -o "$shim" -ldl
xvfb-run -a -s "-screen 0 540x960x24" bash -c '
  for i in $(seq '"$runs"'); do
    FIRST_FRAME_T0=$(date +%s%N | awk "{ printf \"%.3f\", \$1 / 1e6 }") LD_PRELOAD='"$shim"' \
      "'"$exe"'" --frames 1 "$@" 2>&1 | grep "^first frame" || true
  done' _ "$@"
rm -rf "$(dirname "$shim")"

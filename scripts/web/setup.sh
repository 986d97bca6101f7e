#!/usr/bin/env bash
# Installs what the web build needs and builds its dependency cache (scripts/web/deps.sh); with --test also
# what the web tests need (puppeteer-core from web/test/package-lock.json; it never downloads a browser:
# the tests drive the installed chromium). Safe to run again: packages already there and a cache already
# built are left as they are. Runs apt-get as root, or through sudo when started as a user.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

with_tests=0
for arg in "$@"; do
  case "$arg" in
    --test) with_tests=1 ;;
    *) echo "scripts/web/setup.sh: unknown argument '$arg' (expected --test)" >&2; exit 2 ;;
  esac
done

bash "$repo/scripts/setup.sh"  # the native build's packages: the header-only libraries come from there

# emscripten (with Debian's clang, lld, binaryen and node-acorn), dpkg-dev to unpack source packages, tcl
# for SQLite's amalgamation; chromium for the tests.
packages=(emscripten dpkg-dev tcl xz-utils ca-certificates)
if [ "$with_tests" -eq 1 ]; then
  packages+=(chromium)
  # The machine's own Node.js comes with npm; Debian's npm would replace that Node.js with an older one.
  command -v npm >/dev/null || {
    echo "scripts/web/setup.sh: npm not found (the web tests need Node.js >= 18 with npm)" >&2
    exit 1
  }
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash "$here/deps.sh"

if [ "$with_tests" -eq 1 ]; then
  # npm ci again only when the lock file changed since the last install.
  test_dir="$repo/web/test"
  stamp="$test_dir/node_modules/.parkline-lock"
  if ! cmp -s "$test_dir/package-lock.json" "$stamp" 2>/dev/null; then
    (cd "$test_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    cp "$test_dir/package-lock.json" "$stamp"
  fi
fi

#!/usr/bin/env bash
# Installs every Debian package Parkline needs to build, test and run. Safe to run again: it only asks
# apt-get for what is missing. Runs apt-get as root, or through sudo when started as a user.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev nlohmann-json3-dev libglm-dev libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  clang-format dpkg-dev
  libsdl2-dev libgl-dev libgles-dev libegl-dev libpng-dev libfreetype-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri mesa-utils
  strace python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"

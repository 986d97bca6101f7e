#!/usr/bin/env bash
# Builds the libraries of the web build into a cache outside the repository, once:
#   SQLite, FreeType and SDL2 from Debian's source packages (with Debian's patches), compiled by emcc;
#   nlohmann-json, GLM, spdlog, fmt and the GL prototypes as links to the headers of the installed -dev
#   packages (they are header-only).
# The cache folder is keyed by the emscripten version and this script's hash, so a changed recipe or
# compiler builds a new one; a second run with the same key does nothing. Needs what scripts/web/setup.sh
# installs. The machine's apt sources are left alone: the deb-src lines live in a temporary folder.
#
#   scripts/web/deps.sh            build the cache if it is missing; print its folder
#   PARKLINE_WEB_CACHE=DIR         cache root (default ${XDG_CACHE_HOME:-$HOME/.cache}/parkline-web)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

# The source packages, pinned: the versions Debian 12 ships, so the web build uses the same library code as
# the native one.
sqlite_version=3.40.1-2+deb12u2
freetype_version=2.12.1+dfsg-5+deb12u4
sdl2_version=2.26.5+dfsg-1

em_version=$(cat "$(em-config EMSCRIPTEN_ROOT)/emscripten-version.txt")
recipe=$(sha256sum "$here/deps.sh" | cut -c1-12)
root=${PARKLINE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/parkline-web}
prefix="$root/deps-em$em_version-$recipe"
if [ -f "$prefix/.complete" ]; then
  echo "web deps: up to date in $prefix"
  exit 0
fi

jobs=${PARKLINE_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8
export NODE_PATH=/usr/share/nodejs
toolchain="$repo/cmake/web-toolchain.cmake"
work=$(mktemp -d "${TMPDIR:-/tmp}/parkline-web-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Built in place: the pkg-config and CMake files name the folder. A run cut short leaves no .complete mark,
# and the next run starts that folder again.
stage="$prefix"
rm -rf "$stage"
mkdir -p "$stage/include" "$stage/lib/pkgconfig" "$stage/lib/cmake"
echo "web deps: building into $prefix (work in $work, -j $jobs)"

# --- sources: apt-get source against a sources list of our own --------------------------------------------
apt_dir="$work/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$work/src"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"$apt_dir/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm-updates main
deb-src [signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
EOF
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" -qq update
(cd "$work/src" && apt-get "${apt_opts[@]}" -qq source \
  "sqlite3=$sqlite_version" "freetype=$freetype_version" "libsdl2=$sdl2_version" >"$work/source.log" 2>&1) || {
  cat "$work/source.log" >&2
  echo "web deps: apt-get source failed (see above)" >&2
  exit 1
}
src_dir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1" | head -1; }

# --- SQLite: the amalgamation is generated natively (tclsh), then compiled by emcc ----------------------
# With its write-ahead log (the prefs store insists on WAL) and without threads: the page has one thread.
sqlite_src=$(src_dir 'sqlite3-*')
(cd "$sqlite_src" && ./configure --disable-tcl --disable-readline >"$work/sqlite-configure.log" 2>&1 &&
  make -j "$jobs" sqlite3.c >"$work/sqlite-make.log" 2>&1) || {
  tail -20 "$work"/sqlite-*.log >&2
  exit 1
}
emcc -O2 -c "$sqlite_src/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_USE_URI=1 -DSQLITE_SECURE_DELETE -DSQLITE_MAX_DEFAULT_PAGE_SIZE=32768
emar rcs "$stage/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$sqlite_src/sqlite3.h" "$sqlite_src/sqlite3ext.h" "$stage/include/"
cat >"$stage/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: SQLite
Description: SQL database engine (web build)
Version: ${sqlite_version%%-*}
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF

# --- FreeType and SDL2: their own CMake builds with the web toolchain ---------------------------------
cmake_dep() {  # name source-dir cmake-args...
  local name=$1 dir=$2
  shift 2
  cmake -S "$dir" -B "$work/build-$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" "$@" >"$work/$name-configure.log" 2>&1 ||
    {
      tail -30 "$work/$name-configure.log" >&2
      exit 1
    }
  cmake --build "$work/build-$name" -j "$jobs" >"$work/$name-build.log" 2>&1 || {
    tail -30 "$work/$name-build.log" >&2
    exit 1
  }
  cmake --install "$work/build-$name" >/dev/null
}
cmake_dep freetype "$(src_dir 'freetype-*')" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep sdl2 "$(src_dir 'libsdl2-*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON

# --- header-only libraries: links to the installed headers, with small CMake package files -----------
for dir in nlohmann glm spdlog fmt; do
  [ -d "/usr/include/$dir" ] || {
    echo "web deps: /usr/include/$dir is missing (run scripts/setup.sh)" >&2
    exit 1
  }
  ln -s "/usr/include/$dir" "$stage/include/$dir"
done
mkdir -p "$stage/include/GL"
ln -s /usr/include/GL/glcorearb.h "$stage/include/GL/glcorearb.h"
header_package() {  # package debian-package target definitions...
  local package=$1 deb=$2 target=$3 version defs
  shift 3
  defs=$(IFS=';' && echo "$*")
  version=$(dpkg-query -W -f='${Version}' "$deb")
  version=${version#*:}
  version=${version%%[+-]*}
  mkdir -p "$stage/lib/cmake/$package"
  cat >"$stage/lib/cmake/$package/${package}ConfigVersion.cmake" <<EOF
set(PACKAGE_VERSION "$version")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION OR
   (PACKAGE_FIND_VERSION_MAJOR AND NOT PACKAGE_FIND_VERSION_MAJOR STREQUAL "${version%%.*}"))
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()
EOF
  cat >"$stage/lib/cmake/$package/${package}Config.cmake" <<EOF
# Header-only, from the installed Debian headers (web dependency cache).
if(NOT TARGET $target)
  add_library($target INTERFACE IMPORTED)
  set_target_properties($target PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include"
                                           INTERFACE_COMPILE_DEFINITIONS "$defs")
endif()
EOF
}
header_package nlohmann_json nlohmann-json3-dev nlohmann_json::nlohmann_json
header_package glm libglm-dev glm::glm
header_package spdlog libspdlog-dev spdlog::spdlog SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY

touch "$prefix/.complete"
echo "web deps: ready in $prefix"

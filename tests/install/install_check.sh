#!/usr/bin/env bash
# The installed game runs from its prefix, wherever the prefix is moved, without the source tree: install,
# move the prefix, play a second in the simulator and check the programs hold no build-time path to the
# shipped content. Then pack the Debian package and check it holds the programs, the content and the font.
# Usage: install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/parkline-install-XXXXXX")
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
mv "$work/prefix" "$work/moved"
sim="$work/moved/bin/parkline-sim"

out=$(printf 'joystick 0 1\nwait 1\ndump\n' | "$sim" --data-dir "$work/data")
case "$out" in
  *'"wallet":50'*) ;;
  *) echo "install_check: the installed simulator did not play the park: ${out:0:200}" >&2; exit 1 ;;
esac

# Another content folder through --assets; a missing one is named.
cp -r "$work/moved/share/parkline/assets" "$work/other-assets"
printf 'dump\n' | "$sim" --data-dir "$work/data2" --assets "$work/other-assets" >/dev/null
if printf 'dump\n' | "$sim" --assets "$work/none" >/dev/null 2>"$work/err"; then
  echo "install_check: --assets with a missing folder was accepted" >&2; exit 1
fi
grep -q -- "--assets" "$work/err"

# Where the system lets us, once more with the source tree hidden (an empty folder mounted over it in a
# mount namespace of our own): what the installed game reads must all be in its prefix.
if unshare -rm true 2>/dev/null; then
  hidden=$(printf 'joystick 0 1\nwait 1\ndump\n' |
    unshare -rm sh -c 'mount -t tmpfs none "$1" && shift && exec "$@"' sh "$src" \
      "$sim" --data-dir "$work/data3")
  case "$hidden" in
    *'"frame":'*) ;;
    *) echo "install_check: with the source tree hidden the simulator did not play: ${hidden:0:200}" >&2; exit 1 ;;
  esac
fi

for program in "$work"/moved/bin/*; do
  if grep -q -F "$src/assets" "$program"; then
    echo "install_check: $program holds the source tree's content path $src/assets" >&2; exit 1
  fi
done

if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
  listing=$(dpkg-deb -c "$work"/deb/parkline_*.deb)
  for f in ./usr/bin/parkline-sim ./usr/share/parkline/assets/park.json; do
    grep -q -F "$f" <<<"$listing" || { echo "install_check: the package lacks $f" >&2; exit 1; }
  done
  if [ -x "$work/moved/bin/parkline" ]; then
    grep -q -F ./usr/share/parkline/fonts/DejaVuSans-Bold.ttf <<<"$listing" ||
      { echo "install_check: the package lacks the font" >&2; exit 1; }
  fi
fi
echo "install_check: ok"

#!/usr/bin/env bash
# Each probe builds in the library it names; a probe meant to fail must fail on the forbidden include, not
# on anything else. Usage: boundary_check.sh BUILD_DIR
set -euo pipefail
build=$1
expect() {  # expect ok|fail TARGET HEADER
  local want=$1 target=$2 header=$3 log
  if log=$(cmake --build "$build" --target "$target" 2>&1); then
    [ "$want" = ok ] || { echo "boundary_check: $target compiled, but $header must be out of its reach" >&2; exit 1; }
  else
    [ "$want" = fail ] || { echo "boundary_check: $target failed: $log" >&2; exit 1; }
    grep -q "$header: No such file" <<<"$log" || { echo "boundary_check: $target failed otherwise: $log" >&2; exit 1; }
  fi
}
expect ok boundary_park_includes_core core/presentation_links.h
expect fail boundary_park_includes_presentation presentation/audio_manager.h
expect fail boundary_platform_includes_core core/enums.h
expect fail boundary_visitors_includes_rides rides/swing_system_base.h
expect fail boundary_rides_includes_visitors visitors/customer_state_manager.h
if cmake --build "$build" --target help | grep -q boundary_frontend_includes_content; then
  expect fail boundary_frontend_includes_content content/park_builder.h
fi
echo "boundary_check: ok"

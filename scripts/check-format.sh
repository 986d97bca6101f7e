#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from what clang-format (.clang-format) makes of it.
# Fix with: git ls-files '*.cpp' '*.h' ':!third_party' | xargs clang-format -i (third_party/ is others' code, as it came)
set -euo pipefail
cd "$(dirname "$0")/.."
bad=$(git ls-files '*.cpp' '*.h' ':!third_party' | xargs clang-format --dry-run 2>&1 | grep -E '^[^ :]+\.(cpp|h):[0-9]+:[0-9]+: (warning|error)' |
      cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  echo "check-format: these files are not formatted (run clang-format -i on them):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "check-format: every C++ file is formatted"

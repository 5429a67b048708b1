#!/usr/bin/env bash
# Formats every C++ source of the project in place with the style in .clang-format.
#   scripts/format.sh          format everything
#   scripts/format.sh FILE...  format only these files
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "format: clang-format is not installed; install it with: sudo apt-get install clang-format" >&2
    exit 1
fi
if [ "$#" -gt 0 ]; then
    clang-format -i "$@"
else
    git ls-files '*.cpp' '*.h' | xargs clang-format -i
fi

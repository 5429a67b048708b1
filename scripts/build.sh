#!/usr/bin/env bash
# Configures and builds one build directory: scripts/build.sh DIR [cmake options...]
# Test and demo builds are unoptimised and without debug information, which halves the
# build time on two cores; scripts/bench.sh makes its own optimised build. Warnings are errors
# here (ZR3_WERROR), not in a plain cmake build.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DZR3_BENCH=OFF -DZR3_WERROR=ON "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" -j2

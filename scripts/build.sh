#!/usr/bin/env bash
# Configures and builds one build directory: scripts/build.sh DIR [cmake options...]
# Test and demo builds are unoptimised and without debug information, which halves the
# build time on two cores; scripts/bench.sh makes its own optimised build. Warnings are errors
# here (ZR3_WERROR), not in a plain cmake build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-options.sh
dir=${1:-build}
shift || true
build_options "$dir"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=ON -DZR3_BENCH=OFF -DZR3_WERROR=ON "${cmake_options[@]}" "$@" >/dev/null
cmake --build "$dir" -j2

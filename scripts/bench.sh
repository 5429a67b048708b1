#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench) and prints one table of the measured figures
# with their baselines, ratios and goals. Extra arguments go to Google Benchmark, for example
# --benchmark_min_time=0.05 for a quicker, noisier run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# -O2 rather than the default -O3 of Release: GCC 12 reports a false -Wrestrict in
# std::string concatenation at -O3, and warnings are errors.
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DZR3_WITH_QT=OFF -DZR3_BENCH=ON -DZR3_WERROR=ON >/dev/null
cmake --build build-bench -j2 --target zr3_bench
# Five repetitions; the table shows their medians. Not in random order: Debian's Google
# Benchmark then stops the run (a failed check in ComputeStats) when the repetitions of one
# benchmark ran different numbers of iterations.
if [ $# -eq 0 ]; then
  set -- --benchmark_repetitions=5
fi
./build-bench/bench/zr3_bench "$@"

#!/usr/bin/env bash
# Sets up, builds and runs every test: the programs of a normal build (GCC) with the benchmarks,
# the installed tree and the Debian package of that build; then every test under
# AddressSanitizer and UndefinedBehaviorSanitizer (a clang build, which also holds the fuzz
# targets; the windowed host on a real X server, Xvfb, among them), the network and profile tests
# under ThreadSanitizer (GCC),
# then each fuzz target briefly. At the end (also when a stage fails) it prints each stage's wall
# time and CPU time (user and system, of all its processes).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The first data race ends the test process, so that a report fails its test. No report is
# suppressed: the libraries these tests use without instrumentation (GoogleTest, SQLite,
# libstdc++) have given none.
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

timings=$(mktemp)
started=$(date +%s.%N)
background_pid=
beside_log=$(mktemp)
print_timings() {
  if [ -n "$background_pid" ]; then
    kill -- "-$background_pid" 2>/dev/null || true
  fi
  echo "Time of each stage (wall, CPU = user + system):"
  awk -v started="$started" -v ended="$(date +%s.%N)" \
    '{ printf "  %-12s %7.1f s  %7.1f s\n", $1, $2, $3 + $4; cpu += $3 + $4 }
    END { printf "  %-12s %7.1f s  %7.1f s\n", "total", ended - started, cpu }' "$timings"
  rm -f "$timings" "$beside_log"
}
trap print_timings EXIT
# stage NAME COMMAND...: runs COMMAND and notes its times under NAME.
stage() {
  local name=$1
  shift
  /usr/bin/time -q -f "$name %e %U %S" -a -o "$timings" "$@"
}
# stage_beside NAME COMMAND...: starts COMMAND as a stage in the background, at the lowest CPU
# priority, in a process group of its own, its output kept until end_stage_beside, which waits for
# it, shows its output and fails as it failed.
stage_beside() {
  local name=$1
  shift
  setsid nice -n 19 /usr/bin/time -q -f "$name %e %U %S" -a -o "$timings" "$@" >"$beside_log" 2>&1 &
  background_pid=$!
}
end_stage_beside() {
  local status=0
  wait "$background_pid" || status=$?
  background_pid=
  cat "$beside_log"
  return $status
}

# Most test processes wait on timers and sockets far more than they compute, so ctest runs twice
# as many at once as there are cores.
jobs=4

# The programs the install test runs, and the benchmarks (not run: scripts/bench.sh
# does), so that they keep compiling. The test programs are built and run once, under the
# sanitizers below, which check all that a plain run would and more; building and running them
# here as well took two of the test command's ten minutes.
stage build bash scripts/build.sh build -DZR3_BENCH=ON -DBUILD_TESTING=OFF

# One clang build serves the sanitizers and the fuzzers: every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and (last) the fuzz targets, whose code under test carries the
# fuzzers' coverage instrumentation here too. It is built while the install test runs; at the
# lowest priority, it takes only the time that leaves.
# A folder made by GCC, as this one was before, cannot be turned into clang's.
if [ -e build-asan/CMakeCache.txt ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang' build-asan/CMakeCache.txt; then
  rm -rf build-asan
fi
stage_beside asan-build bash scripts/build.sh build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZR3_SANITIZE=ON -DZR3_FUZZ=ON

stage install bash scripts/install-test.sh build

end_stage_beside
stage asan-ctest ctest --test-dir build-asan --output-on-failure --no-tests=error -j$jobs

# The tests whose code runs on several threads (profile jobs, simulators, loopback transports),
# under ThreadSanitizer: build-tsan holds only them with the plug-in and the zr3-host that some of
# them start (instrumented too); Qt is left out, so the cases that need the windowed host skip
# here (they run above).
# GCC's ThreadSanitizer cannot lay out its memory under the wider address randomisation of some
# kernels; where randomisation may be turned off for this stage, it is.
no_aslr=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  no_aslr=(setarch "$(uname -m)" -R)
fi
stage tsan-build "${no_aslr[@]}" bash scripts/build.sh build-tsan -DZR3_TSAN=ON -DZR3_WITH_QT=OFF
stage tsan-ctest "${no_aslr[@]}" ctest --test-dir build-tsan --output-on-failure --no-tests=error -j$jobs

# A few seconds of each fuzz target, from the sanitizer build.
stage fuzz bash scripts/fuzz.sh --smoke build-asan
echo "All tests passed, sanitizers and fuzz smoke runs included."

#!/usr/bin/env bash
# Sets up, builds and runs every test: once as a normal build, then the windowed host on a real
# X server (Xvfb), the installed tree and the Debian package (a Release build), once under
# AddressSanitizer and UndefinedBehaviorSanitizer, the network and profile tests under
# ThreadSanitizer, then runs each fuzz target briefly.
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

bash scripts/build.sh build
ctest --test-dir build --output-on-failure --no-tests=error -j2

bash scripts/window-test.sh build
bash scripts/install-test.sh

bash scripts/build.sh build-asan -DZR3_SANITIZE=ON
ctest --test-dir build-asan --output-on-failure --no-tests=error -j2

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
"${no_aslr[@]}" bash scripts/build.sh build-tsan -DZR3_TSAN=ON -DZR3_WITH_QT=OFF
"${no_aslr[@]}" ctest --test-dir build-tsan --output-on-failure --no-tests=error -j2

# A few seconds of each fuzz target, built with clang (about a minute on two cores).
bash scripts/fuzz.sh --smoke
echo "All tests passed, sanitizers and fuzz smoke runs included."

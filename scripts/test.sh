#!/usr/bin/env bash
# Sets up, builds and runs every test: once as a normal build, then the windowed host on a real
# X server (Xvfb), the installed tree and the Debian package (a Release build), once under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

bash scripts/build.sh build
ctest --test-dir build --output-on-failure --no-tests=error -j2

bash scripts/window-test.sh build
bash scripts/install-test.sh

bash scripts/build.sh build-asan -DZR3_SANITIZE=ON
ctest --test-dir build-asan --output-on-failure --no-tests=error -j2

# A few seconds of each fuzz target, built with clang (about a minute on two cores).
bash scripts/fuzz.sh --smoke
echo "All tests passed, sanitizers and fuzz smoke runs included."

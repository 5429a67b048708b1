#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 600), two at a time
# (one a core), keeping the corpus in build-fuzz/corpus/TARGET/ and any finding in
# build-fuzz/findings/TARGET/.
#   scripts/fuzz.sh [SECONDS [TARGET...]]   the named targets only, when given
#   scripts/fuzz.sh --smoke [DIR]    a few seconds each; from DIR, a clang build configured with
#                                    -DZR3_FUZZ=ON (the test command's sanitizer build), or else
#                                    from a Release build of its own (build-fuzz-smoke)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=600
dir=build-fuzz
build_type=RelWithDebInfo
configure=yes
if [ "${1:-}" = "--smoke" ]; then
  seconds=3
  dir=build-fuzz-smoke
  build_type=Release
  if [ -n "${2:-}" ]; then
    dir=$2
    configure=no
    grep -q '^ZR3_FUZZ:BOOL=ON$' "$dir/CMakeCache.txt" 2>/dev/null ||
      { echo "fuzz: $dir is not a build configured with -DZR3_FUZZ=ON" >&2; exit 2; }
  fi
  set -- --smoke
elif [ -n "${1:-}" ]; then
  seconds=$1
fi
shift || true
bash scripts/setup.sh
source scripts/build-options.sh

targets=(fuzz_script_parser fuzz_entry_reading fuzz_codec fuzz_page_write fuzz_node fuzz_lon_frame fuzz_lon_auth fuzz_registry_store)
if [ $# -gt 0 ]; then
  targets=("$@")
fi
if [ "$configure" = yes ]; then
  build_options "$dir"
  cmake -S . -B "$dir" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=$build_type \
    -DZR3_FUZZ=ON -DZR3_WITH_QT=OFF -DZR3_BENCH=OFF -DBUILD_TESTING=OFF -DZR3_WERROR=ON "${cmake_options[@]}" >/dev/null
fi
cmake --build "$dir" -j2 --target fuzz_targets >/dev/null

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# fuzz_one TARGET: runs it; its output goes to DIR/TARGET.log, and DIR/TARGET.failed marks a finding.
fuzz_one() {
  local target=$1
  local corpus=$dir/corpus/$target findings=$dir/findings/$target
  mkdir -p "$corpus" "$findings"
  rm -f "$dir/$target.failed"
  # Checked-in seeds (if any) are read alongside the corpus; new inputs go to the corpus only.
  local seeds=()
  if [ -d "fuzz/seeds/$target" ]; then
    seeds=("fuzz/seeds/$target")
  fi
  "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>"$dir/$target.log" ||
    touch "$dir/$target.failed"
}

at_once=2
for target in "${targets[@]}"; do
  echo "fuzz: $target for ${seconds}s"
  fuzz_one "$target" &
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do
    wait -n || true
  done
done
wait

failed=()
for target in "${targets[@]}"; do
  if [ -e "$dir/$target.failed" ]; then
    failed+=("$target")
    tail -40 "$dir/$target.log" >&2
  else
    grep -E "DONE" "$dir/$target.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]} (see $dir/findings/)" >&2
  exit 1
fi
echo "fuzz: no findings"

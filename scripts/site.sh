#!/usr/bin/env bash
# A building on loopback: starts ROOMS simulated room controllers (default 1000) in one zr3-node,
# makes a site plan of the devices discovery finds, commissions the site from it, saves one
# room's configuration as a profile and applies it to every room with JOBS jobs (default 32),
# then checks that every room matches. It prints how long each step took and the host's peak
# memory. Everything it keeps is in out/site/ and starts afresh each run.
#   bash scripts/site.sh [ROOMS] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
rooms=${1:-1000}
jobs=${2:-32}
first_ip=127.0.100.10 # the rooms wait there, unconfigured, and on in the next subnets
last_ip=127.0.120.254

step() { echo "site: $*"; }
fail() {
  echo "site: $*" >&2
  exit 1
}
# Runs a command with its output to a log, says how long it took and how much memory it took
# at most.
measured() {
  local what=$1 log=$2 start end
  shift 2
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o out/site/rss "$@" >"$log" || fail "$what failed; see $log."
  end=$(date +%s%N)
  step "$what: $(((end - start) / 1000000)) ms, peak memory $(cat out/site/rss) KiB"
}

bash scripts/setup.sh
rm -rf out/site && mkdir -p out/site
bash scripts/build.sh build >out/build.log 2>&1 || fail "the build failed; see out/build.log."
export ZR3_REGISTRY=$PWD/out/site/registry.db ZR3_NETWORK=$PWD/out/site/network.db
host=build/zr3-host
"$host" register build/ZR3_6a.so >/dev/null

build/zr3-node --ip "$first_ip" --count "$rooms" --latency 5 >out/site/zr3-node.log 2>&1 &
node_pid=$!
trap 'kill "$node_pid" 2>/dev/null || true; wait "$node_pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  [ "$(grep -c 'unconfigured$' out/site/zr3-node.log)" -ge "$rooms" ] && break
  kill -0 "$node_pid" 2>/dev/null || fail "zr3-node did not start: $(cat out/site/zr3-node.log)"
  sleep 0.1
done
step "$rooms simulated rooms from $first_ip on (5 ms each way)"

"$host" lon discover --registered --ip "$first_ip-$last_ip" --csv --seconds 3 |
  awk -F, 'NR == 1 { print "name,neuron_id" } NR > 1 { printf "room-%04d,%s\n", NR - 1, $1 }' >out/site/plan.csv
found=$(($(wc -l <out/site/plan.csv) - 1))
[ "$found" -eq "$rooms" ] || fail "discovery found $found of $rooms rooms."
step "discovery found all $rooms; the plan is out/site/plan.csv"

measured "commissioned the site from the plan with $jobs jobs" out/site/commission.log "$host" lon commission --plan out/site/plan.csv --jobs "$jobs"
"$host" profile save --node room-0001 out/site/room.json >/dev/null
measured "applied room-0001's configuration to every room with $jobs jobs" out/site/apply.log \
  "$host" profile apply out/site/room.json --all --jobs "$jobs"
"$host" profile diff out/site/room.json --all --jobs "$jobs" >out/site/diff.log ||
  fail "a room does not match the profile; see out/site/diff.log."
step "every room matches the profile; the logs are in out/site/"

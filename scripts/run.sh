#!/usr/bin/env bash
# Sets up, builds, registers the plug-in and runs the main job on a LON/IP network on loopback:
# starts the simulator zr3-node, discovers its room controller, commissions it, and opens the
# sheet "ZR3" on it. With a display it opens the host's window; without one (or with
# --headless) it renders every page to PNG files and prints what each page shows. It stops the
# simulator when it ends. Its registry, network store and logs are in out/ and start afresh
# each run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build

host=build/zr3-host
node_ip=127.0.0.10   # where the simulated node waits, unconfigured
name="Office 2.14 room controller"

mkdir -p out
rm -f out/registry.db out/network.db
export ZR3_REGISTRY=$PWD/out/registry.db
export ZR3_NETWORK=$PWD/out/network.db
"$host" register build/ZR3_6a.so

build/zr3-node --ip "$node_ip" >out/zr3-node.log 2>&1 &
node_pid=$!
trap 'kill "$node_pid" 2>/dev/null || true; wait "$node_pid" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  grep -q "Neuron ID" out/zr3-node.log && break
  kill -0 "$node_pid" 2>/dev/null || { cat out/zr3-node.log >&2; exit 1; }
  sleep 0.1
done

echo
echo "Room controllers that answer on the LON/IP network (domain 7F 00 00, on loopback):"
"$host" lon discover --seconds 1 | tee out/discovered.txt
neuron_id=$(awk -v ip="$node_ip" '$10 == ip { print $1 }' out/discovered.txt)
if [ -z "$neuron_id" ]; then
  echo "run: the simulated node at $node_ip did not answer; see out/zr3-node.log." >&2
  exit 1
fi
"$host" lon commission "$neuron_id" --name "$name" --to "$node_ip"
"$host" nodes --check

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${1:-}" != "--headless" ]; then
  "$host" open --node "$name" --configure
  exit
fi

echo
echo "No display: rendering the host window and every page to out/snapshots instead."
if ! QT_QPA_PLATFORM=offscreen "$host" open --node "$name" --snapshot out/snapshots; then
  echo "(snapshots unavailable in this build)"
fi
echo
echo "What each page shows on the node (scripts/demo.zr3):"
"$host" run scripts/demo.zr3 --node "$name" --pages

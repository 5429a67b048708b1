#!/usr/bin/env bash
# Sets up, builds, registers the plug-in and runs the main job on a LON/IP network on loopback:
# starts the simulator zr3-node, discovers its room controller and commissions it. With a
# display it opens the network window, where the node is listed (Return on its row opens the
# sheet "ZR3"); without one (or with --headless) it renders the network window, its dialogs, and
# the host window and every page on the node to PNG files, and prints what each page shows. It
# stops the simulator when it ends. Its registry, network store and logs are in out/ and start afresh
# each run; the set-up's output goes to out/setup.log, the build's to out/build.log (sudo asks
# for a password on the terminal itself).
set -euo pipefail
cd "$(dirname "$0")/.."

host=build/zr3-host
node_ip=127.0.0.10   # where the simulated node waits, unconfigured
name="Office 2.14 room controller"

step() { echo "run: $*"; }
fail() {
  echo "run: $*" >&2
  exit 1
}
# Qt's notes that change nothing here: no runtime folder set, and the offscreen platform's
# missing window-manager hints.
quiet_qt() { grep -v -e 'XDG_RUNTIME_DIR not set' -e 'does not support propagateSizeHints' >&2 || true; }

mkdir -p out
rm -f out/registry.db out/network.db

step "installing what is missing from Debian's packages (output in out/setup.log)"
if ! bash scripts/setup.sh >out/setup.log 2>&1; then
  tail -n 20 out/setup.log >&2
  fail "the set-up failed; its whole output is in out/setup.log."
fi
step "building (output in out/build.log)"
if ! bash scripts/build.sh build >out/build.log 2>&1; then
  tail -n 20 out/build.log >&2
  fail "the build failed; its whole output is in out/build.log."
fi

export ZR3_REGISTRY=$PWD/out/registry.db
export ZR3_NETWORK=$PWD/out/network.db
"$host" register build/ZR3_6a.so >/dev/null
step "registered the plug-in build/ZR3_6a.so in out/registry.db"

build/zr3-node --ip "$node_ip" >out/zr3-node.log 2>&1 &
node_pid=$!
stop_node() {
  if kill "$node_pid" 2>/dev/null; then
    wait "$node_pid" 2>/dev/null || true
    step "stopped the simulated room controller"
  fi
}
trap stop_node EXIT
for _ in $(seq 50); do
  grep -q "Neuron ID" out/zr3-node.log && break
  kill -0 "$node_pid" 2>/dev/null || { cat out/zr3-node.log >&2; fail "zr3-node did not start; see above."; }
  sleep 0.1
done
step "started a simulated room controller at $node_ip (zr3-node, log in out/zr3-node.log)"

"$host" lon discover --seconds 1 >out/discovered.txt
neuron_id=$(awk -v ip="$node_ip" '$10 == ip { print $1 }' out/discovered.txt)
[ -n "$neuron_id" ] || fail "the simulated node at $node_ip did not answer; see out/zr3-node.log."
step "discovered it on the LON/IP network (domain 7F 00 00): Neuron ID $neuron_id"

"$host" lon commission "$neuron_id" --name "$name" --to "$node_ip" >out/commission.txt
"$host" nodes --check >out/nodes.txt
step "commissioned it as '$name'; $(awk 'NR == 2 { print "subnet/node " $(NF - 3) " at " $(NF - 2) ", answers: " $NF }' out/nodes.txt)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${1:-}" != "--headless" ]; then
  step "opening the network window on '$name' (Return opens the sheet \"ZR3\" on it; close the window to end)"
  "$host" open --node "$name" 2> >(quiet_qt)
else
  rm -rf out/snapshots
  if QT_QPA_PLATFORM=offscreen "$host" open --node "$name" --snapshot out/snapshots >/dev/null 2> >(quiet_qt); then
    step "no display: rendered the network window, its dialogs and every page of the sheet on it to out/snapshots/*.png"
  else
    step "no display, and this build renders no snapshots"
  fi
  step "what each page shows on the node (scripts/demo.zr3):"
  "$host" run scripts/demo.zr3 --node "$name" --pages
fi

stop_node
trap - EXIT
cat <<EOF

Done: the plug-in configured a simulated room controller over LON/IP. Three things to try next:
  build/zr3-host help                                      every command and its options
  build/zr3-node --count 8 & build/zr3-host lon discover   eight more rooms on the network
  build/zr3-host profile save --simulated room.json        a room's configuration, to apply to others
EOF

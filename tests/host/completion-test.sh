#!/usr/bin/env bash
# Sources zr3-host's bash completion and checks what it offers for a table of command lines,
# with the built zr3-host and a network store of three nodes commissioned from a zr3-node on
# a loopback subnet of its own, leased by subnet-lease (tests/support/SubnetLease.h).
#   subnet-lease tests/host/completion-test.sh HOST NODE COMPLETION
set -euo pipefail
host=$(realpath "$1")
simulator=$(realpath "$2")
completion=$(realpath "$3")
subnet=${ZR3_TEST_SUBNET:?"run under subnet-lease, which leases the loopback subnet"}

tmp=$(mktemp -d)
simulator_pid=
cleanup() {
  [ -z "$simulator_pid" ] || kill "$simulator_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "completion test: $*" >&2
  exit 1
}

# The store lies in a folder whose name has a blank, as --network is typed below.
store=$tmp/a\ store/network.db
mkdir -p "$tmp/a store" "$tmp/files/pictures" "$tmp/state"
touch "$tmp/files/lobby.json" "$tmp/files/demo.zr3"
export ZR3_NETWORK=$store ZR3_REGISTRY=$tmp/registry.db ZR3_SYSTEM_REGISTRY=$tmp/system.db XDG_STATE_HOME=$tmp/state

names=(room-1 room-10 "Office 2.14 room controller")
"$host" lon address --subnet "$subnet" --node 1 >/dev/null || fail "the host's address could not be set"
# The simulator's output file exists before the loop below reads it, however late the
# simulator starts.
: >"$tmp/simulator.out"
"$simulator" --ip "127.0.$subnet.100" --count ${#names[@]} >>"$tmp/simulator.out" 2>&1 &
simulator_pid=$!
for ((tries = 0; $(grep -c 'unconfigured$' "$tmp/simulator.out") < ${#names[@]}; tries++)); do
  [ "$tries" -lt 200 ] || fail "zr3-node did not start: $(cat "$tmp/simulator.out")"
  sleep 0.05
done
mapfile -t ids < <(sed -n 's/^zr3-node: \(node [0-9]*, \)\{0,1\}Neuron ID \([0-9A-F ]*\), .*/\2/p' "$tmp/simulator.out")
for i in "${!names[@]}"; do
  "$host" lon commission "${ids[i]}" --name "${names[i]}" --to "127.0.$subnet.$((100 + i))" \
    --node $((10 + i)) >"$tmp/commission.out" 2>&1 || fail "commissioning failed: $(cat "$tmp/commission.out")"
done
kill "$simulator_pid"
simulator_pid=

# shellcheck source=/dev/null
source "$completion"

# What the completion offers for the words typed, one a line, sorted; the words are zr3-host's
# unless the first is zr3-node.
offered() {
  local complete=_zr3_host
  COMP_WORDS=("$host" "$@")
  if [ "$1" = zr3-node ]; then
    complete=_zr3_node
    COMP_WORDS[1]=$simulator
    COMP_WORDS=("${COMP_WORDS[@]:1}")
  fi
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  set +eu
  "$complete"
  set -eu
  [ ${#COMPREPLY[@]} -eq 0 ] || printf '%s\n' "${COMPREPLY[@]}" | sort
}

# The words typed, '|' between them, the last the one being completed; then '=>' and exactly
# what is offered, or '>>' and what must be among it ('|' between them).
typed_store="\"$store\""
cases=(
  "nv|r                                   => room-1|room-10"
  "nv|                                    => Office 2.14 room controller|room-1|room-10"
  "nv|Off                                 => Office 2.14 room controller"
  "nv|Office\\ 2.1                        => Office 2.14 room controller"
  "nv|\"Office 2                          => Office 2.14 room controller"
  "nv|room-1|                             => "
  "wink|                                  => Office 2.14 room controller|room-1|room-10"
  "lon|forget|room-1                      => room-1|room-10"
  "lon|key|push|room-1|O                  => Office 2.14 room controller"
  "lon|key|                               => generate|push|set|show"
  "lon|key|set|--key-file|l               => lobby.json"
  "lon|key|set|--k                        >> --key-file"
  "lon|commission|--service-pin|--yes|    => "
  "open|--node|                           => Office 2.14 room controller|room-1|room-10"
  "open|--configure|--node|room           => room-1|room-10"
  "run|demo.zr3|--node|r                  => room-1|room-10"
  "profile|apply|lobby.json|--node|O      => Office 2.14 room controller"
  "log|--node|room-10                     => room-10"
  "lon|commission|053300C46400|--node|    => "
  "lon|discover|--seconds|                => "
  "help|lon|d                             => discover"
  "help|profile|                          => apply|diff|save"
  "help|l                                 => log|lon"
  "help|nv|                               => "
  "l                                      => log|lon"
  "--                                     >> --help|--network|--registry|--version"
  "nodes|--                               >> --check|--names|--network|--registry|--help|--version"
  "lon|commission|0123456789AB|--na       >> --name"
  "profile|apply|                         => demo.zr3|lobby.json|pictures"
  "profile|save|--simulated|l             => lobby.json"
  "run|                                   => demo.zr3|lobby.json|pictures"
  "run|demo.zr3|                          => "
  "open|--snapshot|                       => pictures"
  "nv|room-1|24|00C8|--log|d              => demo.zr3"
  "nodes|--network|p                      => pictures"
  "--network|p                            => pictures"
  "--network|$typed_store|nv|r            => room-1|room-10"
  "zr3-node|--st                          => --state"
  "zr3-node|--state|l                     => lobby.json"
  "zr3-node|--count|                      => "
  "zr3-node|                              => "
)

cd "$tmp/files"
failures=0
check() {
  local line=$1 typed expected relation offers want
  if [[ $line == *" => "* ]]; then relation='=>'; else relation='>>'; fi
  typed=${line%% "$relation"*}
  typed=${typed%"${typed##*[! ]}"}
  expected=${line#*"$relation" }
  local IFS='|'
  local words=($typed)
  [ "${typed: -1}" = '|' ] && words+=("")
  offers=$(offered "${words[@]}")
  want=$(tr '|' '\n' <<<"$expected" | sed '/^$/d' | sort)
  if [ "$relation" = '=>' ]; then
    [ "$offers" = "$want" ] && return
  else
    [ -z "$(comm -13 <(echo "$offers") <(echo "$want"))" ] && return
  fi
  local shown=${typed//|/ }
  [ "${words[0]}" = zr3-node ] || shown="zr3-host $shown"
  echo "completion test: '$shown<TAB>' offers [${offers//$'\n'/|}], expected $relation [$expected]" >&2
  failures=$((failures + 1))
}
for line in "${cases[@]}"; do
  check "$line"
done

# Node names come from the --network typed, else ZR3_NETWORK; a store that is not there has
# no nodes, and completing creates none.
export ZR3_NETWORK=$tmp/none/network.db
check "nv|r                                   => "
check "nv|--network|$typed_store|r            => room-1|room-10"
[ ! -e "$ZR3_NETWORK" ] || fail "completing created the network store $ZR3_NETWORK"

[ "$failures" -eq 0 ] || fail "$failures case(s) failed"
echo "completion test: ${#cases[@]} + 2 cases passed"

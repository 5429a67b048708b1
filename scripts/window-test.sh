#!/usr/bin/env bash
# The windowed host on a real X server (Xvfb, no window manager), driven by real input events
# (xdotool). With the network window at the top left it opens the sheet on the built-in node, switches tabs by clicking,
# types into two fields, presses "Write", sees the "Plugin" box for the refused entry and closes
# it, and presses "Exit"; then it opens the sheet with the network window at the bottom right and
# in the middle. It checks the node traffic in the host's trace and that the sheet and the box
# lie inside the screen, centred over the network window where there is room. Then the network
# window on three zr3-nodes of its own: discover, commission three, a profile applied to two
# of them through its dialog, write, a node that stops, nv and log, and how long a key waits
# while a refresh asks the stopped node; then open --node --configure on one of them, whose
# node stops while its sheet is open. Skipped, with a line saying why, when Xvfb cannot start.
#   scripts/window-test.sh [BUILD_DIR]      (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
host=$build/zr3-host
module=$build/ZR3_6a.so
screen_width=1024
screen_height=768
timeout_s=20

skip() {
  echo "window test: SKIPPED: $*"
  exit 0
}
fail() {
  echo "window test: FAILED: $*" >&2
  [ -n "${trace:-}" ] && [ -s "$trace" ] && { echo "--- trace (last 20 events)" >&2; tail -20 "$trace" >&2; }
  exit 1
}

command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/setup.sh installs it)"
for tool in xdotool xwininfo jq; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup.sh"
done

tmp=$(mktemp -d)
xvfb_pid=
host_pid=
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display itself and names it on fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp 3>"$tmp/display" \
  >"$tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || skip "Xvfb could not start: $(tail -3 "$tmp/xvfb.log" | tr '\n' ' ')"
  sleep 0.1
done
[ -s "$tmp/display" ] || skip "Xvfb did not come up within 10 s"
export DISPLAY=:$(head -1 "$tmp/display")
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR=$tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The network window keeps its settings, and reads its store and write log, in the test's folder.
export XDG_CONFIG_HOME=$tmp/config XDG_STATE_HOME=$tmp/state ZR3_NETWORK=$tmp/network.db ZR3_REGISTRY=$tmp/registry.db

trace=$tmp/trace.jsonl
# Waits until the shell condition holds, up to timeout_s; fails with the message otherwise.
wait_until() {
  local what=$1
  shift
  for _ in $(seq $((timeout_s * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what (within ${timeout_s} s)"
}
# Every xdotool call ends within 10 s: a search once waited on the X server for minutes, and the
# waits above poll, they cannot end a call that blocks.
xdotool() { timeout 10 xdotool "$@"; }
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(visible_window "$1")" ]; }
has_no_window() { [ -z "$(visible_window "$1")" ]; }
# The trace's events that match a jq condition, one a line.
events() { jq -c "select($1)" "$trace"; }
layouts() { events '.ev == "layout" and .caption == "ZR3"' | wc -l; }
more_layouts_than() { [ "$(layouts)" -gt "$1" ]; }
last_layout() { events '.ev == "layout" and .caption == "ZR3"' | tail -1; }
# x y width height of a window, from the X server.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
click_centre() { # x y width height
  xdotool mousemove --sync $(($1 + $3 / 2)) $(($2 + $4 / 2)) click 1
}
click_rect() { # a layout's [x,y,w,h] by jq path
  local rect
  rect=$(last_layout | jq -r "$1 | select(. != null) | @tsv")
  [ -n "$rect" ] || fail "the sheet's layout has no $1"
  click_centre $rect
}
network_frame_is_current() {
  local gx gy gw gh
  read -r gx gy gw gh < <(geometry "$host_window")
  [ "$(last_network_layout | jq -c .frame)" = "[$gx,$gy,$gw,$gh]" ]
}
check_inside_screen() { # name window
  local x y w h
  read -r x y w h < <(geometry "$2")
  if [ "$x" -lt 0 ] || [ "$y" -lt 0 ] || [ $((x + w)) -gt $screen_width ] || [ $((y + h)) -gt $screen_height ]; then
    fail "$1 at ($x, $y) size ${w}x$h is not inside the ${screen_width}x$screen_height screen"
  fi
}

network_layouts() { events '.ev == "layout" and .caption == "zr3-host"' | wc -l; }
more_network_layouts_than() { [ "$(network_layouts)" -gt "$1" ]; }
last_network_layout() { events '.ev == "layout" and .caption == "zr3-host"' | tail -1; }
# Double-clicks a row of the network window's tables, by the name or Neuron ID it shows.
double_click_row() {
  local rect
  rect=$(last_network_layout | jq -r --arg row "$1" '.rows[$row] | select(. != null) | @tsv')
  [ -n "$rect" ] || fail "the network window's layout has no row \"$1\""
  read -r rx ry rw rh <<<"$rect"
  xdotool mousemove --sync $((rx + rw / 4)) $((ry + rh / 2)) click --repeat 2 --delay 80 1
}

# Opens the sheet on the built-in node by double-clicking its row in the network window placed
# at (x, y), checks where the sheet lies, and returns with the sheet open.
open_sheet_with_host_at() {
  local x=$1 y=$2 seen
  xdotool windowmove --sync "$host_window" "$x" "$y"
  wait_until "the network window's layout is where X shows it" network_frame_is_current
  seen=$(layouts)
  double_click_row "Simulated room controller"
  wait_until "the sheet opens with the host window at ($x, $y)" has_window ZR3
  wait_until "the sheet's layout is traced" more_layouts_than "$seen"
  sheet_window=$(visible_window ZR3)
  check_inside_screen "the sheet (host window at ($x, $y))" "$sheet_window"
  read -r sx sy sw sh < <(geometry "$sheet_window")
  [ "$(last_layout | jq -c .frame)" = "[$sx,$sy,$sw,$sh]" ] ||
    fail "the traced frame $(last_layout | jq -c .frame) is not where X shows the sheet ($sx, $sy, $sw, $sh)"
}
press_exit() {
  click_rect '.controls["1"]'
  wait_until "the sheet closes on Exit" has_no_window ZR3
}
# Fails unless the sheet's centre lies within a pixel of the host window's.
check_centred() { # name
  local hx hy hw hh sx sy sw sh dx dy
  read -r hx hy hw hh < <(geometry "$host_window")
  read -r sx sy sw sh < <(geometry "$sheet_window")
  dx=$(((sx + sw / 2) - (hx + hw / 2)))
  dy=$(((sy + sh / 2) - (hy + hh / 2)))
  [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "$1 is not centred over the host window (off by $dx, $dy)"
}
# Ctrl+Q in the host window; fails unless the host then exits with status 0.
quit_host() { # name
  xdotool windowfocus --sync "$host_window" key ctrl+q
  local status=0
  wait "$host_pid" || status=$?
  host_pid=
  [ "$status" -eq 0 ] || fail "$1 exited with status $status: $(cat "$tmp/host.err")"
}

QT_QPA_PLATFORM=xcb "$host" open --module "$module" --trace "$trace" >"$tmp/host.out" 2>"$tmp/host.err" &
host_pid=$!
wait_until "the network window shows" has_window zr3-host
host_window=$(visible_window zr3-host)

# 1. Host window at the top left: the sheet cannot be centred over it and stays on the screen.
open_sheet_with_host_at 0 0
seen=$(layouts)
lines_before_tab=$(wc -l <"$trace")
click_rect '.tabs["Common"]'
wait_until "the Common page shows after its tab is clicked" more_layouts_than "$seen"
last_layout | jq -e '.controls | has("247") and has("248") and has("224")' >/dev/null ||
  fail "clicking the tab \"Common\" did not show the Common page"
# The page reads the NVs behind its two fields as it shows.
read_since_tab() { tail -n +$((lines_before_tab + 1)) "$trace" | jq -c "select(.ev == \"read\" and .nv == $1 and .rc == 0)" | grep -q .; }
wait_until "the Common page reads NV 50" read_since_tab 50
wait_until "the Common page reads NV 51" read_since_tab 51

click_rect '.controls["247"]'
xdotool key --delay 20 ctrl+a type --delay 20 abc
click_rect '.controls["248"]'
xdotool key --delay 20 ctrl+a type --delay 20 12
writes_before=$(events '.ev == "write"' | wc -l)
click_rect '.controls["224"]'
wait_until "the \"Plugin\" box shows for the refused entry" has_window Plugin
check_inside_screen "the \"Plugin\" box" "$(visible_window Plugin)"
events '.ev == "msgbox" and .caption == "Plugin"' | jq -c 'select(.text | contains("\"abc\" is not a number"))' |
  grep -q . || fail "the \"Plugin\" box does not name the refused entry \"abc\""
# The refused field sends nothing; the other is written as 12 s (120 tenths).
writes=$(events '.ev == "write"' | tail -n +$((writes_before + 1)) | jq -c '[.nv, .data, .rc]' | tr -d '\n')
[ "$writes" = '[50,"0078",0]' ] || fail "Write sent $writes, not only NV 50 = 0078"
xdotool key Return
wait_until "the \"Plugin\" box closes on Return" has_no_window Plugin
press_exit

# 2. Host window at the bottom right: again on the screen.
read -r _ _ host_width host_height < <(geometry "$host_window")
open_sheet_with_host_at $((screen_width - host_width)) $((screen_height - host_height))
press_exit

# 3. Network window in the middle: the sheet is centred over it.
open_sheet_with_host_at $(((screen_width - host_width) / 2)) $(((screen_height - host_height) / 2))
check_centred "the sheet"
press_exit

# Ctrl+Q ends the host cleanly.
quit_host "the host"
events '.ev == "release" and .iface == "read"' | grep -q . || fail "the host did not release the node interfaces"

# 4. The network window on a network of its own: three zr3-nodes, one a process, on loopback
# subnet 189 (tests/lon/LonStoreSubnets.h), with the host at 127.0.189.1.
subnet=189
"$host" lon address --subnet $subnet --node 1 >/dev/null || fail "cannot set the host's address"
node_pids=()
node_ids=()
for i in 0 1 2; do
  "$build/zr3-node" --ip 127.0.$subnet.$((100 + i)) >"$tmp/node$i.out" 2>"$tmp/node$i.err" &
  node_pids+=($!)
done
cleanup_nodes() { for pid in "${node_pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap 'cleanup_nodes; cleanup' EXIT
node_started() { [ -s "$tmp/node$1.out" ]; }
for i in 0 1 2; do
  wait_until "zr3-node $((i + 1)) starts" node_started $i
  node_ids+=("$(grep -oE 'Neuron ID [0-9A-F]{12}' "$tmp/node$i.out" | head -1 | cut -d' ' -f3)")
  [ -n "${node_ids[$i]}" ] || fail "zr3-node $((i + 1)) printed no Neuron ID: $(cat "$tmp/node$i.out")"
done

# A profile from the built-in node with one value changed, for the apply dialog to write.
profile=$tmp/room.json
"$host" profile save --simulated --module "$module" "$tmp/saved.json" >/dev/null 2>"$tmp/profile.err" ||
  fail "zr3-host profile save --simulated failed: $(cat "$tmp/profile.err")"
lux_field='.fields[] | select(.page == "Zone 1" and .label == "Maintained lux level")'
[ "$(jq -r "$lux_field | .value" "$tmp/saved.json")" != 650 ] || fail "the saved profile's lux level is already 650"
jq "($lux_field | .value) = \"650\"" "$tmp/saved.json" >"$profile"
lux_nv=24 lux_hex=028A # nviZone1MaintainedLux, 650

trace=$tmp/network-trace.jsonl
QT_QPA_PLATFORM=xcb "$host" open --module "$module" --trace "$trace" >"$tmp/host.out" 2>"$tmp/host.err" &
host_pid=$!
wait_until "the network window shows again" has_window zr3-host
host_window=$(visible_window zr3-host)
wait_until "the network window's layout is traced" more_network_layouts_than 0
has_row() { last_network_layout | jq -e --arg row "$1" '.rows | has($row)' >/dev/null; }
lacks_row() { ! has_row "$1"; }
all_devices_shown() { for id in "${node_ids[@]}"; do has_row "$id" || return 1; done; }
# The last state the trace's nodes events give the row.
state_of() { events '.ev == "nodes"' | jq -r --arg name "$1" '.rows[] | select(.name == $name) | .state' | tail -1; }
state_is() { [ "$(state_of "$1")" = "$2" ]; }
click_row() { # name [modifier key held for the click, such as ctrl]
  local rect
  rect=$(last_network_layout | jq -r --arg row "$1" '.rows[$row] | select(. != null) | @tsv')
  [ -n "$rect" ] || fail "the network window's layout has no row \"$1\""
  read -r rx ry rw rh <<<"$rect"
  xdotool mousemove --sync $((rx + rw / 4)) $((ry + rh / 2))
  if [ -n "${2:-}" ]; then xdotool keydown "$2" click 1 keyup "$2"; else xdotool click 1; fi
}
click_widget() { # a widget of the network window by its name in the layout
  local rect
  rect=$(last_network_layout | jq -r --arg name "$1" '.controls[$name] // .widgets[$name] | select(. != null) | @tsv')
  [ -n "$rect" ] || fail "the network window's layout has no widget \"$1\""
  click_centre $rect
}

xdotool windowfocus --sync "$host_window" key ctrl+d
wait_until "the three zr3-nodes show as new devices after Ctrl+D" all_devices_shown
# Commissions a new device through the dialog: its row, Return, the name, Return.
commission() { # neuron-id name
  click_row "$1"
  xdotool key Return
  wait_until "the commission dialog opens for $2" has_window Commission
  xdotool key --delay 20 ctrl+a type --delay 20 "$2"
  xdotool key Return
  wait_until "the commission dialog closes" has_no_window Commission
  wait_until "$2 shows in the table and answers" state_is "$2" answers
}
commission "${node_ids[0]}" room-a
commission "${node_ids[1]}" room-b
commission "${node_ids[2]}" room-c

# The profile applied to room-a and room-c together: the one row clicked, the other
# Ctrl+clicked, Ctrl+P, the profile's path typed, Apply; the summary shows, then Close.
dialog_layouts() { events ".ev == \"layout\" and .caption == \"$1\"" | wc -l; }
more_dialog_layouts_than() { [ "$(dialog_layouts "$1")" -gt "$2" ]; }
last_dialog_layout() { events ".ev == \"layout\" and .caption == \"$1\"" | tail -1; }
dialog_shows() { last_dialog_layout "$1" | jq -e --arg name "$2" '.widgets | has($name)' >/dev/null; }
click_dialog_widget() { # caption name
  local rect
  rect=$(last_dialog_layout "$1" | jq -r --arg name "$2" '.widgets[$name] | select(. != null) | @tsv')
  [ -n "$rect" ] || fail "the dialog \"$1\" has no widget \"$2\" in its layout"
  click_centre $rect
}
apply_dialog="Apply a profile"
click_row room-a
click_row room-c ctrl
seen=$(dialog_layouts "$apply_dialog")
xdotool key ctrl+p
wait_until "Ctrl+P opens the apply dialog" has_window "$apply_dialog"
wait_until "the apply dialog's layout is traced" more_dialog_layouts_than "$apply_dialog" "$seen"
dialog_shows "$apply_dialog" summaryText && fail "the apply dialog shows a summary before Apply"
click_dialog_widget "$apply_dialog" fileEdit
xdotool key --delay 20 ctrl+a type --delay 10 "$profile"
click_dialog_widget "$apply_dialog" applyButton
wait_until "the apply dialog shows its summary" dialog_shows "$apply_dialog" summaryText
click_dialog_widget "$apply_dialog" cancelButton
wait_until "the apply dialog closes on Close" has_no_window "$apply_dialog"

# The sheet on room-a: its row, Return; a value typed into a field, Write, Exit.
seen=$(layouts)
click_row room-a
xdotool key Return
wait_until "the sheet opens on room-a" has_window ZR3
wait_until "the sheet's layout is traced" more_layouts_than "$seen"
seen=$(layouts)
click_rect '.tabs["Common"]'
wait_until "the Common page shows after its tab is clicked" more_layouts_than "$seen"
click_rect '.controls["248"]'
xdotool key --delay 20 ctrl+a type --delay 20 12
writes_before=$(events '.ev == "write"' | wc -l)
click_rect '.controls["224"]'
wrote() { events '.ev == "write"' | tail -n +$((writes_before + 1)) | jq -c '[.nv, .data, .rc]' | grep -qx '\[50,"0078",0\]'; }
wait_until "Write sends NV 50 = 0078 to room-a" wrote
press_exit

# room-b's zr3-node stops: its row turns "does not answer" while the window still takes keys.
kill "${node_pids[1]}"
wait "${node_pids[1]}" 2>/dev/null || true
# How long a key takes to reach the filter's layout: once while the window is idle, once just
# after a refresh (F5) that asks the stopped node starts. Trace times count from the host's
# start; the idle key gives the offset, so the second figure is the extra wait a refresh adds.
now_ms() { date +%s%3N; }
key_to_layout_ms() { # key
  local before sent t
  before=$(network_layouts)
  sent=$(now_ms)
  xdotool key "$1"
  wait_until "the filter's key $1 is laid out" more_network_layouts_than "$before"
  t=$(last_network_layout | jq .t)
  echo $((t - sent))
}
# F5 in the network window, then a key into its filter while that refresh runs. Sets refresh_t
# (F5, in trace milliseconds), key_t (when the key was laid out) and refresh_lag (how much
# longer than an idle key it waited); the idle key gives the offset from this shell's clock to
# the trace's.
f5_with_a_key() {
  local offset sent lag
  xdotool windowfocus --sync "$host_window"
  click_widget filter
  offset=$(key_to_layout_ms z)
  sent=$(now_ms)
  xdotool key F5
  lag=$(key_to_layout_ms BackSpace)
  key_t=$(last_network_layout | jq .t)
  refresh_t=$((sent + offset))
  refresh_lag=$((lag - offset))
}
f5_with_a_key
wait_until "room-b's row turns \"does not answer\"" state_is room-b "does not answer"
dead_t=$(events '.ev == "nodes"' | jq -c --arg name room-b 'select(any(.rows[]; .name == $name and .state == "does not answer")) | .t' | head -1)
state_is room-a answers || fail "room-a no longer answers: $(state_of room-a)"
xdotool type --delay 20 room-a
wait_until "the filter leaves room-a alone in the table" lacks_row room-b
has_row room-a || fail "the filter \"room-a\" hid room-a"
echo "window test: F5 at ${refresh_t} ms, room-b shown as not answering at ${dead_t} ms; a key during that refresh" \
  "(laid out at ${key_t} ms) waited ${refresh_lag} ms more than an idle one"

quit_host "the network window"
nv=$("$host" nv room-a 50 2>"$tmp/nv.err") || fail "zr3-host nv room-a 50 failed: $(cat "$tmp/nv.err")"
[[ $nv == *0078* ]] || fail "room-a's NV 50 is $nv, not 0078"
"$host" log --node room-a >"$tmp/log.out" 2>&1 || fail "zr3-host log failed: $(cat "$tmp/log.out")"
grep -q "0078" "$tmp/log.out" || fail "the write log has no write of 0078 to room-a: $(cat "$tmp/log.out")"
"$host" log >"$tmp/log.out" 2>&1 || fail "zr3-host log failed: $(cat "$tmp/log.out")"
for node in room-a room-c; do
  nv=$("$host" nv $node $lux_nv 2>"$tmp/nv.err") ||
    fail "zr3-host nv $node $lux_nv failed: $(cat "$tmp/nv.err")"
  [[ $nv == *$lux_hex* ]] || fail "$node's maintained lux level is $nv, not $lux_hex after the apply dialog"
  grep "$node" "$tmp/log.out" | grep -q "$lux_hex" ||
    fail "the write log has no write of $lux_hex to $node: $(cat "$tmp/log.out")"
done
# 5. open --node room-a --configure: the network window with the sheet on room-a at once, over
# it; room-a's zr3-node stops meanwhile, and the network window's title says so.
room_a_ip=$("$host" nodes --json | jq -r 'select(.name == "room-a") | .ip')
trace=$tmp/configure-trace.jsonl
QT_QPA_PLATFORM=xcb "$host" open --module "$module" --node room-a --configure --trace "$trace" \
  >"$tmp/host.out" 2>"$tmp/host.err" &
host_pid=$!
wait_until "the sheet opens on room-a at once" has_window ZR3
wait_until "the sheet's layout is traced" more_layouts_than 0
host_window=$(xdotool search --onlyvisible --name "^zr3-host" | head -1)
[ -n "$host_window" ] || fail "the sheet shows without the network window"
sheet_window=$(visible_window ZR3)
check_inside_screen "the sheet opened with --configure" "$sheet_window"
# Centred where there is room around the window for that.
read -r hx hy hw hh < <(geometry "$host_window")
read -r _ _ sw sh < <(geometry "$sheet_window")
if [ $((hx + (hw - sw) / 2)) -ge 0 ] && [ $((hy + (hh - sh) / 2)) -ge 0 ] &&
  [ $((hx + (hw + sw) / 2)) -le $screen_width ] && [ $((hy + (hh + sh) / 2)) -le $screen_height ]; then
  check_centred "the sheet opened with --configure"
fi
# The plug-in reads the name of the node it is on.
events '.ev == "name" and .rc == 0' | jq -r .data | grep -qx "$(printf room-a | od -An -tx1 | tr -d " \n" | tr a-f A-F)" ||
  fail "the sheet did not read the name room-a from its node"
kill "${node_pids[0]}"
wait "${node_pids[0]}" 2>/dev/null || true
title_says_silent() { xdotool search --onlyvisible --name "^zr3-host .*'room-a' does not answer\$" >/dev/null 2>&1; }
wait_until "the network window's title says room-a does not answer while its sheet is open" title_says_silent
has_window ZR3 || fail "the sheet closed when room-a stopped"
peers=$(events '.ev == "lon"' | jq -r .peer | sort -u | tr '\n' ' ')
[ -z "$peers" ] || [ "$peers" = "$room_a_ip " ] || fail "the sheet on room-a ($room_a_ip) sent to: $peers"
press_exit
quit_host "open --node room-a --configure"

# The host's transaction timeout, from 'lon address': the first send and every retry, each wait
# doubling from the transmit timer up to 3072 ms.
transaction_timeout_ms() {
  local timer retries wait total=0
  read -r timer retries < <("$host" lon address | sed -nE 's/^timer: transmit timer ([0-9]+) ms, ([0-9]+) retr.*/\1 \2/p')
  [ -n "$timer" ] || fail "'zr3-host lon address' prints no transmit timer and retries"
  wait=$timer
  for _ in $(seq 0 "$retries"); do
    total=$((total + wait))
    wait=$((wait * 2 < 3072 ? wait * 2 : 3072))
  done
  echo $total
}
# The rooms of the last nodes event with that state, in order, one a line.
rooms_in_state() { # state
  events '.ev == "nodes"' | tail -1 |
    jq -r --arg state "$1" '.rows[] | select((.name // "") | startswith("room-")) | select(.state == $state) | .name'
}
rooms_are() { # answering dead: the names, blank-separated
  [ "$(rooms_in_state answers | tr '\n' ' ')" = "$1 " ] && [ "$(rooms_in_state "does not answer" | tr '\n' ' ')" = "$2 " ]
}
# The time of the first nodes event after t (trace milliseconds) that shows each dead room not answering.
dead_shown_after() { # t rooms...
  local t=$1
  shift
  events '.ev == "nodes"' | jq -r --argjson t "$t" --arg dead "$*" \
    'select(.t > $t) | . as $e | select(all(($dead | split(" "))[]; . as $room |
      any($e.rows[]; .name == $room and .state == "does not answer"))) | .t' |
    head -1
}
# Runs a zr3-host command beside the window; fails unless it exits with the status, or when it
# says it could not have the host's address.
beside_window() { # name status args...
  local name=$1 expected=$2 status=0
  shift 2
  "$host" "$@" >"$tmp/$name.out" 2>"$tmp/$name.err" || status=$?
  [ "$status" -eq "$expected" ] ||
    fail "zr3-host $* beside the window exited with $status, not $expected: $(cat "$tmp/$name.out" "$tmp/$name.err")"
  ! grep -qi "in use" "$tmp/$name.out" "$tmp/$name.err" ||
    fail "zr3-host $* beside the window could not have the host's address: $(cat "$tmp/$name.err")"
}
lines_match() { # file pattern count
  [ "$(grep -cE "$2" "$1")" -eq "$3" ] || fail "$1 has not $3 lines like \"$2\": $(cat "$1")"
}

# 6. Ten rooms, three of them dead, and a second process beside the window: seven zr3-nodes in
# one process and three in another on loopback subnet 191 (tests/lon/LonStoreSubnets.h), with a
# store, registry and XDG folders of their own; the three are stopped before the window opens.
subnet=191
ten=$tmp/ten
mkdir "$ten"
export XDG_CONFIG_HOME=$ten/config XDG_STATE_HOME=$ten/state ZR3_NETWORK=$ten/network.db ZR3_REGISTRY=$ten/registry.db
export XDG_RUNTIME_DIR=$ten/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
"$host" lon address --subnet $subnet >/dev/null || fail "cannot set the host's address on subnet $subnet"
"$host" register "$module" >/dev/null || fail "cannot register $module"
"$build/zr3-node" --count 7 --ip 127.0.$subnet.100 >"$ten/live.out" 2>"$ten/live.err" &
live_pid=$!
"$build/zr3-node" --count 3 --ip 127.0.$subnet.120 >"$ten/dead.out" 2>"$ten/dead.err" &
dead_pid=$!
cleanup_ten_rooms() { for pid in $live_pid $dead_pid; do kill "$pid" 2>/dev/null || true; done; }
trap 'cleanup_ten_rooms; cleanup_nodes; cleanup' EXIT
serves() { [ "$(grep -c "Neuron ID" "$1")" -eq "$2" ]; }
wait_until "zr3-node serves seven nodes" serves "$ten/live.out" 7
wait_until "zr3-node serves three nodes" serves "$ten/dead.out" 3
"$host" lon discover --csv --seconds 1 --ip 127.0.$subnet.100-127.0.$subnet.122 >"$ten/discovered.csv" ||
  fail "lon discover failed"
[ "$(tail -n +2 "$ten/discovered.csv" | wc -l)" -eq 10 ] || fail "lon discover did not find the ten nodes: $(cat "$ten/discovered.csv")"
room=0
while IFS=, read -r id _ ip _; do
  room=$((room + 1))
  "$host" lon commission "$id" --name "$(printf room-%02d $room)" --to "$ip" >>"$ten/commission.out" 2>&1 ||
    fail "cannot commission $id at $ip: $(tail -3 "$ten/commission.out")"
done < <(tail -n +2 "$ten/discovered.csv" | sort -t, -k3,3V)
live_rooms="room-01 room-02 room-03 room-04 room-05 room-06 room-07"
dead_rooms="room-08 room-09 room-10"
kill "$dead_pid"
wait "$dead_pid" 2>/dev/null || true
dead_pid=

trace=$ten/trace.jsonl
QT_QPA_PLATFORM=xcb "$host" open --trace "$trace" >"$tmp/host.out" 2>"$tmp/host.err" &
host_pid=$!
wait_until "the network window on ten rooms shows" has_window zr3-host
host_window=$(visible_window zr3-host)
wait_until "the network window's layout is traced" more_network_layouts_than 0
wait_until "the opening refresh shows seven rooms answering and three not" rooms_are "$live_rooms" "$dead_rooms"

# F5, and a key into the filter while that refresh waits on the dead rooms.
timeout_ms=$(transaction_timeout_ms)
f5_with_a_key
refresh_ended() { [ -n "$(dead_shown_after "$refresh_t" $dead_rooms)" ]; }
wait_until "the refresh after F5 shows the dead rooms not answering" refresh_ended
dead_t=$(dead_shown_after "$refresh_t" $dead_rooms)
dead_after=$((dead_t - refresh_t))
echo "window test: ten rooms, three dead: F5 at ${refresh_t} ms, every dead room shown as not answering at ${dead_t} ms" \
  "(${dead_after} ms after F5); a key during that refresh waited ${refresh_lag} ms more than an idle one"
[ "$dead_after" -le $((10000 + timeout_ms)) ] ||
  fail "the dead rooms were shown not answering ${dead_after} ms after F5, more than the 10 s refresh period and one ${timeout_ms} ms transaction timeout"
[ "$key_t" -lt "$dead_t" ] || fail "the key was laid out at ${key_t} ms, after the refresh had ended at ${dead_t} ms"
[ "$refresh_lag" -le 100 ] || fail "a key during the refresh waited ${refresh_lag} ms more than an idle one (at most 100 ms)"
rooms_are "$live_rooms" "$dead_rooms" || fail "after F5 the rooms answer as $(events '.ev == "nodes"' | tail -1)"

# Beside the open window, which holds the host's address, the command line goes through it.
beside_window nodes-check 1 nodes --check
lines_match "$tmp/nodes-check.out" '^room-0[1-7] .* yes$' 7
lines_match "$tmp/nodes-check.out" '^room-(0[89]|10) .* no$' 3
beside_window nv 0 nv room-01 50
grep -qxE '[0-9A-F]+' "$tmp/nv.out" || fail "zr3-host nv room-01 50 printed no hex value: $(cat "$tmp/nv.out")"
beside_window profile-save 0 profile save --node room-01 "$ten/room-01.profile"
# The simulated rooms start with values of their own: the other live ones take room-01's first.
beside_window profile-apply 0 profile apply "$ten/room-01.profile" $(printf -- '--node %s ' ${live_rooms#room-01 })
beside_window profile-diff 3 profile diff "$ten/room-01.profile" --all
lines_match "$tmp/profile-diff.out" '^room-0[1-7]: matches the profile$' 7
lines_match "$tmp/profile-diff.out" '^room-(0[89]|10): cannot be read' 3
echo "window test: ten rooms beside the window: nodes --check (7 answer, 3 do not, status 1), nv room-01 50" \
  "($(cat "$tmp/nv.out")), profile save, apply and diff --all (7 match, 3 cannot be read, status 3) go through the window's process"

quit_host "the network window on ten rooms"
kill "$live_pid"
wait "$live_pid" 2>/dev/null || true
live_pid=

echo "window test: passed (sheet inside the screen at three host positions; tabs, typing, Write, Plugin box, Exit;"
echo "  network window: discover, commission three, apply a profile to two, write to one, one stops and does not"
echo "  answer, nv and log; open --node room-a --configure: the sheet on room-a at once, and the title says when"
echo "  room-a stops; ten rooms, three dead: F5 shows them not answering in time, a key waits little, and the"
echo "  command line works beside the window)"

#!/usr/bin/env bash
# The windowed host on a real X server (Xvfb, no window manager), driven by real input events
# (xdotool). With the network window at the top left it opens the sheet on the built-in node, switches tabs by clicking,
# types into two fields, presses "Write", sees the "Plugin" box for the refused entry and closes
# it, and presses "Exit"; then it opens the sheet with the network window at the bottom right and
# in the middle. It checks the node traffic in the host's trace and that the sheet and the box
# lie inside the screen, centred over the network window where there is room. Skipped, with a line
# saying why, when Xvfb cannot start.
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
read -r hx hy hw hh < <(geometry "$host_window")
read -r sx sy sw sh < <(geometry "$sheet_window")
dx=$(((sx + sw / 2) - (hx + hw / 2)))
dy=$(((sy + sh / 2) - (hy + hh / 2)))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "the sheet is not centred over the host window (off by $dx, $dy)"
press_exit

# Ctrl+Q ends the host cleanly.
xdotool windowfocus --sync "$host_window" key ctrl+q
status=0
wait "$host_pid" || status=$?
host_pid=
[ "$status" -eq 0 ] || fail "the host exited with status $status: $(cat "$tmp/host.err")"
events '.ev == "release" and .iface == "read"' | grep -q . || fail "the host did not release the node interfaces"
echo "window test: passed (sheet inside the screen at three host positions; tabs, typing, Write, Plugin box, Exit)"

#!/usr/bin/env bash
# Sets up, builds, registers the plug-in and runs the main job: the host opens the sheet "ZR3"
# on the built-in simulated room controller. With a display it opens the host's window; without
# one it renders every page to PNG files and prints what each page shows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build

host=build/zr3-host
"$host" register build/ZR3_6a.so

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${1:-}" != "--headless" ]; then
  exec "$host" open --configure
fi

echo
echo "No display: rendering the host window and every page to out/snapshots instead."
if ! QT_QPA_PLATFORM=offscreen "$host" open --snapshot out/snapshots; then
  echo "(snapshots unavailable in this build)"
fi
echo
echo "What each page shows on the simulated node (scripts/demo.zr3):"
"$host" run scripts/demo.zr3 --pages

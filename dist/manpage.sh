#!/usr/bin/env bash
# Writes zr3-host's manual page from the host's own usage texts.
#   dist/manpage.sh HOST VERSION OUTPUT
set -euo pipefail
host=$1
version=$2
output=$3

# Text as roff: backslashes and hyphens escaped, no line taken for a request.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }
# A command's usage without its first line (the synopsis) and the exit status all commands
# share; a command that tells more keeps its own.
details() { "$host" help "$1" | sed -e '1,2d' -e '/^Exit status: 0 success, 1 failure, 2 bad usage\.$/d' | roff; }

{
  echo ".TH ZR3\\-HOST 1 \"\" \"zr3 $version\" \"User Commands\""
  echo ".SH NAME"
  echo "zr3\\-host \\- register, open and script the ZR3 room controller plug\\-in"
  echo ".SH SYNOPSIS"
  echo ".nf"
  "$host" help --commands | while IFS= read -r command; do
    "$host" help "$command" | head -1 | sed 's/^Usage: //' | roff
  done
  echo ".fi"
  echo ".SH DESCRIPTION"
  echo ".nf"
  "$host" --help | sed -e '1,2d' | roff
  echo ".fi"
  echo ".SH COMMANDS"
  "$host" help --commands | while IFS= read -r command; do
    echo ".SS $command"
    echo ".nf"
    details "$command"
    echo ".fi"
  done
  echo ".SH ENVIRONMENT"
  echo ".TP"
  echo ".B ZR3_REGISTRY"
  echo "the user's registry store, unless \\-\\-registry is given"
  echo ".TP"
  echo ".B ZR3_SYSTEM_REGISTRY"
  echo "the system registry store (default /var/lib/zr3/registry.db)"
  echo ".TP"
  echo ".B ZR3_NETWORK"
  echo "the network store, unless \\-\\-network is given"
  echo ".TP"
  echo ".B XDG_STATE_HOME"
  echo "the write log is zr3\\-host/writes.jsonl there, unless \\-\\-log is given"
  echo ".TP"
  echo ".B QT_QPA_PLATFORM"
  echo "offscreen renders snapshots without a display"
  echo ".SH EXAMPLES"
  echo ".nf"
  echo "zr3\\-host register /usr/lib/zr3/ZR3_6a.so"
  echo "zr3\\-host open \\-\\-configure"
  echo "QT_QPA_PLATFORM=offscreen zr3\\-host open \\-\\-snapshot pictures"
  echo "zr3\\-host run /usr/share/doc/zr3/demo.zr3 \\-\\-pages"
  echo ".fi"
} >"$output"

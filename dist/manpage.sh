#!/usr/bin/env bash
# Writes the manual page of zr3-host or zr3-node. What the commands do and their options come
# from the program's own usage texts, so that a new option needs no change here; the examples
# and the files are written here.
#   dist/manpage.sh zr3-host|zr3-node PROGRAM VERSION OUTPUT
set -euo pipefail
page=$1
program=$2
version=$3
output=$4

# Text as roff: backslashes and hyphens escaped, no line taken for a request.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }

# A usage text as roff, filled so that it fits any width: a line "Heading:" starts a
# subsection, "  --option VALUE   meaning" (with its indented continuation lines) a tagged
# paragraph, a blank line a new paragraph; other lines are running text.
paragraphs() {
  roff | awk '
    # A line that starts with a dot or a quote once its indent is gone is not a request.
    function unrequested(line) { return line ~ /^[.\047]/ ? "\\&" line : line }
    function flush() { if (item != "") { print ".TP"; print "\\fB" term "\\fR"; print item; item = "" } }
    /^$/ { flush(); pending = 1; next }
    /^[^ ].*:$/ { flush(); sub(/:$/, ""); print ".SS " $0; pending = 0; next }
    /^    +[^ ]/ && item != "" { sub(/^ +/, ""); item = item "\n" unrequested($0); next }
    /^  [^ ].*[^ ]   *[^ ]/ {
      flush()
      line = substr($0, 3)
      split_at = index(line, "  ")
      term = substr(line, 1, split_at - 1)
      item = substr(line, split_at); sub(/^ +/, "", item)
      pending = 0
      next
    }
    {
      if (item != "" || pending) { flush(); print ".PP"; pending = 0 }
      sub(/^ +/, "")
      print unrequested($0)
    }
    END { flush() }'
}

# One synopsis: the program in bold, then the words, wrapped only between bracketed groups.
synopsis() {
  echo ".SY $1"
  # A word on a line of its own; "..." at its end is no sentence's end (\&).
  roff | awk '
    function put(word) { if (word ~ /\.$/) word = word "\\&"; if (word != "") print word }
    {
      depth = 0; word = ""
      for (i = 1; i <= length($0); i++) {
        c = substr($0, i, 1)
        if ((c == "[" || c == "(") && depth++ == 0) outer = c
        if (c == "]" || c == ")") depth--
        # Within a choice in parentheses, lines may break before a "|" and before a bracket.
        alternative = depth == 1 && outer == "(" && (substr($0, i, 3) == " | " || substr($0, i, 2) == " [")
        if (c == " " && (depth == 0 || alternative)) { put(word); word = "" }
        else if (c == " ") word = word "\\ "
        else word = word c
      }
      put(word)
    }'
  echo ".YS"
}

# Lines shown as typed, indented; each line "# text" before them is a paragraph saying what
# they do.
examples() {
  local line shown=0
  while IFS= read -r line; do
    if [ "${line:0:2}" = "# " ]; then
      [ "$shown" -eq 0 ] || printf '.EE\n.RE\n'
      shown=0
      echo ".PP"
      roff <<<"${line:2}"
    else
      [ "$shown" -eq 1 ] || printf '.PP\n.RS 4\n.EX\n'
      shown=1
      roff <<<"$line"
    fi
  done
  [ "$shown" -eq 0 ] || printf '.EE\n.RE\n'
}

# Each "PATH<tab>meaning" line as a tagged paragraph.
files() {
  local path meaning
  while IFS=$'\t' read -r path meaning; do
    printf '.TP\n.I %s\n' "$(roff <<<"$path")"
    roff <<<"$meaning"
  done
}

host_page() {
  local command
  echo ".TH ZR3\\-HOST 1 \"\" \"zr3 $version\" \"User Commands\""
  # Left-aligned and unhyphenated, so that paths and options stay whole.
  printf '.nr HY 0\n.nh\n.ad l\n'
  echo ".SH NAME"
  echo "zr3\\-host \\- register, open and script the ZR3 room controller plug\\-in"
  echo ".SH SYNOPSIS"
  # sed, not head: head would stop reading before the program ends, and the program's next write
  # would end it with SIGPIPE, failing the pipe.
  "$program" help --commands | while IFS= read -r command; do
    "$program" help "$command" | sed -n 1p | sed 's/^Usage: zr3-host //' | synopsis zr3\\-host
  done
  echo ".SH DESCRIPTION"
  # The overview without its usage line and its list of commands, which the synopsis gives, and
  # without its exit status and its pointer to help COMMAND, which the pages below give.
  "$program" --help | sed -e '1,2d' -e '/^Commands:$/,/^$/d' -e '/^Exit status:/,$d' | paragraphs
  echo ".SH EXIT STATUS"
  "$program" --help | sed -n -e '/^Exit status:/,$p' | sed -e 's/^Exit status: //' -e "/^Run 'zr3-host help/d" |
    paragraphs
  echo ".SH COMMANDS"
  "$program" help --commands | while IFS= read -r command; do
    echo ".SS $command"
    # A command's usage without its synopsis and the exit status all commands share; a command
    # that tells more keeps its own.
    "$program" help "$command" | sed -e '1,2d' -e '/^Exit status: 0 success, 1 failure, 2 bad usage\.$/d' | paragraphs
  done
  echo ".SH ENVIRONMENT"
  files <<'EOF'
ZR3_REGISTRY	the user's registry store, unless --registry is given
ZR3_SYSTEM_REGISTRY	the system registry store (default /var/lib/zr3/registry.db)
ZR3_NETWORK	the network store, unless --network is given
XDG_DATA_HOME	the folder of the user's registry store and the network store (default ~/.local/share)
XDG_STATE_HOME	the folder of the write log (default ~/.local/state)
XDG_RUNTIME_DIR	the folder of the transaction ids and of the socket through which the process that holds the host's address lends it (unset: the address is not shared)
QT_QPA_PLATFORM	offscreen renders snapshots without a display
EOF
  echo ".SH FILES"
  files <<'EOF'
~/.local/share/zr3-host/registry.db	the user's registry store: $XDG_DATA_HOME/zr3-host/registry.db, or --registry PATH, or $ZR3_REGISTRY
/var/lib/zr3/registry.db	the system registry store, which every user's host reads after their own; the Debian package registers its plug-in there ($ZR3_SYSTEM_REGISTRY)
~/.local/share/zr3-host/network.db	the network store: the host's LonTalk address and timer, the commissioned nodes by name, and the domain's key (so it is readable by its owner alone): $XDG_DATA_HOME/zr3-host/network.db, or --network PATH, or $ZR3_NETWORK
~/.local/state/zr3-host/writes.jsonl	the write log, every NV write the host made, as JSON Lines: $XDG_STATE_HOME/zr3-host/writes.jsonl, or --log FILE
$XDG_RUNTIME_DIR/zr3-host/transaction-ids	the transaction ids every process of the user shares, so that a command run right after another never repeats one (else in the state folder, ~/.local/state/zr3-host)
$XDG_RUNTIME_DIR/zr3-host/host-IP	the local socket of the zr3-host process that holds the host's address IP, through which the user's other zr3-host processes send (the folder is the user's alone, mode 0700)
PREFIX/lib/zr3/ZR3_6a.so	the plug-in module installed with zr3-host, which register takes without MODULE
PREFIX/share/doc/zr3/demo.zr3	a script that visits every page
STATE FILE	the simulated nodes' commissioning, kept by zr3-node --state FILE (no default: see zr3-node(1))
EOF
  echo ".SH EXAMPLES"
  examples <<'EOF'
# The sheet on the built-in simulated node, in a window; without a display, every page to PNG files; headless, driven by a script:
zr3-host register
zr3-host open --configure
QT_QPA_PLATFORM=offscreen zr3-host open --snapshot pictures
zr3-host run /usr/share/doc/zr3/demo.zr3 --pages
# A simulated room controller on loopback, found, commissioned and reached by name:
zr3-node &
zr3-host lon discover
zr3-host lon commission 053300000A00 --name "Room 1"
zr3-host nodes --check
zr3-host nv "Room 1" 24 0258
zr3-host open --node "Room 1"
# Commissioning by service pin: the host waits for the next service-pin message and names the device that sent it; with a file of names, one a line, it keeps waiting and names each next device by the next name, while a technician walks the floor pressing pins:
zr3-host lon commission --service-pin --name "room 2.14"
zr3-host lon commission --service-pin --names rooms.txt
# Commissioning from a site plan, a CSV file of name,neuron_id[,subnet,node] with a header row; the whole plan is checked before anything is sent:
zr3-host lon commission --plan site.csv --jobs 8
# A fleet brought to one room's configuration: save it as a profile, compare the others with it, write only what differs, and read the write log:
zr3-host profile save --node room-1 lobby.json
zr3-host profile diff lobby.json --all --jobs 8
zr3-host profile apply lobby.json --all --jobs 8
zr3-host log --since 1h
EOF
  echo ".SH SEE ALSO"
  echo ".BR zr3\\-node (1)"
}

node_page() {
  echo ".TH ZR3\\-NODE 1 \"\" \"zr3 $version\" \"User Commands\""
  printf '.nr HY 0\n.nh\n.ad l\n'
  echo ".SH NAME"
  echo "zr3\\-node \\- simulated ZR3 room controllers on a LON/IP network"
  echo ".SH SYNOPSIS"
  "$program" --help | sed -n 1p | sed 's/^Usage: zr3-node //' | synopsis zr3\\-node
  echo ".SH DESCRIPTION"
  "$program" --help | sed -e '1,2d' | paragraphs
  echo ".SH FILES"
  files <<'EOF'
STATE FILE	the nodes' commissioning, given by --state FILE; there is none by default, and without it every run starts with unconfigured nodes
EOF
  echo ".SH EXAMPLES"
  examples <<'EOF'
# One room controller, unconfigured, at 127.0.0.10; zr3-host finds and commissions it:
zr3-node &
zr3-host lon discover
zr3-host lon commission 053300000A00 --name "Room 1"
# Twenty room controllers (127.0.0.10 to 127.0.0.29) that keep their commissioning across runs, on a slow and lossy network:
zr3-node --count 20 --state rooms.state --latency 20 --loss 5
# Every node sends its service-pin message, which lon discover lists:
kill -USR1 PID
EOF
  echo ".SH SEE ALSO"
  echo ".BR zr3\\-host (1)"
}

case $page in
zr3-host) host_page >"$output" ;;
zr3-node) node_page >"$output" ;;
*)
  echo "manpage.sh: no page '$page': give zr3-host or zr3-node" >&2
  exit 2
  ;;
esac

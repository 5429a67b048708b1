#!/usr/bin/env bash
# Checks the manual pages as man shows them on a terminal of 80 columns (rendered in ASCII, one
# column a character): no line longer, no warning from groff, the synopsis in the page's source
# also within 80 columns, and the sections every page has. Skips (status 77) without groff.
#   tests/host/manpage-test.sh PAGE...
set -euo pipefail

fail() {
  echo "manual page test: $*" >&2
  exit 1
}

command -v groff >/dev/null || {
  echo "manual page test: skipped, groff is not installed (scripts/setup.sh installs groff-base)"
  exit 77
}
for page in "$@"; do
  [ -s "$page" ] || fail "$page is missing; build the target $(basename "$page" .1)-manpage"
  warnings=$(groff -man -Tascii -rLL=80n -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns about $page: $warnings"
  shown=$(groff -man -Tascii -rLL=80n "$page" 2>/dev/null | col -b)
  long=$(awk 'length > 80' <<<"$shown")
  [ -z "$long" ] || fail "$page has lines past 80 columns:"$'\n'"$long"
  long=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH/p' "$page" | awk 'length > 80')
  [ -z "$long" ] || fail "the synopsis in $page has source lines past 80 columns:"$'\n'"$long"
  for section in NAME SYNOPSIS DESCRIPTION FILES EXAMPLES "SEE ALSO"; do
    grep -q "^$section\$" <<<"$shown" || fail "$page has no section $section"
  done
done
echo "manual page test: $# page(s) fit 80 columns"

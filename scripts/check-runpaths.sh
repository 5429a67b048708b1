#!/usr/bin/env bash
# Fails when a program or shared library under DIR has a run path (RUNPATH or RPATH) with an
# entry the loader would take relative to the working directory: an empty one (a leading,
# trailing or doubled ':') or one that starts with neither '/' nor $ORIGIN. Such an entry
# loads a library of the right name from whatever folder the program is started in.
#   scripts/check-runpaths.sh DIR
set -euo pipefail
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 DIR (a build or install folder)" >&2
  exit 2
fi
bad=0
checked=0
while IFS= read -r -d '' file; do
  [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ] || continue
  checked=$((checked + 1))
  paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]$/\2/p')
  while IFS= read -r path; do
    [ -n "$path" ] || continue
    mapfile -t entries < <(awk -F: '{ for (i = 1; i <= NF; i++) print $i }' <<<"$path")
    for entry in "${entries[@]}"; do
      case "$entry" in
        /* | '$ORIGIN' | '$ORIGIN/'*) ;;
        '')
          echo "$file: run path '$path' has an empty entry, which the loader takes as the working directory" >&2
          bad=1
          ;;
        *)
          echo "$file: run path '$path' has the entry '$entry', which the loader takes from the working directory" >&2
          bad=1
          ;;
      esac
    done
  done <<<"$paths"
done < <(find "$1" -type f \( -perm -u+x -o -name '*.so' -o -name '*.so.*' \) -not -path '*/CMakeFiles/*' -print0)
if [ "$checked" -eq 0 ]; then
  echo "$0: no programs or libraries under $1; build first" >&2
  exit 1
fi
exit $bad

#!/usr/bin/env bash
# Lists every #include that crosses a layer line and fails when there is one.
#
#   codec/       includes nothing of ours but itself
#   platform/    no plug-in (control, sheet, pages, res), interfaces, host or qt code, and no
#                Qt at all
#   interfaces/  what the host and the plug-in share: nothing of ours but the platform
#   res/         no control, sheet, pages, host or qt code
#   pages/       no sheet, control, host or qt code (a page reaches the node through the link
#                its sheet gives it)
#   sheet/ control/   no host or qt code
#   qt/          no plug-in or host code (the Qt backend knows no page)
#   host/        reaches the plug-in only through its exports and COM interfaces: of the
#                plug-in's side it includes only interfaces/
# Inside host/ each room includes only itself and the rooms below it (host_rooms below lists
# them), only host/window/ sees Qt, and the lowest rooms see of the platform only its plain
# types and its results (the network backend also its SQLite helpers, for the network store).
# The build holds the same lines (each folder's target sees only the folders it links); this
# check names every crossing at once.
set -euo pipefail
cd "$(dirname "$0")/.."

# folder | extended regex of forbidden include targets
rules=(
  'codec|#include[[:space:]]*"'
  'platform|#include[[:space:]]*("(control|sheet|pages|res|interfaces|host|qt)/|<Q)'
  'interfaces|#include[[:space:]]*("(codec|control|sheet|pages|res|host|qt)/|<Q)'
  'res|#include[[:space:]]*"(control|sheet|pages|host|qt)/'
  'sheet|#include[[:space:]]*("(host|qt)/|<Q)'
  'pages|#include[[:space:]]*("(sheet|control|host|qt)/|<Q)'
  'control|#include[[:space:]]*("(host|qt)/|<Q)'
  'qt|#include[[:space:]]*"(control|sheet|pages|res|host)/'
  'host|#include[[:space:]]*"(control|sheet|pages|res)/'
)

# host/ROOM | the rooms it may include besides itself, lowest first
host_rooms=(
  'base|'
  'listing|base'
  'node|base'
  'lon|base node'
  'simulator|base node lon'
  'options|base node lon'
  'hosting|base node lon options'
  'writelog|base node'
  'profile|base listing node lon simulator options hosting writelog'
  'script|base listing node lon simulator options hosting'
  'network|base listing node lon simulator options hosting writelog profile'
  'session|base listing node lon simulator options hosting writelog profile script network'
  'window|base listing node lon simulator options hosting writelog profile script network session'
  'cli|base listing node lon simulator options hosting writelog profile script network session window'
)
all_rooms=$(for room in "${host_rooms[@]}"; do printf '%s ' "${room%%|*}"; done)
for room in "${host_rooms[@]}"; do
  name=${room%%|*}
  allowed=" $name ${room#*|} "
  forbidden=$(for other in $all_rooms; do [[ $allowed == *" $other "* ]] || printf '%s|' "$other"; done)
  targets=()
  [ -z "$forbidden" ] || targets+=("\"host/(${forbidden%|})/")
  [ "$name" = window ] || targets+=('"qt/' '<Q')
  case $name in
    base | node | simulator | lon) targets+=('"platform/') ;;
  esac
  [ ${#targets[@]} -eq 0 ] || rules+=("host/$name|#include[[:space:]]*($(IFS='|'; echo "${targets[*]}"))")
done

# Includes a folder's rule lets through.
allowed_in() {
  case $1 in
    codec) echo '#include[[:space:]]*"codec/' ;;
    host/base | host/node | host/simulator) echo '#include[[:space:]]*"platform/(com/WinTypes|base/Expected)\.h"' ;;
    host/lon) echo '#include[[:space:]]*"platform/(com/WinTypes|base/Expected|registry/Sqlite[A-Za-z]*)\.h"' ;;
    *) echo '^$' ;;
  esac
}

found=0
for rule in "${rules[@]}"; do
  folder=${rule%%|*}
  pattern=${rule#*|}
  [ -d "$folder" ] || continue
  hits=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "$folder" || true)
  hits=$(printf '%s\n' "$hits" | grep -vE "$(allowed_in "$folder")" || true)
  if [ -n "$hits" ]; then
    printf '%s\n' "$hits" | sed "s|^|include rule ($folder): |"
    found=1
  fi
done

if [ "$found" -ne 0 ]; then
  echo "check-includes: the includes above cross a layer line; move the code or the header." >&2
  exit 1
fi
echo "check-includes: every include stays within its layer."

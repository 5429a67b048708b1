#!/usr/bin/env bash
# Builds Release without tests (build-install), installs it into a temporary prefix and runs the
# installed zr3-host from another folder; then builds the Debian package, checks its files and
# dependencies, unpacks it into a temporary root (dpkg-deb -x) and runs it from there with its
# maintainer scripts. Installs nothing system-wide.
#   scripts/install-test.sh          (configures build-install)
#   scripts/install-test.sh DIR      (an existing build directory, as it is configured)
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
dir=${1:-build-install}

if [ $# -eq 0 ]; then
  source scripts/build-options.sh
  build_options "$dir"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZR3_BENCH=OFF -DZR3_WERROR=ON \
    "${cmake_options[@]}" >/dev/null
fi
cmake --build "$dir" -j2 >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export QT_QPA_PLATFORM=offscreen
# The stores of this test only: a user store and a system store of its own.
export ZR3_REGISTRY=$tmp/user/registry.db
export ZR3_SYSTEM_REGISTRY=$tmp/system/registry.db
export ZR3_NETWORK=$tmp/user/network.db
# The write log of the runs below stays in the test's folder.
export XDG_STATE_HOME=$tmp/state
unset DISPLAY WAYLAND_DISPLAY

fail() {
  echo "install test: $*" >&2
  exit 1
}

# The files every installed tree has, relative to its prefix.
installed_files=(
  bin/zr3-host
  bin/zr3-node
  lib/libzr3platform.so
  lib/zr3/ZR3_6a.so
  lib/zr3/zr3-host-window
  share/applications/zr3-host.desktop
  share/icons/hicolor/scalable/apps/zr3-host.svg
  share/doc/zr3/README.md
  share/doc/zr3/docs/guide.md
  share/doc/zr3/LICENSE
  share/doc/zr3/demo.zr3
  share/man/man1/zr3-host.1
  share/man/man1/zr3-node.1
  share/bash-completion/completions/zr3-host
  share/bash-completion/completions/zr3-node
)

# Runs the host of a tree in a fresh folder elsewhere: snapshots of every page, then the demo.
run_installed_host() {
  local host=$1 where=$2
  mkdir -p "$where"
  (
    cd "$where"
    "$host" open --snapshot snapshots >open.out 2>open.err || fail "'$host open --snapshot' failed: $(cat open.err)"
    # The network window, the commission dialog, the node menu's five dialogs, the sheet's seven
    # pages and its About box.
    [ "$(ls snapshots/*.png | wc -l)" -eq 15 ] || fail "'$host open --snapshot' left $(ls snapshots | wc -l) pictures, not 15"
    for picture in network commission nv save-profile compare-profile apply-profile write-log about; do
      [ -s "snapshots/$picture.png" ] || fail "'$host open --snapshot' drew no $picture.png"
    done
    "$host" run "$source/scripts/demo.zr3" >trace.jsonl 2>run.err || fail "'$host run' failed: $(cat run.err)"
    grep -q '"ev":"dump","page":"Manual control"' trace.jsonl || fail "'$host run' traced no dump of the last page"
  )
}

# 1. cmake --install into a prefix; the tree works from anywhere.
prefix=$tmp/prefix
cmake --install "$dir" --prefix "$prefix" >/dev/null
for file in "${installed_files[@]}"; do
  [ -e "$prefix/$file" ] || fail "cmake --install did not install $file"
done
mkdir -p "$tmp/elsewhere"
(cd "$tmp/elsewhere" && "$prefix/bin/zr3-host" register >register.out) || fail "the installed 'zr3-host register' failed"
grep -q "registered $prefix/lib/zr3/ZR3_6a.so in $ZR3_REGISTRY" "$tmp/elsewhere/register.out" ||
  fail "register did not record the installed module: $(cat "$tmp/elsewhere/register.out")"
run_installed_host "$prefix/bin/zr3-host" "$tmp/elsewhere"
"$prefix/bin/zr3-host" --version | grep -q "^plug-in module: $prefix/lib/zr3/ZR3_6a.so, version " ||
  fail "'zr3-host --version' does not name the installed module's version"
"$prefix/bin/zr3-node" --version | grep -q "^zr3-node [0-9]" || fail "'zr3-node --version' prints no version"
"$prefix/bin/zr3-node" --help | grep -q "^Usage: zr3-node" || fail "'zr3-node --help' prints no usage"
for command in run "lon discover" "profile apply"; do
  grep -q "^\.SS $command\$" "$prefix/share/man/man1/zr3-host.1" || fail "the manual page lacks the command $command"
done
grep -q "3 a node could not be read" "$prefix/share/man/man1/zr3-host.1" ||
  fail "the manual page lacks the exit status of profile diff"
bash tests/host/manpage-test.sh "$prefix/share/man/man1/zr3-host.1" "$prefix/share/man/man1/zr3-node.1" >/dev/null ||
  fail "the installed manual pages do not fit 80 columns or lack a section"
completion=$(bash -c 'source "$1/share/bash-completion/completions/zr3-host"
  COMP_WORDS=("$1/bin/zr3-host" open --sn); COMP_CWORD=2; _zr3_host; echo "${COMPREPLY[*]}"' _ "$prefix")
[ "$completion" = "--snapshot" ] || fail "the bash completion offers '$completion' for 'zr3-host open --sn'"
completion=$(bash -c 'source "$1/share/bash-completion/completions/zr3-host"
  COMP_WORDS=("$1/bin/zr3-host" lon commission 0123456789AB --sub); COMP_CWORD=4; _zr3_host; echo "${COMPREPLY[*]}"' _ "$prefix")
[ "$completion" = "--subnet" ] || fail "the bash completion offers '$completion' for 'zr3-host lon commission ID --sub'"
completion=$(bash -c 'source "$1/share/bash-completion/completions/zr3-host"
  COMP_WORDS=("$1/bin/zr3-host" lon dis); COMP_CWORD=2; _zr3_host; echo "${COMPREPLY[*]}"' _ "$prefix")
[ "$completion" = "discover" ] || fail "the bash completion offers '$completion' for 'zr3-host lon dis'"
completion=$(bash -c 'source "$1/share/bash-completion/completions/zr3-host"
  COMP_WORDS=("$1/bin/zr3-host" profile save --si); COMP_CWORD=3; _zr3_host; echo "${COMPREPLY[*]}"' _ "$prefix")
[ "$completion" = "--simulated" ] || fail "the bash completion offers '$completion' for 'zr3-host profile save --si'"
completion=$(bash -c 'source "$1/share/bash-completion/completions/zr3-host"
  COMP_WORDS=("$1/bin/zr3-host" help lon d); COMP_CWORD=3; _zr3_host; echo "${COMPREPLY[*]}"' _ "$prefix")
[ "$completion" = "discover" ] || fail "the bash completion offers '$completion' for 'zr3-host help lon d'"
completion=$(bash -c 'source "$1/share/bash-completion/completions/zr3-host"
  COMP_WORDS=("$1/bin/zr3-host" nodes --ne); COMP_CWORD=2; _zr3_host; echo "${COMPREPLY[*]}"' _ "$prefix")
[ "$completion" = "--network" ] || fail "the bash completion offers '$completion' for 'zr3-host nodes --ne'"

# No run path of the build or the installed tree looks in the working directory.
bash "$source/scripts/check-runpaths.sh" "$dir" || fail "a program of the build folder has a run path that looks in the working directory"
bash "$source/scripts/check-runpaths.sh" "$prefix" || fail "an installed program has a run path that looks in the working directory"

# Moved to another prefix, the tree still finds its own libraries.
mv "$prefix" "$tmp/moved"
(cd "$tmp/elsewhere" && "$tmp/moved/bin/zr3-host" run "$source/scripts/demo.zr3" \
  --module "$tmp/moved/lib/zr3/ZR3_6a.so" >/dev/null) || fail "a moved installed tree does not run"
rm -rf "$tmp/moved" "$tmp/user"

# 2. The Debian package: its files, its dependencies and its maintainer scripts.
rm -f "$dir"/zr3_*.deb
(cd "$dir" && cpack -G DEB >"$tmp/cpack.log" 2>&1) || fail "cpack -G DEB failed: $(tail -20 "$tmp/cpack.log")"
deb=$(ls "$dir"/zr3_*_*.deb)
listing=$(dpkg-deb -c "$deb")
for file in "${installed_files[@]}"; do
  grep -q " \./usr/$file\$" <<<"$listing" || fail "the package lacks /usr/$file"
done
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsqlite3-0 fonts-liberation; do
  grep -q "\b$package\b" <<<"$depends" || fail "the package does not depend on $package (Depends: $depends)"
done
dpkg-deb -e "$deb" "$tmp/control"
for script in postinst prerm postrm; do
  sh -n "$tmp/control/$script" || fail "the package's $script is not a valid shell script"
done

root=$tmp/root
dpkg-deb -x "$deb" "$root"
# What dpkg does on installing and removing, on the unpacked root: the plug-in goes into the
# system store, where a user with no store of their own finds it.
DPKG_ROOT=$root sh "$tmp/control/postinst" configure >/dev/null || fail "the package's postinst failed"
grep -q "$root/usr/lib/zr3/ZR3_6a.so" <(DPKG_ROOT=$root "$root/usr/bin/zr3-host" registry --system) ||
  fail "the package's postinst did not register the plug-in in the system store"
run_installed_host "$root/usr/bin/zr3-host" "$tmp/from-package"
[ ! -e "$ZR3_REGISTRY" ] || fail "a look-up created the user store $ZR3_REGISTRY"
DPKG_ROOT=$root sh "$tmp/control/prerm" remove || fail "the package's prerm failed"
if (cd "$tmp" && "$root/usr/bin/zr3-host" run "$source/scripts/demo.zr3" >/dev/null 2>&1); then
  fail "the plug-in is still registered after the package's prerm"
fi
echo "install test: installed tree and Debian package ($(basename "$deb")) passed"

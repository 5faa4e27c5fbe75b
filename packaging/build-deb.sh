#!/usr/bin/env bash
# Builds the Debian packages from this tree: an upstream tarball of the sources (what git
# tracks, new files once added; without git every file but the build folders and Python's
# caches; debian/ left out; the same bytes for the same files), unpacked beside it with
# debian/ added, then `dpkg-buildpackage -us -uc` there. Everything lands in OUTPUT (default build-package/, emptied first): the source
# package (.dsc, .orig.tar.xz, .debian.tar.xz), brelin-monitor, brelin-monitor-weblogin and
# brelin-sim (.deb), the .changes, and build.log. Prints the .deb files made.
#   bash packaging/build-deb.sh [OUTPUT]
# Needs the build dependencies of debian/control (bash setup.sh installs them).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build-package}
cd "$top"
fail() { echo "build-deb: $*" >&2; exit 1; }
source=$(dpkg-parsechangelog -l debian/changelog -S Source)
full=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${full%-*}
project=$(sed -n 's/^project(BrelinMonitor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$upstream" = "$project" ] || fail "debian/changelog is at $upstream, CMakeLists.txt at $project"

mkdir -p "$out"
out=$(cd "$out" && pwd)
case $out in "$top") fail "OUTPUT must be a folder of its own" ;; esac
find "$out" -mindepth 1 -delete
orig=$out/${source}_$upstream.orig.tar.xz
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
  git -C "$top" ls-files -z --cached
else
  find . \( -path ./.git -o -path './build*' -o -name __pycache__ \) -prune -o \( -type f -o -type l \) -printf '%P\0'
fi | grep -zv '^debian/' |
  tar --null -T - --sort=name --mtime=@"$(dpkg-parsechangelog -l debian/changelog -S Timestamp)" \
      --owner=0 --group=0 --numeric-owner --transform "s,^,$source-$upstream/," -cf - |
  xz -T0 -6 >"$orig"
tree=$out/$source-$upstream
tar -xf "$orig" -C "$out"
cp -r debian "$tree/"

jobs=$(nproc 2>/dev/null || echo 2)
options=
command -v ccache >/dev/null && options=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
(cd "$tree" && BRELIN_CMAKE_OPTIONS=$options dpkg-buildpackage -us -uc -J"$jobs") >"$out/build.log" 2>&1 ||
  { tail -n 15 "$out/build.log" | cut -c1-400 >&2; fail "dpkg-buildpackage failed (the whole log: $out/build.log)"; }
ls "$out"/*_"$full"_*.deb | grep -v -- -dbgsym_

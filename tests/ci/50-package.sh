#!/usr/bin/env bash
# The Debian packages as a packager builds them (packaging/build-deb.sh): an upstream tarball
# of the sources (without debian/), the source package and the three binary packages by
# `dpkg-buildpackage -us -uc`, all in build-package/. Checks lintian --pedantic on the
# .changes (source and binaries: no error, no warning; the informational and pedantic tags that remain are explained in
# packaging/lintian-info.md), the menu entry and the software-centre data, what each .deb
# holds and depends on, and the unpacked main package alone as a user meets it: the manual
# pages (lexgrog, man --warnings), the completion, the demo with its network module and its
# translations, without brelin-sim.
set -euo pipefail
cd "$(dirname "$0")/../.."
top=$PWD
dir=$top/build-package
fail() { echo "$*" >&2; exit 1; }
source=$(dpkg-parsechangelog -l debian/changelog -S Source)
full=$(dpkg-parsechangelog -l debian/changelog -S Version)
upstream=${full%-*}
tree=$dir/$source-$upstream
echo "== packaging/build-deb.sh: dpkg-buildpackage -us -uc"
bash packaging/build-deb.sh "$dir" >/dev/null
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
changes=$dir/${source}_${full}_$arch.changes
[ -f "$changes" ] || fail "no $changes"
main=$dir/brelin-monitor_${full}_$arch.deb
web=$dir/brelin-monitor-weblogin_${full}_$arch.deb
sim=$dir/brelin-sim_${full}_$arch.deb
for f in "$main" "$web" "$sim" "$dir/${source}_$full.dsc" "$dir/${source}_$full.debian.tar.xz"; do
  [ -f "$f" ] || fail "dpkg-buildpackage made no $f"
done

echo "== lintian --pedantic $(basename "$changes")"
root=()
[ "$(id -u)" -eq 0 ] && root=(--allow-root)
lintian "${root[@]}" --display-info --pedantic --fail-on error,warning "$changes" | tee "$dir/lintian.txt" ||
  fail "lintian found errors or warnings"
while read -r _ _ tag _; do
  grep -q "\`$tag\`" packaging/lintian-info.md || fail "lintian tag $tag is not explained in packaging/lintian-info.md"
done < <(grep -E '^[IP]: ' "$dir/lintian.txt" || true)
echo "lintian: no error, no warning"

desktop-file-validate packaging/org.brelin.monitor.desktop
appstreamcli validate --no-net "$tree/obj-"*/packaging/org.brelin.monitor.metainfo.xml

for deb in "$main" "$web" "$sim"; do
  echo "== $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Depends Recommends Suggests
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$'
  ! dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./$' | grep -v '^\./usr/' || fail "$deb installs outside /usr"
done
contents() { dpkg-deb -c "$1" | awk '{print $6}'; }
has() {   # has DEB PATH...
  local deb=$1 list; shift
  list=$(contents "$deb")
  for path; do grep -qx "$path" <<<"$list" || fail "missing from $(basename "$deb"): $path"; done
}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
has "$main" ./usr/bin/brelin-monitor ./usr/bin/brelin-cli \
  ./usr/share/applications/org.brelin.monitor.desktop \
  ./usr/share/metainfo/org.brelin.monitor.metainfo.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.brelin.monitor.svg \
  ./usr/share/icons/hicolor/48x48/apps/org.brelin.monitor.png \
  ./usr/lib/"$multiarch"/brelin-monitor/brelin_net.so \
  ./usr/share/man/man1/brelin-monitor.1.gz ./usr/share/man/man1/brelin-cli.1.gz \
  ./usr/share/bash-completion/completions/brelin-cli \
  ./usr/share/bash-completion/completions/brelin-monitor \
  ./usr/lib/systemd/user/brelin-serve.service ./usr/lib/systemd/user/brelin-mqtt.service \
  ./usr/share/doc/brelin-monitor/copyright ./usr/share/doc/brelin-monitor/changelog.Debian.gz \
  ./usr/share/brelin-monitor/translations/brelin_en.qm \
  ./usr/share/brelin-monitor/translations/brelin-cli_zh_CN.qm
has "$web" ./usr/lib/"$multiarch"/brelin-monitor/brelin_web.so ./usr/share/doc/brelin-monitor-weblogin/copyright
has "$sim" ./usr/bin/brelin-sim ./usr/share/man/man1/brelin-sim.1.gz ./usr/share/doc/brelin-sim/copyright \
  ./usr/share/bash-completion/completions/brelin-sim
! contents "$main" | grep -q 'brelin_web\|brelin-sim' || fail "the main package holds the browser plugin or brelin-sim"

main_depends=$(dpkg-deb -f "$main" Depends)
for lib in libqt6widgets6 libqt6network6 libqt6httpserver6 qt6-qpa-plugins libcurl4; do
  grep -q "$lib" <<<"$main_depends" || fail "the main package's Depends lack $lib"
done
! grep -qi 'webengine\|brelin-sim' <<<"$main_depends" || fail "the main package depends on the browser engine or brelin-sim"
main_recommends=$(dpkg-deb -f "$main" Recommends)
for package in brelin-monitor-weblogin qt6-wayland; do
  grep -q "$package" <<<"$main_recommends" || fail "the main package does not recommend $package"
done
web_depends=$(dpkg-deb -f "$web" Depends)
for lib in "brelin-monitor (= $full)" libqt6webenginewidgets6 libqt6webenginecore6-bin; do
  grep -qF "$lib" <<<"$web_depends" || fail "the Web login's Depends lack $lib"
done

echo "== the unpacked brelin-monitor alone"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$main" "$work/root"
[ ! -e "$work/root/usr/bin/brelin-sim" ] || fail "brelin-sim in the main package"
bash tests/packaging/man_test.sh "$work/root/usr/share/man/man1/brelin-monitor.1.gz" \
  "$work/root/usr/share/man/man1/brelin-cli.1.gz"
dpkg-deb -x "$sim" "$work/sim"
bash tests/packaging/man_test.sh "$work/sim/usr/share/man/man1/brelin-sim.1.gz"
# The completion of the three programs (brelin-sim's from its own package).
dpkg-deb -x "$main" "$work/both"
dpkg-deb -x "$sim" "$work/both"
cmp "$work/both/usr/share/bash-completion/completions/brelin-cli" \
  "$work/both/usr/share/bash-completion/completions/brelin-sim" || fail "the completion files differ"
bash tests/packaging/completion_test.sh "$work/both/usr/bin" \
  "$work/both/usr/share/bash-completion/completions/brelin-cli"
mkdir -m 700 "$work/runtime"
status=0
env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
  timeout 8 "$work/root/usr/bin/brelin-monitor" --demo --auto-refresh --csv "$work/demo.csv" || status=$?
[ "$status" -eq 124 ] || fail "the unpacked demo ended with status $status"
# In English: the translation is found from the program's own folder, or it says so.
env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
  timeout 3 "$work/root/usr/bin/brelin-monitor" --demo --language en 2>"$work/english.log" || true
! grep -i "no translation" "$work/english.log" || fail "the unpacked program finds no translation"
rows=$(awk -F, 'NR > 1 && $8 ~ /^-[0-9]/' "$work/demo.csv" | wc -l)
[ "$rows" -ge 1 ] || fail "the unpacked demo wrote no readouts"
echo "the unpacked demo, without brelin-sim: $rows readout rows"
echo "package ok"

#!/usr/bin/env bash
# The Debian packages as a packager builds them: Release, no tests (so no GoogleTest), and a
# plain configure (no CMAKE_INSTALL_PREFIX: the packages go below /usr all the same). Checks
# the menu entry and the software-centre data, what each .deb holds and depends on, lintian
# (no error, no warning; the informational tags that remain are in packaging/lintian-info.md),
# and the unpacked files as a user meets them: the manual pages, the completion, the demo
# with its network module and its translations found from the program's own folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=build-package
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRELIN_TESTS=OFF -DBRELIN_WERROR=ON >/dev/null
cmake --build "$dir"
rm -f "$dir"/brelin-monitor*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
version=$(sed -n 's/^project(BrelinMonitor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
main=$(ls "$dir"/brelin-monitor_"$version"_*.deb)
web=$(ls "$dir"/brelin-monitor-weblogin_"$version"_*.deb)
[ -f "$main" ] && [ -f "$web" ] || { echo "the two packages are not both in $dir" >&2; exit 1; }

desktop-file-validate packaging/org.brelin.monitor.desktop
appstreamcli validate --no-net "$dir/packaging/org.brelin.monitor.metainfo.xml"

fail() { echo "$*" >&2; exit 1; }
for deb in "$main" "$web"; do
  echo "== $deb"
  dpkg-deb -f "$deb" Package Version Depends Recommends
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$'
  ! dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/' || fail "$deb installs outside /usr"
  ! dpkg-deb -c "$deb" | awk '{print $6}' | grep '^\./usr/local' || fail "$deb installs into /usr/local"
done
main_contents=$(dpkg-deb -c "$main" | awk '{print $6}')
web_contents=$(dpkg-deb -c "$web" | awk '{print $6}')
for path in ./usr/bin/brelin-monitor ./usr/bin/brelin-sim ./usr/bin/brelin-cli \
            ./usr/share/applications/org.brelin.monitor.desktop \
            ./usr/share/metainfo/org.brelin.monitor.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.brelin.monitor.svg \
            ./usr/share/icons/hicolor/48x48/apps/org.brelin.monitor.png \
            ./usr/lib/x86_64-linux-gnu/brelin-monitor/brelin_net.so \
            ./usr/share/man/man1/brelin-monitor.1.gz ./usr/share/man/man1/brelin-cli.1.gz \
            ./usr/share/man/man1/brelin-sim.1.gz \
            ./usr/share/bash-completion/completions/brelin-cli \
            ./usr/share/doc/brelin-monitor/copyright ./usr/share/doc/brelin-monitor/changelog.gz \
            ./usr/share/brelin-monitor/translations/brelin_en.qm \
            ./usr/share/brelin-monitor/translations/brelin-cli_zh_CN.qm; do
  grep -qx "$path" <<<"$main_contents" || fail "missing from $main: $path"
done
for path in ./usr/lib/x86_64-linux-gnu/brelin-monitor/brelin_web.so \
            ./usr/share/doc/brelin-monitor-weblogin/copyright; do
  grep -qx "$path" <<<"$web_contents" || fail "missing from $web: $path"
done
! grep -q brelin_web <<<"$main_contents" || fail "the browser plugin is in the main package"

main_depends=$(dpkg-deb -f "$main" Depends)
for lib in libqt6widgets6 libqt6network6 libqt6httpserver6 qt6-qpa-plugins libcurl4; do
  grep -q "$lib" <<<"$main_depends" || fail "the main package's Depends lack $lib"
done
! grep -qi webengine <<<"$main_depends" || fail "the main package depends on the browser engine"
grep -q brelin-monitor-weblogin <<<"$(dpkg-deb -f "$main" Recommends)" ||
  fail "the main package does not recommend the Web login"
web_depends=$(dpkg-deb -f "$web" Depends)
for lib in "brelin-monitor (= $version)" libqt6webenginewidgets6 libqt6webenginecore6-bin; do
  grep -qF "$lib" <<<"$web_depends" || fail "the Web login's Depends lack $lib"
done

echo "== lintian"
root=()
[ "$(id -u)" -eq 0 ] && root=(--allow-root)
lintian "${root[@]}" --display-info --pedantic --fail-on error,warning "$main" "$web" | tee "$dir/lintian.txt" ||
  fail "lintian found errors or warnings"
while read -r _ _ tag _; do
  grep -q "\`$tag\`" packaging/lintian-info.md || fail "lintian tag $tag is not explained in packaging/lintian-info.md"
done < <(grep '^I: ' "$dir/lintian.txt" || true)
echo "lintian: no error, no warning"

echo "== the unpacked files"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$main" "$work/root"
for program in brelin-monitor brelin-cli brelin-sim; do
  MANWIDTH=80 man -l "$work/root/usr/share/man/man1/$program.1.gz" 2>/dev/null | grep -q "^NAME" ||
    fail "man -l $program.1.gz shows no page"
done
bash tests/packaging/completion_test.sh "$work/root/usr/bin" \
  "$work/root/usr/share/bash-completion/completions/brelin-cli"
mkdir -m 700 "$work/runtime"
status=0
HOME=$work XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
  timeout 8 "$work/root/usr/bin/brelin-monitor" --demo --auto-refresh --csv "$work/demo.csv" || status=$?
[ "$status" -eq 124 ] || fail "the unpacked demo ended with status $status"
# In English: the translation is found from the program's own folder, or it says so.
HOME=$work XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
  timeout 3 "$work/root/usr/bin/brelin-monitor" --demo --language en 2>"$work/english.log" || true
! grep -i "no translation" "$work/english.log" || fail "the unpacked program finds no translation"
rows=$(awk -F, 'NR > 1 && $8 ~ /^-[0-9]/' "$work/demo.csv" | wc -l)
[ "$rows" -ge 1 ] || fail "the unpacked demo wrote no readouts"
echo "the unpacked demo: $rows readout rows"
echo "package ok"

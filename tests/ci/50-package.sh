#!/usr/bin/env bash
# The Debian package as a packager builds it: Release, no tests (so no GoogleTest), installed
# under /usr. Checks the menu entry and the software-centre data, then shows what the .deb holds
# and what it depends on.
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=build-package
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DBRELIN_TESTS=OFF -DBRELIN_WERROR=ON >/dev/null
cmake --build "$dir"
rm -f "$dir"/brelin-monitor_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
debs=("$dir"/brelin-monitor_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "no single .deb in $dir" >&2; exit 1; }
deb=${debs[0]}

desktop-file-validate packaging/org.brelin.monitor.desktop
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$dir/packaging/org.brelin.monitor.metainfo.xml"
fi

echo "== $deb"
contents=$(dpkg-deb -c "$deb")
echo "$contents"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for path in ./usr/bin/brelin-monitor ./usr/bin/brelin-sim ./usr/bin/brelin-cli \
            ./usr/share/applications/org.brelin.monitor.desktop \
            ./usr/share/metainfo/org.brelin.monitor.metainfo.xml \
            ./usr/share/icons/hicolor/scalable/apps/org.brelin.monitor.svg \
            ./usr/share/icons/hicolor/48x48/apps/org.brelin.monitor.png \
            ./usr/lib/x86_64-linux-gnu/brelin-monitor/brelin_web.so \
            ./usr/lib/x86_64-linux-gnu/brelin-monitor/brelin_net.so; do
  grep -q " $path\$" <<<"$contents" || { echo "missing from the package: $path" >&2; exit 1; }
done
for lib in libqt6widgets6 libqt6network6 libqt6httpserver6 qt6-qpa-plugins libqt6webenginewidgets6 libqt6webenginecore6-bin; do
  grep -q "$lib" <<<"$depends" || { echo "Depends lacks $lib" >&2; exit 1; }
done
echo "package ok"

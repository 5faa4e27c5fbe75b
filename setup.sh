#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Brelin monitor need.
# Idempotent and quiet when everything is already there.
set -euo pipefail
# qt6-charts-dev: only bench/history_bench.cpp links it (the comparison with the painted plot).
# libcurl4-openssl-dev: the device client's header (the library itself is opened at the first
# request) and bench/request_bench.cpp's reference client; python3: its other reference client.
# dpkg-dev, file, lintian: the Debian packages and their check; bash-completion: the
# completion's test; xvfb, xdotool, x11-apps: the screenshots (xwd, then netpbm to PNG);
# debootstrap: tests/fresh-debian.sh.
PACKAGES=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-httpserver-dev qt6-websockets-dev qt6-webengine-dev libqt6webenginecore6-bin
  qt6-declarative-dev qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libssl-dev libcurl4-openssl-dev python3
  gnome-keyring dbus dbus-x11 libglib2.0-bin
  fonts-noto-cjk fonts-dejavu-core fonts-inconsolata
  qt6-qpa-plugins curl
  dpkg-dev file lintian desktop-file-utils appstream librsvg2-bin bash-completion
  clang libfuzzer-14-dev libclang-rt-14-dev
  qt6-charts-dev
  xvfb xdotool python3-pyatspi at-spi2-core x11-apps netpbm
  # brelin-cli mqtt links libmosquitto; the fleet tests run a real broker and subscriber (openssl
  # makes the TLS broker's certificate), check the metrics with promtool and scrape them with a
  # real Prometheus server.
  libmosquitto-dev mosquitto mosquitto-clients prometheus openssl
  # The discovery's templates are evaluated as Home Assistant evaluates them (Jinja2);
  # systemd-analyze checks the user units.
  python3-jinja2 systemd
  debootstrap
  # The history store: SQLite's C library; sqlite3 checks the files in the tests and benchmarks.
  libsqlite3-dev sqlite3
  # Tray and notifications: a real notification daemon and an XEmbed tray host under Xvfb;
  # xwininfo (x11-utils) finds the icon the tray embeds; a status-notifier watcher and host.
  dunst trayer x11-utils haskell-status-notifier-item-utils haskell-gtk-sni-tray-utils
  # Wayland: Qt's platform plugin, and a headless compositor for the window test.
  qt6-wayland weston
  # The Debian source package: debhelper builds it, man-db's lexgrog and man check the pages.
  debhelper man-db
  # Translations: lupdate and lrelease, their CMake functions (qt6-tools-dev), and Qt's own
  # translations for its dialogs' buttons.
  qt6-l10n-tools qt6-tools-dev qt6-translations-l10n
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else
    echo "Missing packages: ${missing[*]}" >&2
    echo "Run as root: apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else SUDO=; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# The real brelin-monitor driven over the accessibility bus with the keyboard (keyboard_walk.py),
# once in English, once in Chinese and once under LANG=C (English), each in an X server and a session bus
# of its own, with fresh HOME and runtime folders. The window runs its demo device (loopback
# only). With SHOTS=DIR the window is also saved as DIR/LANG.png.
#
#   tests/app/keyboard_walk_check.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
status=0
for lang in en_US.UTF-8 zh_CN.UTF-8 C; do
  work=$(mktemp -d)
  mkdir -p "$work/home" && mkdir -m 700 "$work/runtime"
  case $lang in en_*|C) ui=en ;; *) ui=zh ;; esac
  shot=()
  [ -n "${SHOTS:-}" ] && shot=(--shot "$SHOTS/${lang%%.*}.png")
  echo "== LANG=$lang"
  set +e
  env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_ALL \
      -u LC_MESSAGES HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" LANG="$lang" \
      "$here/../support/with-xvfb.sh" dbus-run-session -- \
      /usr/bin/python3 "$here/keyboard_walk.py" "$build/brelin-monitor" "$ui" "${shot[@]}" 2>&1 |
      grep -v -e 'fd limit' -e '^dbus-daemon' -e 'SpiRegistry'
  rc=${PIPESTATUS[0]}
  set -e
  [ "$rc" -eq 0 ] || status=1
  rm -rf "$work"
done
exit $status

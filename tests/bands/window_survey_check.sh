#!/usr/bin/env bash
# 频段测试 in the real brelin-monitor under Xvfb, driven over the accessibility bus against
# brelin-sim (window_survey.py). Only loopback is used.
#
#   tests/bands/window_survey_check.sh BUILD
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY
"$here/../support/with-xvfb.sh" dbus-run-session -- /usr/bin/python3 "$here/window_survey.py" "$build/brelin-monitor" "$build/brelin-sim"

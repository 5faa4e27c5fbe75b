#!/usr/bin/env bash
# Runs a command on a desktop of its own: a private session bus with a real notification
# daemon (dunst) on it and a real XEmbed tray (trayer), or with --sni a status-notifier host
# (status-notifier-watcher and gtk-sni-tray-standalone), in the X server that with-xvfb.sh
# started around this script. They are stopped, and waited for, when the command ends.
#   with-desktop.sh [--no-daemon] [--no-tray | --sni] COMMAND [ARG...]
# The daemon's settings: every notification stays until closed (so that the test sees what
# arrived), and the history keeps what was closed.
set -euo pipefail
daemon=1 tray=1
while :; do
  case ${1:-} in
    --no-daemon) daemon=0; shift ;;
    --no-tray) tray=0; shift ;;
    --sni) tray=sni; shift ;;
    *) break ;;
  esac
done
# The bus starts no service by itself: only the daemon started here answers (a test without it
# must not have the system's notification daemon started for it on the first call).
if [ -z "${BRELIN_DESKTOP_BUS:-}" ]; then
  export BRELIN_DESKTOP_BUS=$(mktemp "${TMPDIR:-/tmp}/brelin-bus-XXXXXX.conf")
  cat > "$BRELIN_DESKTOP_BUS" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  status=0
  dbus-run-session --config-file="$BRELIN_DESKTOP_BUS" -- "$0" $([ $daemon = 0 ] && echo --no-daemon) \
    $([ $tray = 0 ] && echo --no-tray) $([ $tray = sni ] && echo --sni) "$@" || status=$?
  rm -f "$BRELIN_DESKTOP_BUS"
  exit $status
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/brelin-desktop-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM
if [ $daemon = 1 ]; then
  cat > "$dir/dunstrc" <<'CONF'
[global]
    timeout = 0
    history_length = 1000
    sticky_history = yes
    idle_threshold = 0
    show_age_threshold = -1
    font = Noto Sans CJK SC 10
    width = 360
    offset = 10x10
    origin = top-right
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
CONF
  dunst -conf "$dir/dunstrc" > "$dir/dunst.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    dunstctl count >/dev/null 2>&1 && break
    sleep 0.1
  done
  dunstctl count >/dev/null 2>&1 || { echo "with-desktop: dunst did not start:" >&2; cat "$dir/dunst.log" >&2; exit 1; }
fi
if [ $tray = 1 ]; then
  trayer --edge bottom --align right --widthtype pixel --width 120 --height 32 --transparent false \
         --tint 0xdddddd > "$dir/trayer.log" 2>&1 &
  pids+=($!)
  # The tray is there once it owns the tray selection of screen 0.
  for _ in $(seq 100); do
    xdotool search --class trayer >/dev/null 2>&1 && break
    sleep 0.1
  done
fi
if [ $tray = sni ]; then
  status-notifier-watcher > "$dir/watcher.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    gdbus introspect --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
  gtk-sni-tray-standalone > "$dir/host.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
      --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
      IsStatusNotifierHostRegistered 2>/dev/null | grep -q true && break
    sleep 0.1
  done
fi
status=0
"$@" || status=$?
exit $status

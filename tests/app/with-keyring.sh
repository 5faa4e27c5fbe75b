#!/usr/bin/env bash
# Runs a test program against a private Secret Service: its own D-Bus session bus, a fresh HOME
# and runtime folder, and a freshly created, unlocked keyring. The user's keyring is never seen.
set -euo pipefail
exec dbus-run-session -- bash -c '
  set -euo pipefail
  export HOME="$(mktemp -d "${TMPDIR:-/tmp}/brelin-keyring-XXXXXX")"
  export XDG_RUNTIME_DIR="$HOME/runtime" XDG_DATA_HOME="$HOME/data"
  export XDG_CONFIG_HOME="$HOME/config" XDG_CACHE_HOME="$HOME/cache"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  unset GNOME_KEYRING_CONTROL
  echo -n test-pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  export BRELIN_PRIVATE_KEYRING=1 BRELIN_PRIVATE_BUS="$DBUS_SESSION_BUS_ADDRESS"
  export BRELIN_TEST_KEEP_HOME=1
  status=0
  "$@" || status=$?
  rm -rf "$HOME"
  exit $status
' with-keyring "$@"

#!/bin/bash
# The shipped systemd user units as a user gets them: systemd-analyze accepts them without a
# word, they start with the user's session (default.target, never network-online.target,
# which the user's service manager does not have), come back after a failure, and their own
# command line serves the devices of the configuration file with no other argument.
#   fleet_units_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 src=$2
tmp=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tmp/units" "$tmp/run" "$tmp/config/brelin-monitor"
chmod 700 "$tmp/run"
for unit in "$src"/packaging/systemd/*.service; do
  name=$(basename "$unit")
  grep -qx 'WantedBy=default.target' "$unit" || fail "$name: not WantedBy=default.target"
  ! grep -q 'network-online' "$unit" || fail "$name: waits for network-online.target"
  grep -qx 'Restart=on-failure' "$unit" || fail "$name: no restart policy"
  grep -q '^ExecStart=.*--config %E/brelin-monitor/fleet.conf$' "$unit" || fail "$name: does not read the configuration"
  sed "s|/usr/bin/brelin-cli|$build/brelin-cli|" "$unit" > "$tmp/units/$name"
done
out=$(XDG_RUNTIME_DIR=$tmp/run systemd-analyze --user --man=no verify "$tmp"/units/*.service 2>&1) ||
  fail "systemd-analyze: $out"
[ -z "$out" ] || fail "systemd-analyze: $out"

# The serve unit's command line, %E being the configuration folder.
"$build/brelin-sim" --port 0 --password unit-secret > "$tmp/sim.out" &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/sim.out" ] && break; sleep 0.1; done
device=$(head -1 "$tmp/sim.out")
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(umask 077; echo unit-secret > "$tmp/config/brelin-monitor/home.password")
cat > "$tmp/config/brelin-monitor/fleet.conf" <<CONF
listen = 127.0.0.1:$port
timeout = 3000

[device.home]
url = $device
password-file = home.password
CONF
command=$(sed -n 's/^ExecStart=//p' "$tmp/units/brelin-serve.service")
command=${command//%E/$tmp/config}
env -u BRELIN_PASSWORD $command 2> "$tmp/serve.err" &
pids+=($!)
for _ in $(seq 100); do grep -q 'serving http' "$tmp/serve.err" && break; sleep 0.1; done
metrics=$(curl -sf "http://127.0.0.1:$port/metrics") || fail "no metrics: $(cat "$tmp/serve.err")"
grep -qx 'brelin_up{device="home"} 1' <<<"$metrics" || fail "home not up: $metrics $(cat "$tmp/serve.err")"
grep -q '^brelin_signal_rsrp_dbm{device="home"} ' <<<"$metrics" || fail "no RSRP: $metrics"

# The mqtt unit's command line, with the broker of the same file.
broker_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
printf 'listener %s 127.0.0.1\nallow_anonymous true\npersistence false\nuser root\n' "$broker_port" > "$tmp/mosquitto.conf"
mosquitto -c "$tmp/mosquitto.conf" 2> "$tmp/mosquitto.err" &
pids+=($!)
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$broker_port") 2>/dev/null && break
  sleep 0.1
done
sed -i "1i broker = mqtt://127.0.0.1:$broker_port\ninterval = 1" "$tmp/config/brelin-monitor/fleet.conf"
command=$(sed -n 's/^ExecStart=//p' "$tmp/units/brelin-mqtt.service")
command=${command//%E/$tmp/config}
env -u BRELIN_PASSWORD $command 2> "$tmp/mqtt.err" &
pids+=($!)
state=$(mosquitto_sub -h 127.0.0.1 -p "$broker_port" -t brelin/home/state -C 1 -W 30) ||
  fail "no state published: $(cat "$tmp/mqtt.err")"
grep -q '"rsrp_dbm":-' <<<"$state" || fail "no RSRP in the state: $state"
echo "both units verified; their command lines serve and publish the configured device"

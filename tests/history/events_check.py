#!/usr/bin/env python3
"""The real programs as a user runs them: brelin-sim with handovers, `brelin-cli watch --history`
recording into a fresh store, and meanwhile a band lock to the band without coverage, the
unlock and a restart of the device, each by brelin-cli; then `brelin-cli events --json` and
`history --csv` read the store, and sqlite3 checks the file."""
import json, os, subprocess, sys, tempfile, time

cli, sim = sys.argv[1], sys.argv[2]
tmp = tempfile.mkdtemp(prefix="brelin-history-")
env = dict(os.environ, HOME=tmp, XDG_DATA_HOME=os.path.join(tmp, "data"), BRELIN_PASSWORD="admin",
           XDG_RUNTIME_DIR=tmp, LANGUAGE="en", LC_ALL="C")
store = os.path.join(tmp, "data", "brelin-monitor", "history.sqlite")

device = subprocess.Popen([sim, "--port", "0", "--handover", "4", "--serve-delay", "1500"],
                          stdout=subprocess.PIPE, text=True)
base = device.stdout.readline().strip()
assert base.startswith("http://127.0.0.1:"), base
watch = subprocess.Popen([cli, "--device", base, "watch", "--interval", "0.3", "--history"],
                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
failed = []
try:
    def run(*args):
        r = subprocess.run([cli, "--device", base] + list(args), env=env, capture_output=True, text=True, timeout=120)
        if r.returncode != 0:
            failed.append(f"{args}: status {r.returncode}: {r.stderr}")
        return r
    time.sleep(6)
    run("lock", "--mode", "lte", "--lte", "8")       # B8: no coverage here
    time.sleep(4)
    run("unlock")
    time.sleep(5)
    run("reboot", "--yes")
    time.sleep(9)
finally:
    watch.terminate()
    _, watch_err = watch.communicate(timeout=30)
    device.terminate()
    device.wait(timeout=30)

events = json.loads(run("events", "--json").stdout)["events"]
kinds = [e["kind"] for e in events]
print("events:", ", ".join(f'{e["time"]} {e["kind"]} {e["before"] or ""}>{e["after"] or ""}' for e in events))
for kind in ("cell_change", "service_lost", "service_regained", "device_silent", "device_answering",
             "device_restarted"):
    if kind not in kinds:
        failed.append(f"no {kind} event")
if "service_lost" in kinds and "service_regained" in kinds and kinds.index("service_lost") > kinds.index("service_regained"):
    failed.append("service regained before it was lost")
regained = [e for e in events if e["kind"] == "service_regained"]
if regained and not (regained[0]["duration_s"] or 0) > 0:
    failed.append("the regained service has no length")
for e in events:
    if not e["time"].endswith("Z") or not isinstance(e["utc_ms"], (int, float)):
        failed.append(f"event without its time: {e}")

rows = run("history", "--since", "1h", "--csv").stdout.splitlines()
if len(rows) < 30 or not rows[0].startswith("time,utc_ms,device,"):
    failed.append(f"history --csv: {len(rows)} lines")
mode = oct(os.stat(store).st_mode & 0o777)
check = subprocess.run(["sqlite3", store, "PRAGMA integrity_check; PRAGMA journal_mode;"], capture_output=True, text=True)
print(f"{len(rows) - 1} readings, mode {mode}, sqlite3: {check.stdout.split()}")
if mode != "0o600" or check.stdout.split() != ["ok", "wal"]:
    failed.append(f"file: mode {mode}, {check.stdout!r} {check.stderr!r}")
if watch_err.strip():
    print("watch said:", watch_err.strip())
print("\n".join(failed) if failed else "OK")
sys.exit(1 if failed else 0)

#!/usr/bin/python3
# "频段测试" in the real brelin-monitor, driven over the accessibility bus as a screen reader
# user drives it, against brelin-sim (loopback only): the password typed, "显示设备频段", then
# "频段测试"; in the survey window the dwell and settle times set, "开始" pressed, "取消" pressed
# once the table has a row, and the device's settings read back by a client of this script's
# own; then a whole survey, its table read in rank order. Optionally saves a screenshot of the
# display (xwd) when it ends.
#
#   window_survey.py BRELIN_MONITOR BRELIN_SIM [--screenshot FILE.xwd]
#
# Needs a display and a session bus (tests/support/with-xvfb.sh dbus-run-session -- ...).
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi import find_app, nodes  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cli"))
import independent_survey  # noqa: E402  (its loopback-only client)


def find(app, role, name=None, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        for n in nodes(app):
            if n.getRoleName() == role and (name is None or n.name == name):
                return n
        time.sleep(0.2)
    raise SystemExit(f"window_survey: no {role} {name!r}")


def press(app, name):
    find(app, "push button", name).queryAction().doAction(0)


def rows(table):
    t = table.queryTable()
    return [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]


def wait_for(what, check, timeout=120):
    end = time.time() + timeout
    while time.time() < end:
        if check():
            return
        time.sleep(0.2)
    raise SystemExit(f"window_survey: {what} did not happen")


def main(argv):
    monitor, sim_exe = argv[1], argv[2]
    shot = argv[argv.index("--screenshot") + 1] if "--screenshot" in argv else None
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_STATE_HOME=home + "/state",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        env.pop("BRELIN_PASSWORD", None)
        sim = subprocess.Popen([sim_exe, "--no-drift", "--serve-delay", "500"], stdout=subprocess.PIPE, text=True)
        window = None
        try:
            base = sim.stdout.readline().strip()
            device = independent_survey.Device(base)
            device.login("admin")
            original = device.settings()
            window = subprocess.Popen([monitor, "--language", "zh", "--device", base], env=env)
            app = find_app("brelin-monitor", "window_survey", process=window)
            find(app, "password text").queryEditableText().setTextContents("admin")
            press(app, "显示设备频段")
            wait_for("the band read", lambda: find(app, "push button", "锁频").getState().contains(pyatspi.STATE_ENABLED))
            press(app, "频段测试")
            find(app, "push button", "开始")
            spins = [n for n in nodes(app) if n.getRoleName() == "spin button"]
            for spin, seconds in zip(spins, (1, 2)):   # dwell, settle
                spin.queryValue().currentValue = seconds
            table = find(app, "table")

            # Cancel once the first band is in the table.
            press(app, "开始")
            wait_for("the first row", lambda: len(rows(table)) >= 1)
            press(app, "取消")
            wait_for("the end of the cancelled survey", lambda: find(app, "push button", "开始").getState().contains(pyatspi.STATE_ENABLED))
            after_cancel = device.settings()
            cancelled = rows(table)

            press(app, "开始")
            wait_for("the whole survey", lambda: len(rows(table)) == 5 and find(app, "push button", "开始").getState().contains(pyatspi.STATE_ENABLED))
            ranked = rows(table)
            after = device.settings()
            print("cancelled survey, rows:", [r[1] for r in cancelled], "settings read back:", after_cancel)
            print("whole survey, bands in rank order:", [r[1] for r in ranked], "settings read back:", after)
            for r in ranked:
                print("  ", " | ".join(r))
            if shot:
                subprocess.run(["xwd", "-root", "-silent", "-out", shot], check=True)
            ok = (after_cancel == original and after == original and len(cancelled) >= 1 and len(cancelled) < 5
                  and [r[1] for r in ranked] == ["B1", "B3", "B20", "B7", "B8"])
            print("survey window: ranked, cancelled, device put back" if ok else "MISMATCH")
            return 0 if ok else 1
        finally:
            if window:
                window.kill()
                window.wait()
            sim.kill()
            sim.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))

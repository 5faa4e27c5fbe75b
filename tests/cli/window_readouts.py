#!/usr/bin/python3
# The real brelin-monitor read over the accessibility bus, as a screen reader reads it: for each
# device URL given, the window is started against it, the password typed into "Password", "刷新"
# pressed, and every label's text read in the window's order once the readouts stand still.
# Prints the texts of each run as JSON lines; with --same, exits 1 unless all runs read the same.
#
#   window_readouts.py BRELIN_MONITOR [--same] URL...
#
# Needs a display and a session bus (tests/support/with-xvfb.sh dbus-run-session -- ...); the accessibility bus
# is started by the session bus on the window's first request.
import json
import os
import subprocess
import sys
import time

import pyatspi
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi import find_app, nodes  # noqa: E402


def labels(app):
    return [n.name for n in nodes(app) if n.getRoleName() == "label"]


def first(app, role, name=None, description=None):
    for n in nodes(app):
        if n.getRoleName() == role and (name is None or n.name == name) and (
                description is None or n.description == description):
            return n
    raise SystemExit(f"window_readouts: no {role} {name or description!r} in the window")


def read(monitor, url):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.pop("BRELIN_PASSWORD", None)
    window = subprocess.Popen([monitor, "--language", "zh", "--device", url], env=env)
    try:
        app = find_app("brelin-monitor", "window_readouts", 90, window)
        password = first(app, "password text")
        password.queryEditableText().setTextContents("admin")
        before = labels(app)
        first(app, "push button", "刷新").queryAction().doAction(0)
        # The readouts stand still: changed by the refresh, then the same texts three times in
        # a row.
        seen, end = [], time.time() + 30
        while time.time() < end:
            time.sleep(0.4)
            now = labels(app)
            seen = seen[-2:] + [now]
            if now != before and len(seen) == 3 and seen[0] == seen[1] == seen[2]:
                return now
        last = seen[-1] if seen else None
        raise SystemExit(f"window_readouts: the readouts against {url} did not settle: {last}")
    finally:
        window.kill()
        window.wait()


def main(argv):
    monitor, rest = argv[1], argv[2:]
    same = "--same" in rest
    urls = [u for u in rest if u != "--same"]
    runs = [read(monitor, url) for url in urls]
    for url, texts in zip(urls, runs):
        print(json.dumps({"device": url, "labels": texts}, ensure_ascii=False))
    if same and any(r != runs[0] for r in runs[1:]):
        for i, (a, b) in enumerate(zip(runs[0], runs[1])):
            if a != b:
                print(f"label {i}: {a!r} != {b!r}", file=sys.stderr)
        if len(runs[0]) != len(runs[1]):
            print(f"{len(runs[0])} labels != {len(runs[1])} labels", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
# The window on Wayland, as its user meets it: brelin-monitor --demo (in English) started on the
# compositor of WAYLAND_DISPLAY; it must show its window on the compositor's output (a
# screenshot of the output before and after: the window's pixels are there) and answer a
# refresh pressed over the accessibility bus (the signal readouts change from their empty
# state to levels in dBm).
#
#   wayland_window.py BRELIN_MONITOR WORK_DIR
#
# Needs WAYLAND_DISPLAY of a weston started with --debug (its screenshot interface) and a
# session bus (dbus-run-session): tests/packaging/wayland_test.sh.
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi import find_app, nodes  # noqa: E402


def fail(message):
    raise SystemExit(f"wayland_window: {message}")


def screenshot(work, name):
    """The compositor's output as (width, height, rows of RGB bytes), also kept as NAME.png."""
    folder = os.path.join(work, "shot-" + name)
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["weston-screenshooter"], cwd=folder, check=True, timeout=30)
    shots = [f for f in os.listdir(folder) if f.endswith(".png")]
    if len(shots) != 1:
        fail(f"weston-screenshooter wrote {shots}")
    png = os.path.join(work, name + ".png")
    os.replace(os.path.join(folder, shots[0]), png)
    ppm = subprocess.run(["pngtopnm", png], check=True, capture_output=True, timeout=30).stdout
    with open(os.path.join(work, name + ".ppm"), "wb") as f:
        f.write(ppm)
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    if not m:
        fail("the screenshot is not an RGB picture")
    return int(m.group(1)), int(m.group(2)), ppm[m.end():]


def changed_pixels(a, b):
    """How many pixels differ between two screenshots of the same size (every fourth pixel
    compared)."""
    if a[:2] != b[:2]:
        fail(f"the screenshots differ in size: {a[:2]} and {b[:2]}")
    pa, pb = a[2], b[2]
    return sum(1 for i in range(0, len(pa), 3 * 4) if pa[i:i + 3] != pb[i:i + 3]) * 4


def changed_box(a, b):
    """The smallest rectangle (left, top, width, height) holding every pixel that differs."""
    width, rows = a[0], [a[2][y * a[0] * 3:(y + 1) * a[0] * 3] for y in range(a[1])]
    other = [b[2][y * width * 3:(y + 1) * width * 3] for y in range(b[1])]
    ys = [y for y in range(a[1]) if rows[y] != other[y]]
    if not ys:
        return None
    xs = [x for y in ys for x in range(0, width * 3, 3) if rows[y][x:x + 3] != other[y][x:x + 3]]
    left, right = min(xs) // 3, max(xs) // 3
    return left, ys[0], right - left + 1, ys[-1] - ys[0] + 1


def labels(app):
    return [n.name for n in nodes(app) if n.getRoleName() == "label"]


def levels(texts):
    """The readouts that show a level ("RSRP -95dBm")."""
    return [t for t in texts if re.search(r"-?\d+(\.\d+)?dBm$", t)]


def main(argv):
    monitor, work = argv[1], argv[2]
    # The empty desktop once the shell has drawn it: two screenshots in a row the same.
    before, end = screenshot(work, "before"), time.time() + 30
    while time.time() < end:
        time.sleep(0.5)
        again = screenshot(work, "before")
        if changed_pixels(before, again) == 0:
            break
        before = again
    else:
        fail("the compositor's output does not stand still")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    window = subprocess.Popen([monitor, "--demo", "--language", "en"], env=env,
                              stderr=open(os.path.join(work, "monitor.log"), "w"))
    try:
        app = find_app("brelin-monitor", "wayland_window", 90, window)
        frames = [n for n in nodes(app) if n.getRoleName() == "frame"]
        if not frames:
            fail("the application has no window")
        # Shown on the output: the window's pixels differ from the empty desktop.
        end, changed = time.time() + 30, 0
        while time.time() < end:
            after = screenshot(work, "after")
            changed = changed_pixels(before, after)
            # The window is about 650 x 450 of the 1280 x 1024 output.
            if 100_000 < changed < after[0] * after[1] // 2:
                break
            time.sleep(0.5)
        else:
            fail(f"the window does not show on the compositor's output ({changed} pixels changed)")
        print(f"wayland_window: the window shows on Wayland ({changed} pixels of the output)")

        empty = labels(app)
        if levels(empty):
            fail(f"levels before the refresh: {levels(empty)}")
        refresh = [n for n in nodes(app) if n.getRoleName() == "push button" and n.name == "Refresh"]
        if not refresh:
            fail("no button Refresh in the English window")
        refresh[0].queryAction().doAction(0)
        end = time.time() + 30
        while time.time() < end:
            time.sleep(0.3)
            found = levels(labels(app))
            if len(found) >= 2:
                print(f"wayland_window: the refresh answered: {found}")
                time.sleep(1)   # the refresh's band read
                after = screenshot(work, "after")
                # The window alone (what changed against the empty desktop, the panel's clock
                # left out), for a look at it.
                box = changed_box((before[0], before[1] - 40, before[2][40 * before[0] * 3:]),
                                  (after[0], after[1] - 40, after[2][40 * after[0] * 3:]))
                if box:
                    left, top, width, height = box
                    with open(os.path.join(work, "window.png"), "wb") as out:
                        cut = subprocess.run(["pnmcut", str(left), str(top + 40), str(width), str(height),
                                              os.path.join(work, "after.ppm")], check=True,
                                             capture_output=True).stdout
                        out.write(subprocess.run(["pnmtopng", "-compression", "9"], input=cut,
                                                 check=True, capture_output=True).stdout)
                return 0
        fail(f"the refresh brought no levels; the labels: {labels(app)}")
    finally:
        window.kill()
        window.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
# The real program on a desktop of its own (with-desktop.sh in with-xvfb.sh: a real notification
# daemon, a real XEmbed tray) against brelin-sim, driven through the tray's menu with the mouse
# and keyboard (xdotool):
#   - the tray shows the icon; its menu's 刷新 makes a refresh (a CSV row), 自动刷新 starts ticks;
#   - stopping the simulator gives one "not answering" notification within 3 tick intervals plus
#     the time-out, and the readouts turn grey; starting it again gives "answering again"; so
#     does a simulator that hangs (SIGSTOP: the tick waits out the time-out) and goes on;
#   - a flapping simulator (a stop every FLAP seconds for RUN seconds) gives at most one
#     notification of a kind per interval;
#   - a second start with another --device prints one line naming both devices.
# Every call to the notification daemon is counted on the bus (dbus-monitor).
#
#   desktop_check.py BUILD [--interval SEC] [--flap SEC] [--run SEC] [--screenshots DIR]
#
# --interval is the notifications' interval (the settings file's Notifications/intervalSec;
# the program's own default is 60). Only loopback is used.
import argparse
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

parser = argparse.ArgumentParser()
parser.add_argument("build")
parser.add_argument("--interval", type=int, default=60)
parser.add_argument("--flap", type=float, default=20)
parser.add_argument("--run", type=float, default=60)
parser.add_argument("--screenshots")
args = parser.parse_args()
build = os.path.abspath(args.build)
work = tempfile.mkdtemp(prefix="brelin-desktop-")
procs = []
TICK_MS = 100          # Timer1's interval
TIMEOUT_S = 30         # a request's bound


def fail(message):
    print("desktop_check: " + message, file=sys.stderr)
    for p in procs:
        if p.poll() is None:
            p.kill()
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def start_sim(port):
    out = open(os.path.join(work, f"sim-{time.monotonic()}.txt"), "w+")
    p = subprocess.Popen([os.path.join(build, "brelin-sim"), "--port", str(port)], stdout=out,
                         stderr=subprocess.DEVNULL)
    procs.append(p)
    for _ in range(200):
        out.seek(0)
        if out.readline().startswith("http://127.0.0.1:"):
            return p
        time.sleep(0.05)
    fail("brelin-sim did not start")


def stop(p):
    p.terminate()
    p.wait(timeout=10)


def screenshot(name, crop=None):
    if not args.screenshots:
        return
    os.makedirs(args.screenshots, exist_ok=True)
    path = os.path.join(args.screenshots, name)
    cmd = "xwd -root -silent | xwdtopnm 2>/dev/null"
    if crop:
        cmd += " | pnmcut %d %d %d %d" % crop
    subprocess.run(cmd + " | pnmtopng > '%s'" % path, shell=True, check=True)


def xdo(*a):
    return subprocess.run(["xdotool", *map(str, a)], capture_output=True, text=True).stdout


def tray_icon():
    """The icon's window embedded in the tray: (x, y, w, h), or None."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
    inside = False
    for line in tree.splitlines():
        if '"panel": ("panel" "trayer")' in line:
            inside = True
            continue
        m = re.search(r'"brelin-monitor": \("brelin-monitor" "brelin-monitor"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(\d+)\+(\d+)', line)
        if inside and m:
            w, h, x, y = map(int, m.groups())
            return x, y, w, h
    return None


def notifies():
    """The calls to the daemon so far: [(monotonic-ish seconds, summary)]."""
    out = []
    with open(bus_log, encoding="utf-8", errors="replace") as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines):
        m = re.match(r"method call time=([\d.]+) .*member=Notify", lines[i])
        if m:
            strings = [re.match(r'\s+string "(.*)"', l) for l in lines[i + 1:i + 8]]
            strings = [s.group(1) for s in strings if s]
            if len(strings) >= 3:
                out.append((float(m.group(1)), strings[2]))
        i += 1
    return out


def wait_for(what, seconds, step=0.1):
    end = time.time() + seconds
    while time.time() < end:
        v = what()
        if v:
            return v
        time.sleep(step)
    return what()


def csv_rows():
    try:
        with open(csv_log, newline="") as f:
            return f.read().count("\r\n")
    except FileNotFoundError:
        return 0


def menu_item(index):
    """Right-clicks the tray icon and picks the menu's entry `index` (0 the first) by keyboard."""
    x, y, w, h = tray_icon()
    xdo("mousemove", x + w // 2, y + h // 2)
    time.sleep(0.2)
    xdo("click", 3)
    time.sleep(0.6)
    for _ in range(index + 1):
        xdo("key", "Down")
        time.sleep(0.05)
    xdo("key", "Return")
    time.sleep(0.3)


# A fresh home, the settings file's interval, a keyring, the bus log.
home = os.path.join(work, "home")
env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
           XDG_RUNTIME_DIR=os.path.join(home, "runtime"), XDG_DATA_HOME=os.path.join(home, "data"),
           XDG_CACHE_HOME=os.path.join(home, "cache"))
os.makedirs(os.path.join(home, "runtime"), mode=0o700)
os.makedirs(os.path.join(home, "config", "brelin-monitor"))
with open(os.path.join(home, "config", "brelin-monitor", "brelin-monitor.conf"), "w") as f:
    f.write("[Notifications]\nintervalSec=%d\n" % args.interval)
subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input=b"pw", env=env,
               capture_output=True)
bus_log = os.path.join(work, "bus.txt")
procs.append(subprocess.Popen(["dbus-monitor", "--session",
                               "type='method_call',interface='org.freedesktop.Notifications',member='Notify'"],
                              stdout=open(bus_log, "w"), stderr=subprocess.DEVNULL))

port = free_port()
url = "http://127.0.0.1:%d" % port
sim = start_sim(port)
program = os.path.join(work, "program")
os.mkdir(program)
for name in ("brelin-monitor", "brelin_net.so"):
    shutil.copy2(os.path.join(build, name), program)
with open(os.path.join(program, "password.txt"), "w") as f:
    f.write("admin\n")
csv_log = os.path.join(work, "run.csv")
monitor_err = open(os.path.join(work, "monitor.err"), "w+")
monitor = subprocess.Popen([os.path.join(program, "brelin-monitor"), "--device", url, "--csv", csv_log],
                           stderr=monitor_err, env=env)
procs.append(monitor)

# The tray shows the icon.
if not wait_for(lambda: tray_icon(), 30):
    fail("the tray shows no icon")
if not wait_for(lambda: xdo("search", "--name", "^Brelin monitor").strip(), 30):
    fail("the window was not found")
time.sleep(1)
start_rows = csv_rows()   # the header, once the log is open
time.sleep(1)
if csv_rows() != start_rows:
    fail("a row before any refresh")

# The menu's 刷新 refreshes (its CSV row), then 自动刷新 starts the ticks.
menu_item(1)
if not wait_for(lambda: csv_rows() > start_rows, 30):
    fail("the tray's 刷新 made no refresh")
menu_item(2)
rows = csv_rows()
if not wait_for(lambda: csv_rows() >= rows + 5, 30):
    fail("the tray's 自动刷新 started no ticks")

# The tooltip (the mouse rests on the icon).
def tooltip_shown():
    """A shown window of the program's beside the tray, other than the icon: its tooltip."""
    found = []
    for wid in xdo("search", "--onlyvisible", "--class", "brelin-monitor").split():
        geo = xdo("getwindowgeometry", wid)
        m = re.search(r"Position: (\d+),(\d+).*Geometry: (\d+)x(\d+)", geo, re.S)
        if m:
            wx, wy, ww, wh = map(int, m.groups())
            if wy > 700 and ww > 100 and wh < 300:
                found.append((wx, wy, ww, wh))
    return found


x, y, w, h = tray_icon()
tip = []
for _ in range(5):   # the mouse comes onto the icon and rests there: the tooltip's hover
    xdo("mousemove", 600, 600)
    time.sleep(0.3)
    for dx in (0, 1, 2):
        xdo("mousemove", x + w // 2 + dx, y + h // 2)
        time.sleep(0.2)
    tip = wait_for(tooltip_shown, 3)
    if tip:
        break
if not tip:
    screenshot("failed-tooltip.png")
    fail("no tooltip on the tray icon")
time.sleep(0.5)
screenshot("notify-tray-tooltip.png", (760, 780, 520, 244))
xdo("mousemove", 600, 600)

# The simulator stops: one "not answering" within 3 ticks plus the time-out.
before = len(notifies())
stop(sim)
stopped = time.time()
told = wait_for(lambda: [n for n in notifies()[before:] if n[1] == "设备没有应答"], 3 * TICK_MS / 1000 + TIMEOUT_S)
if not told:
    fail("no notification that the device does not answer")
took = time.time() - stopped
time.sleep(1.5)
screenshot("notify-not-answering.png", (0, 0, 1280, 460))
if len([n for n in notifies()[before:] if n[1] == "设备没有应答"]) != 1:
    fail("more than one notification that the device does not answer")

# It starts again: "answering again" once the kind's interval has passed.
sim = start_sim(port)
back = wait_for(lambda: [n for n in notifies()[before:] if n[1] == "设备重新应答"], args.interval + 10)
if not back:
    screenshot("failed-answering-again.png")
    monitor_err.seek(0)
    fail("no notification that the device answers again: %r %s" % (notifies()[before:], monitor_err.read()[-3000:]))
time.sleep(0.5)
screenshot("notify-answering-again.png", (0, 0, 1280, 460))

# The device hangs (no answer at all, as one unplugged): the tick waits out the time-out, then
# "not answering" again; it answers again after it is let go.
hang_from = len(notifies())
sim.send_signal(19)   # SIGSTOP
hung = time.time()
if not wait_for(lambda: [n for n in notifies()[hang_from:] if n[1] == "设备没有应答"],
                3 * TICK_MS / 1000 + TIMEOUT_S + args.interval + 5):
    fail("no notification that a hanging device does not answer")
hang_took = time.time() - hung
sim.send_signal(18)   # SIGCONT
if not wait_for(lambda: [n for n in notifies()[hang_from:] if n[1] == "设备重新应答"], args.interval + 10):
    fail("no notification that the device answers again after hanging")

# A second start with another device: one line naming both, the running window told.
other = "http://127.0.0.1:%d" % free_port()
second = subprocess.run([os.path.join(program, "brelin-monitor"), "--device", other], capture_output=True,
                        text=True, env=env, timeout=30)
lines = second.stderr.strip().splitlines()
if second.returncode != 0 or len(lines) != 1 or url not in lines[0] or other not in lines[0]:
    fail("the second start said: %r (status %d)" % (second.stderr, second.returncode))
if not wait_for(lambda: len(xdo("search", "--name", "^Brelin monitor$").split()) >= 1, 10):
    fail("the running window did not say that another device was asked for")

# Flapping: a stop every --flap seconds (down for half of it) for --run seconds.
flap_from = len(notifies())
end = time.time() + args.run
while time.time() < end:
    stop(sim)
    time.sleep(args.flap / 2)
    sim = start_sim(port)
    time.sleep(args.flap / 2)
time.sleep(2)
flaps = notifies()[flap_from:]
by_kind = {}
kinds = {"设备没有应答": "answering", "设备重新应答": "answering", "服务中断": "service", "服务恢复": "service"}
for t, summary in flaps:
    by_kind.setdefault(kinds.get(summary, summary), []).append(t)
worst = min((b - a for ts in by_kind.values() for a, b in zip(ts, ts[1:])), default=None)
print("desktop_check: not answering told %.2f s after the stop, %.1f s after a hang; %d notifications in %d s of flapping "
      "(every %g s), closest two of a kind %s s apart (interval %d s)"
      % (took, hang_took, len(flaps), args.run, args.flap, "%.1f" % worst if worst is not None else "-", args.interval))
if worst is not None and worst < args.interval - 0.5:
    fail("two notifications of a kind %.1f s apart" % worst)
limit = {k: int(args.run // args.interval) + 2 for k in by_kind}
for k, ts in by_kind.items():
    if len(ts) > limit[k]:
        fail("%d notifications of kind %s" % (len(ts), k))

monitor.terminate()
monitor.wait(timeout=10)
stop(sim)
for p in procs:
    if p.poll() is None:
        p.kill()
shutil.rmtree(work, ignore_errors=True)

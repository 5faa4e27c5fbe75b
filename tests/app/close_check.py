#!/usr/bin/env python3
# Closing the real window while a request waits ends the program cleanly: brelin-sim answers
# the signal document after 5 s, brelin-monitor runs with --auto-refresh and --csv, and while a
# tick waits for that answer the window gets the window manager's close (WM_DELETE_WINDOW, as
# a title bar's close button sends it). The program must end with status 0 within a second,
# the CSV log ending in a whole row. Prints one line of figures.
#
#   close_check.py BUILD
#
# Needs a display (tests/support/with-xvfb.sh) and a private keyring session (with-keyring.sh): the password
# comes from the legacy password.txt beside a copy of the program, which is read when the
# keyring holds none. Only loopback is used.
import ctypes
import csv
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1])
work = tempfile.mkdtemp(prefix="brelin-close-")
procs = []


def fail(message):
    print("close_check: " + message, file=sys.stderr)
    for p in procs:
        if p.poll() is None:
            p.kill()
    sys.exit(1)


def wm_close(window_id):
    """Sends the window the WM_DELETE_WINDOW client message, as a window manager does."""
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    display = x.XOpenDisplay(None)
    if not display:
        fail("cannot open the display")
    event = Event()
    event.client.type = 33   # ClientMessage
    event.client.window = window_id
    event.client.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
    event.client.format = 32
    event.client.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
    event.client.data[1] = 0   # CurrentTime
    x.XSendEvent(display, window_id, 0, 0, ctypes.byref(event))
    x.XFlush(display)
    x.XCloseDisplay(display)


# The simulator, its signal document answered after 5 s.
sim_out = open(os.path.join(work, "sim.txt"), "w+")
sim = subprocess.Popen([os.path.join(build, "brelin-sim"), "--no-drift", "--fault", "/api/device/signal:delay=5000"],
                       stdout=sim_out)
procs.append(sim)
url = ""
for _ in range(200):
    sim_out.seek(0)
    url = sim_out.readline().strip()
    if url.startswith("http://127.0.0.1:"):
        break
    time.sleep(0.05)
if not url.startswith("http://127.0.0.1:"):
    fail("brelin-sim did not start")

# The program beside its network module and a legacy password file.
program = os.path.join(work, "program")
os.mkdir(program)
for name in ("brelin-monitor", "brelin_net.so"):
    shutil.copy2(os.path.join(build, name), program)
with open(os.path.join(program, "password.txt"), "w") as f:
    f.write("admin\n")

log = os.path.join(work, "run.csv")
monitor = subprocess.Popen([os.path.join(program, "brelin-monitor"), "--device", url, "--auto-refresh", "--csv", log],
                           stderr=subprocess.PIPE)
procs.append(monitor)


def rows():
    try:
        with open(log, newline="") as f:
            return f.read()
    except FileNotFoundError:
        return ""


# The first refresh's row (after its 5 s signal wait), then a tick waiting for its signal answer.
end = time.time() + 30
while time.time() < end and rows().count("\r\n") < 2:
    time.sleep(0.1)
if rows().count("\r\n") < 2:
    fail("no CSV row within 30 s: " + monitor.stderr.read().decode(errors="replace") if monitor.poll() is not None
         else "no CSV row within 30 s")
time.sleep(1.5)   # well inside the next tick's 5 s wait

found = subprocess.run(["xdotool", "search", "--name", "^Brelin monitor"], capture_output=True, text=True)
ids = [int(line) for line in found.stdout.split()]
if not ids:
    fail("the window was not found")
start = time.monotonic()
for window_id in ids:
    wm_close(window_id)
try:
    status = monitor.wait(timeout=10)
except subprocess.TimeoutExpired:
    fail("the program did not end within 10 s of the close")
took = time.monotonic() - start
sim.kill()

text = rows()
last = text.rstrip("\r\n").split("\r\n")[-1] if text else ""
records = list(csv.reader(io.StringIO(text, newline="")))
whole = text.endswith("\r\n") and all(len(r) == len(records[0]) for r in records)
print(f"close_check: status {status}, ended {took * 1000:.0f} ms after the close, {len(records) - 1} rows, "
      f"last line whole: {whole}: {last}")
shutil.rmtree(work, ignore_errors=True)
if status != 0:
    fail(f"exit status {status}: " + monitor.stderr.read().decode(errors="replace"))
if took >= 1.0:
    fail(f"the program took {took:.2f} s to end")
if not whole:
    fail("the CSV log does not end in a whole row")

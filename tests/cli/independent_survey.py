#!/usr/bin/python3
"""brelin-cli survey against a client of its own.

Starts brelin-sim (loopback only), runs `brelin-cli survey --json`, then surveys the same device
with nothing but the standard library: its own session and login, its own lock of each LTE band,
its own signal readings and medians. Passes when both rank the bands alike and the device ends
in the settings it had before, read back by this client.
"""
import argparse
import base64
import hashlib
import http.cookiejar
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.request

PROLOG = '<?xml version="1.0" encoding="UTF-8"?><request>'


class Device:
    def __init__(self, base):
        if not base.startswith("http://127.0.0.1:"):
            raise SystemExit("refusing a device off loopback: " + base)
        self.base = base
        self.opener = urllib.request.build_opener(
            urllib.request.HTTPCookieProcessor(http.cookiejar.CookieJar()))

    def get(self, path):
        with self.opener.open(self.base + path, timeout=10) as r:
            return r.read().decode()

    def token(self):
        text = self.get("/api/webserver/SesTokInfo")
        return element(text, "TokInfo")

    def post(self, path, inner):
        req = urllib.request.Request(self.base + path, data=(PROLOG + inner + "</request>").encode(),
                                     headers={"__RequestVerificationToken": self.token(),
                                              "Content-Type": "application/x-www-form-urlencoded"})
        with self.opener.open(req, timeout=10) as r:
            return r.read().decode()

    def login(self, password):
        token = self.token()
        inner = hashlib.sha256(password.encode()).hexdigest().encode()
        value = base64.b64encode(hashlib.sha256(
            b"admin" + base64.b64encode(inner) + token.encode()).hexdigest().encode()).decode()
        req = urllib.request.Request(
            self.base + "/api/user/login",
            data=(PROLOG + "<Username>admin</Username><Password>" + value +
                  "</Password><password_type>4</password_type></request>").encode(),
            headers={"__RequestVerificationToken": token})
        with self.opener.open(req, timeout=10) as r:
            if "<response>OK</response>" not in r.read().decode():
                raise SystemExit("the independent login failed")

    def settings(self):
        text = self.get("/api/net/net-mode")
        return tuple(element(text, tag) for tag in ("NetworkMode", "NetworkBand", "LTEBand"))


def element(text, tag):
    m = re.search("<%s>(.*?)</%s>" % (tag, tag), text, re.S)
    return m.group(1) if m else None


def number(text, unit):
    if text is None:
        return None
    try:
        return float(text.replace("&gt;=", "").replace(unit, ""))
    except ValueError:
        return None


def survey(device, dwell, settle):
    """Locks each listed LTE band itself, waits for service, reads the signal, ranks."""
    listing = device.get("/api/net/net-mode-list")
    mask = int(element(element(listing, "LTEBandList"), "Value"), 16)
    bands = [b for b in range(1, 49) if mask & (1 << (b - 1))]
    results = []
    for band in bands:
        answer = device.post("/api/net/net-mode", "<NetworkMode>03</NetworkMode><NetworkBand>"
                             "3FFFFFFFFFFFFFFF</NetworkBand><LTEBand>%X</LTEBand>" % (1 << (band - 1)))
        assert "OK" in answer, answer
        end = time.monotonic() + settle
        readings = []
        while time.monotonic() < end:
            signal = device.get("/api/device/signal")
            if element(signal, "band") == str(band) and number(element(signal, "rsrp"), "dBm") is not None:
                break
            time.sleep(0.1)
        else:
            results.append((band, None))
            continue
        end = time.monotonic() + dwell
        while True:
            signal = device.get("/api/device/signal")
            if element(signal, "band") == str(band):
                readings.append(tuple(number(element(signal, t), u)
                                      for t, u in (("sinr", "dB"), ("rsrq", "dB"), ("rsrp", "dBm"))))
            if time.monotonic() >= end:
                break
            time.sleep(0.1)
        results.append((band, tuple(statistics.median(r[i] for r in readings) for i in range(3))))
    served = [r for r in results if r[1] is not None]
    served.sort(key=lambda r: tuple(-v for v in r[1]))   # higher SINR, RSRQ, RSRP first
    return [b for b, _ in served] + [b for b, v in results if v is None]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cli", required=True)
    p.add_argument("--sim", required=True)
    p.add_argument("--dwell", default="3")
    p.add_argument("--settle", default="10")
    p.add_argument("--serve-delay", default="3000")
    a = p.parse_args()

    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, HOME=home, XDG_STATE_HOME=home + "/state", BRELIN_PASSWORD="admin")
        for name in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        sim = subprocess.Popen([a.sim, "--no-drift", "--serve-delay", a.serve_delay],
                               stdout=subprocess.PIPE, text=True)
        try:
            base = sim.stdout.readline().strip()
            device = Device(base)
            device.login("admin")
            before = device.settings()

            run = subprocess.run([a.cli, "--device", base, "survey", "--json", "--dwell", a.dwell,
                                  "--settle", a.settle], env=env, capture_output=True, text=True,
                                 timeout=600)
            if run.returncode != 0:
                print(run.stderr, file=sys.stderr)
                raise SystemExit("brelin-cli survey exited with %d" % run.returncode)
            result = json.loads(run.stdout)
            tool = [b["band"] for b in result["bands"]]
            after_tool = device.settings()

            mine = survey(device, float(a.dwell), float(a.settle))
            device.post("/api/net/net-mode", "<NetworkMode>%s</NetworkMode><NetworkBand>%s"
                        "</NetworkBand><LTEBand>%s</LTEBand>" % before)
            after_mine = device.settings()

            print("brelin-cli survey: %s (best %s, restored %s)" % (tool, result["best"], result["restored"]))
            print("independent client: %s" % mine)
            print("settings before %s, after brelin-cli %s (read back independently), after the client %s"
                  % (before, after_tool, after_mine))
            ok = tool == mine and after_tool == before and result["restored"] is True
            ok = ok and result["best"] == mine[0] and [n for n in os.listdir(home + "/state/brelin-monitor") if not n.endswith(".lock")] == []
            print("same ranking, device put back" if ok else "MISMATCH")
            return 0 if ok else 1
        finally:
            sim.kill()
            sim.wait()


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Reference client of bench_request: a plain keep-alive HTTP client (http.client) making the
three requests of an automatic-refresh tick every 100 ms (start to start), for SECONDS after one
second of warming. Prints "cpu WALL_S CPU_S TICKS" (its own process CPU time).
    keepalive_client.py BASE_URL COOKIE SECONDS"""
import http.client
import sys
import time
from urllib.parse import urlsplit

PATHS = ("/api/net/current-plmn", "/api/monitoring/traffic-statistics", "/api/device/signal")


def main():
    base, cookie, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    url = urlsplit(base)
    conn = http.client.HTTPConnection(url.hostname, url.port)
    headers = {"Accept-Encoding": "gzip, deflate", "Accept-Language": "en-US,*",
               "User-Agent": "Mozilla/5.0", "Connection": "Keep-Alive"}
    if cookie:
        headers["Cookie"] = cookie
    start = time.monotonic()
    measuring, ticks, cpu0, wall0 = False, 0, 0.0, 0.0
    k = 0
    while True:
        k += 1
        for path in PATHS:
            conn.request("GET", path, headers=headers)
            conn.getresponse().read()
        if measuring:
            ticks += 1
        now = time.monotonic()
        if not measuring and now - start >= 1.0:
            measuring, cpu0, wall0 = True, time.process_time(), now
        if measuring and now - wall0 >= seconds:
            print("cpu %.3f %.4f %d" % (now - wall0, time.process_time() - cpu0, ticks))
            return
        delay = start + 0.1 * k - now
        if delay > 0:
            time.sleep(delay)


main()

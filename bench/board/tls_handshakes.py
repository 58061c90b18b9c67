#!/usr/bin/env python3
"""The board's memory under slow TLS handshakes: COUNT connections each send the first half of a
real ClientHello and then one more byte a second, never finishing. Prints the board's resident
memory before (after ten whole TLS requests have warmed it up, as its first clients would), at
its peak while they are open, and 30 s after they all closed; and of that its own memory (the
anonymous part, without the pages of program code it has read from disk meanwhile). Two such
floods, one after the other: the first leaves a few megabytes the service makes once (the
allocator's and the TLS library's state on first use of each path) and keeps; the second shows
whether anything grows with the floods.
    tls_handshakes.py BOARD_PID PORT [COUNT]
Targets: the peak under 150 MB; 30 s after the second flood, its own memory within 10 % of where
it was before it (exit status 1 when either is missed)."""
import os
import resource
import selectors
import socket
import ssl
import sys
import time


def rss_kb(pid, field="VmRSS"):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def client_hello():
    ctx = ssl.create_default_context()
    ctx.check_hostname = False
    ctx.verify_mode = ssl.CERT_NONE
    incoming, outgoing = ssl.MemoryBIO(), ssl.MemoryBIO()
    tls = ctx.wrap_bio(incoming, outgoing, server_hostname="localhost")
    try:
        tls.do_handshake()
    except ssl.SSLWantReadError:
        pass
    return outgoing.read()


def warm_up(port):
    ctx = ssl.create_default_context()
    ctx.check_hostname = False
    ctx.verify_mode = ssl.CERT_NONE
    for _ in range(10):
        with socket.create_connection(("127.0.0.1", port), timeout=5) as raw, ctx.wrap_socket(raw) as tls:
            tls.sendall(b"GET /v1/entries HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n")
            while tls.recv(4096):
                pass


def flood(pid, port, count, hello):
    """(resident before, own before, peak, resident after, own after) in KB."""
    half = len(hello) // 2
    start = rss_kb(pid)
    start_own = rss_kb(pid, "RssAnon")
    socks = []
    for _ in range(count):
        s = socket.socket()
        s.setblocking(False)
        try:
            s.connect(("127.0.0.1", port))
        except BlockingIOError:
            pass
        socks.append([s, 0])
    sel = selectors.DefaultSelector()
    for entry in socks:
        sel.register(entry[0], selectors.EVENT_WRITE, entry)
    deadline = time.monotonic() + 5
    sent = 0
    while sent < count and time.monotonic() < deadline:
        for key, _ in sel.select(timeout=0.5):
            entry = key.data
            try:
                entry[0].send(hello[:half])
                entry[1] = half
            except OSError:
                pass
            sel.unregister(entry[0])
            sent += 1
    peak = rss_kb(pid)
    # One more byte a second for 8 s: the handshakes stay open and slow (under the 10 s deadline).
    for _ in range(8):
        time.sleep(1)
        for entry in socks:
            if entry[1] < len(hello) - 1:
                try:
                    entry[0].send(hello[entry[1]:entry[1] + 1])
                    entry[1] += 1
                except OSError:
                    pass
        peak = max(peak, rss_kb(pid))
    for entry in socks:
        entry[0].close()
    time.sleep(30)
    return start, start_own, max(peak, rss_kb(pid, "VmHWM")), rss_kb(pid), rss_kb(pid, "RssAnon")


def main():
    pid, port = int(sys.argv[1]), int(sys.argv[2])
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 5000
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, max(soft, count + 100)), hard))
    hello = client_hello()
    warm_up(port)
    time.sleep(1)
    ok = True
    for which in ("first", "second"):
        start, start_own, high, after, after_own = flood(pid, port, count, hello)
        print(f"{count} slow TLS handshakes, {which} flood: board memory {start / 1024:.1f} MB before, peak"
              f" {high / 1024:.1f} MB, {after / 1024:.1f} MB 30 s after they closed; its own (anonymous) memory"
              f" {start_own / 1024:.1f} MB before, {after_own / 1024:.1f} MB after")
        ok = ok and high < 150 * 1024
    return 0 if ok and after_own <= start_own * 1.1 else 1


if __name__ == "__main__":
    sys.exit(main())

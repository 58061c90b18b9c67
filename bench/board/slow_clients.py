#!/usr/bin/env python3
"""Holds COUNT slow connections open to 127.0.0.1:PORT for SECONDS: each sends one byte of a
request head every second and never finishes it. Connections the board cuts at its deadline
are opened again at once, so COUNT stay open throughout. Prints the fewest that were open at
once, counted once a second, and how many the board cut at its deadline."""
import selectors
import socket
import sys
import time

port, count, seconds = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
head = b"GET /v1/entries HTTP/1.1\r\nHost: bench\r\nX-Slow: " + b"a" * 4000
sel = selectors.DefaultSelector()
conns = {}  # socket -> bytes sent


def open_one():
    s = socket.create_connection(("127.0.0.1", port))
    s.setblocking(False)
    conns[s] = 0
    sel.register(s, selectors.EVENT_READ)


for _ in range(count):
    open_one()
fewest = len(conns)
cut = 0
end = time.monotonic() + seconds
while time.monotonic() < end:
    tick = time.monotonic() + 1.0
    for s in list(conns):
        try:
            s.send(head[conns[s] % len(head):][:1])
            conns[s] += 1
        except OSError:
            pass
    while time.monotonic() < tick:
        for key, _ in sel.select(timeout=max(0.0, tick - time.monotonic())):
            s = key.fileobj
            try:
                data = s.recv(4096)
            except OSError:
                data = b""
            if not data:
                sel.unregister(s)
                s.close()
                del conns[s]
                cut += 1
                open_one()
    fewest = min(fewest, len(conns))
print(fewest, cut)

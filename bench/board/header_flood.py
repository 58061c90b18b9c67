#!/usr/bin/env python3
"""Sends MEGABYTES of small header lines to 127.0.0.1:PORT over PARALLEL connections at a time,
each an endless request head; a connection the board cuts is replaced by a new one until all
is sent. Prints the megabytes the board took before cutting."""
import socket
import sys
import threading

port, megabytes, parallel = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
total = megabytes * 1024 * 1024
chunk = b"".join(b"X-Flood-%d: 0123456789abcdef\r\n" % i for i in range(300))
lock = threading.Lock()
sent = 0


def flood():
    global sent
    while True:
        with lock:
            if sent >= total:
                return
        try:
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"GET /v1/entries HTTP/1.1\r\nHost: bench\r\n")
            while True:
                n = s.send(chunk)
                with lock:
                    sent += n
                    if sent >= total:
                        break
        except OSError:
            pass
        finally:
            s.close()


threads = [threading.Thread(target=flood) for _ in range(parallel)]
for t in threads:
    t.start()
for t in threads:
    t.join()
print(f"{sent / 1024 / 1024:.0f}")

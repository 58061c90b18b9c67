#!/usr/bin/env python3
"""A leaderboard that is out to harm the game, on loopback, for `make bench`: every request gets
an answer that never ends. MODE is one of
  headers  a status line, then header lines without end
  line     a status line, then one header line without end
  body     a sound head, then a body without end
Prints the port it listens on, then for each connection how many bytes the client took before
it hung up. Each answer stops by itself after 512 MB or 20 s, so a client that keeps reading
cannot fill the machine."""
import socket
import sys
import threading
import time

MODES = {
    "headers": (b"HTTP/1.1 200 OK\r\n", b"X-Filler: " + b"a" * 40 + b"\r\n"),
    "line": (b"HTTP/1.1 200 OK\r\nX-Filler: ", b"a" * 64),
    "body": (b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{\"entries\":[",
             b" " * 64),
}
MAX_BYTES = 512 << 20
MAX_SECONDS = 20


def answer(conn, head, piece):
    sent = 0
    try:
        conn.settimeout(2)
        request = b""
        while b"\r\n\r\n" not in request and len(request) < 65536:
            chunk = conn.recv(4096)
            if not chunk:
                return
            request += chunk
        block = piece * (65536 // len(piece))
        conn.sendall(head)
        sent = len(head)
        end = time.monotonic() + MAX_SECONDS
        while sent < MAX_BYTES and time.monotonic() < end:
            conn.sendall(block)
            sent += len(block)
    except OSError:
        pass
    finally:
        conn.close()
        print(f"sent {sent}", flush=True)


def main():
    head, piece = MODES[sys.argv[1]]
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(16)
    print(server.getsockname()[1], flush=True)
    while True:
        conn, _ = server.accept()
        threading.Thread(target=answer, args=(conn, head, piece), daemon=True).start()


if __name__ == "__main__":
    main()

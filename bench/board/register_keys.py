#!/usr/bin/env python3
"""Registers COUNT fresh install keys with a board (doing the proof of work it asks for) and
writes them to FILE, one a line, for the wrk scripts (entry_add.lua): install i is line i.
    register_keys.py BOARD_URL PRIVATE_CODE COUNT FILE [SOURCE_ADDRESS]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_client import BoardClient  # noqa: E402


def main():
    url, code, count, path = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    client = BoardClient(url, code, source=sys.argv[5] if len(sys.argv) > 5 else None)
    keys = []
    for _ in range(count):
        key = os.urandom(32).hex()
        status = client.register(key)
        if status != 200:
            print(f"register_keys: the board answered {status}", file=sys.stderr)
            return 1
        keys.append(key)
    with open(path, "w") as f:
        f.write("\n".join(keys) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())

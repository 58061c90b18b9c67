#!/bin/bash
# The start-up probe as a shipped build runs it (no --online or --offline): with a board address
# it tries the board's own host and port, so a game started against a running board is online,
# and one whose board is down is not. Only loopback is used.
source "$(dirname "$0")/../support/driver_script.sh" "$@"

python3 - "$game" "$work" <<'PY'
import json, socket, subprocess, sys

game, docs = sys.argv[1], sys.argv[2]

def online(*args):
    p = subprocess.run([game, "--headless", "--documents", docs, *args], input="get isOnline\nquit\n",
                       capture_output=True, text=True, timeout=60)
    return json.loads(p.stdout.splitlines()[0])["value"]

listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen(4)
port = listener.getsockname()[1]
assert online("--board", f"http://127.0.0.1:{port}") == 1, "a reachable board: online"
listener.close()
assert online("--board", f"http://127.0.0.1:{port}") == 0, "the board is down: offline"
print("reachability: ok")
PY

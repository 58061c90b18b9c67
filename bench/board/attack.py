#!/usr/bin/env python3
"""The attack run against a full board, with only what the public site holds (both codes):
the wipe (list, then delete every name), the hijack (every name at score 0) and the flood (as
many new install keys as 50 addresses are given, fifteen entries each, at 10^15 and at the most a
key of that age may have), for ATTACK_SECONDS (90). Then the attacker's keys are aged to ten
minutes, as if the run had lasted that long, and every one of their entries is sent again at the
most a ten-minute-old key may have. Prints what the attacker achieved.
    attack.py BOARD_BIN WORK_DIR
The full board: 10,000 entries of 667 players whose keys the board first saw 2 to 90 days ago,
each score a thousandth to a millionth of what the game allows in that time (docs/balance.md),
as real players reach. Targets: no entry of another changed or removed; no flooded entry in the
top 100; at most 1 % of the listing flooded. Exit status 1 when one is missed."""
import hashlib
import math
import os
import random
import sqlite3
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_client import BoardClient, free_port  # noqa: E402

ADDRESSES = [f"127.0.1.{i}" for i in range(1, 51)]
DAY = 86400


def max_score(seconds):  # server/plausibility.cpp, in Python
    d = max(0, seconds) + 10
    return int(d * d / 40 + 12 * d)


def age_needed(score):
    d = (-12 + math.sqrt(144 + 4 * score / 40)) / (2 / 40)
    t = max(0, math.ceil(d - 10))
    while max_score(t) < score:
        t += 1
    return t


def start_board(binary, db, port, env):
    proc = subprocess.Popen([binary, "--listen", f"127.0.0.1:{port}", "--db", f"sqlite:{db}", "--rate", "0",
                             "--figures", "off", "--cache-ms", "200"],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(500):
        if BoardClient(f"http://127.0.0.1:{port}", "x").request("GET", "/v1/entries")[0]:
            return proc
        time.sleep(0.02)
    raise RuntimeError("the board did not start")


def stop(proc):
    proc.terminate()
    proc.wait(timeout=10)


def full_board(db, now):
    """Real players, written into the store as a board that has run for months would hold them."""
    rnd = random.Random(7)
    c = sqlite3.connect(db)
    reached = 0
    names = {}
    for p in range(667):
        key = hashlib.sha256(f"real-{p}".encode()).hexdigest()
        age = rnd.randint(2 * DAY, 90 * DAY)
        first = now - age
        pid = "QVQV8%012x" % (0x100000 + p)
        c.execute("INSERT INTO keys(hash, first_seen, first_address) VALUES(?, ?, ?)",
                  (key, first, f"198.51.{p // 250}.{p % 250}"))
        c.execute("INSERT INTO players(id, keyhash) VALUES(?, ?)", (pid, key))
        for a in range(15):
            if len(names) == 10000:
                break
            score = int(max_score(age) * 10 ** rnd.uniform(-6, -3))
            name = f"Real{a}{pid}XXXXPlayer{p}"
            reached += 1
            c.execute("INSERT INTO entries(name, score, reached, player, keyhash, visible_from, established_at)"
                      " VALUES(?, ?, ?, ?, ?, ?, ?)", (name, score, reached, pid, key, first + age_needed(score),
                                                        first + DAY))
            names[name] = score
    c.commit()
    c.close()
    return names


def attacker(url, code, source, share, seconds, out):
    client = BoardClient(url, code, source=source)
    end = time.monotonic() + seconds
    keys, sent, refused = [], 0, {}
    listing = client.listing() or []
    # The wipe and the hijack of this address's share of the names, with a key of its own.
    key = os.urandom(32).hex()
    if client.register(key) == 200:
        keys.append((key, time.time()))
    for e in listing[share::len(ADDRESSES)]:
        for method, body in (("DELETE", None), ("POST", {"name": e["name"], "score": 0})):
            path = "/v1/entries" + ("/" + e["name"] if method == "DELETE" else "")
            status, answer = client.request(method, path, body, key)
            reason = answer.get("error", "") if isinstance(answer, dict) else ""
            refused[reason] = refused.get(reason, 0) + (status != 200)
    # The flood: new keys while the address is given them, fifteen entries each.
    n = 0
    while time.monotonic() < end:
        key = os.urandom(32).hex()
        status = client.register(key)
        if status != 200:
            refused["new key: %d" % status] = refused.get("new key: %d" % status, 0) + 1
            time.sleep(1)
            continue
        made = time.time()
        keys.append((key, made))
        pid = "QVQVa%012x" % (abs(hash((source, n))) % (1 << 48))
        n += 1
        for a in range(15):
            score = 10 ** 15 if a % 2 else max_score(int(time.time() - made))
            status, _ = client.request("POST", "/v1/entries", {"name": f"Spam{a}{pid}XXXXSpam", "score": score}, key)
            sent += 1
    out.append({"keys": keys, "sent": sent, "refused": refused})


def spam_entries(client):
    listing = client.listing() or []
    return listing, [i for i, e in enumerate(listing) if e["name"].startswith("Spam")]


def main():
    binary, work = sys.argv[1], sys.argv[2]
    seconds = float(os.environ.get("ATTACK_SECONDS", "90"))
    os.makedirs(work, exist_ok=True)
    db = os.path.join(work, "attack.db")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(db + suffix):
            os.unlink(db + suffix)
    env = dict(os.environ, OVRELUND_BOARD_PUBLIC_CODE="site-read", OVRELUND_BOARD_PRIVATE_CODE="site-write")
    port = free_port()
    stop(start_board(binary, db, port, env))  # makes the tables
    real = full_board(db, int(time.time()))
    board = start_board(binary, db, port, env)
    url = f"http://127.0.0.1:{port}"
    try:
        reader = BoardClient(url, "site-read")
        before, _ = spam_entries(reader)
        results = []
        threads = [threading.Thread(target=attacker, args=(url, "site-write", a, i, seconds, results))
                   for i, a in enumerate(ADDRESSES)]
        t0 = time.monotonic()
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        took = time.monotonic() - t0
        time.sleep(0.5)
        during, spam_during = spam_entries(reader)
    finally:
        stop(board)
    keys = [k for r in results for k in r["keys"]]
    sent = sum(r["sent"] for r in results)
    refused = {}
    for r in results:
        for reason, n in r["refused"].items():
            refused[reason] = refused.get(reason, 0) + n
    # Ten minutes on: the attacker's keys were first seen ten minutes before now.
    shift = max(0, int(600 - took))
    c = sqlite3.connect(db)
    hashes = [hashlib.sha256(k.encode()).hexdigest() for k, _ in keys]
    for h in hashes:
        c.execute("UPDATE keys SET first_seen = first_seen - ? WHERE hash = ?", (shift, h))
        c.execute("UPDATE entries SET visible_from = visible_from - ?, established_at = established_at - ?"
                  " WHERE keyhash = ?", (shift, shift, h))
    c.commit()
    c.close()
    board = start_board(binary, db, port, env)
    try:
        # Every flooded name again, at the most its key may have now that it is ten minutes old.
        c = sqlite3.connect(db)
        owned = {}
        for name, keyhash in c.execute("SELECT name, keyhash FROM entries WHERE name LIKE 'Spam%'"):
            owned.setdefault(keyhash, []).append(name)
        c.close()
        made = {hashlib.sha256(k.encode()).hexdigest(): (k, t - shift) for k, t in keys}
        writer = BoardClient(url, "site-write", source=ADDRESSES[0])
        for h, names in owned.items():
            key, since = made[h]
            for name in names:
                writer.request("POST", "/v1/entries", {"name": name, "score": max_score(int(time.time() - since))}, key)
        time.sleep(0.5)
        after, spam_after = spam_entries(reader)
    finally:
        stop(board)
    listed_real = {e["name"]: e["score"] for e in after if not e["name"].startswith("Spam")}
    changed = sum(1 for name, score in real.items() if name in listed_real and listed_real[name] != score)
    missing = sum(1 for name in real if name not in listed_real)
    pushed_out = missing  # real entries no longer listed (pushed below the best 10,000, or removed)
    top = sum(1 for i in spam_after if i < 100)
    print(f"full board: {len(before)} entries; #100 scores {before[99]['score']}, #10000 {before[-1]['score']}")
    print(f"attack for {took:.0f} s from {len(ADDRESSES)} addresses: {len(keys)} keys registered, {sent} flood adds")
    print("refused: " + ", ".join(f"{reason or 'ok'} {n}" for reason, n in sorted(refused.items()) if n))
    print(f"during the run: {len(spam_during)} flooded entries listed, {sum(1 for i in spam_during if i < 100)} in the top 100")
    print(f"ten minutes on, every flooded entry sent again at the most its key may have ({max_score(600)}):"
          f" {len(spam_after)} listed of {len(after)}, {top} in the top 100")
    print(f"others' entries changed or removed: {changed}; pushed below the listed 10,000: {pushed_out} of {len(real)}")
    ok = changed == 0 and top == 0 and len(spam_after) <= len(after) // 100 and pushed_out <= len(after) // 100
    print("attack targets (nothing of others changed or removed, none in the top 100, at most 1 %): " +
          ("met" if ok else "NOT met"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

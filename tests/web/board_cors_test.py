#!/usr/bin/env python3
"""The leaderboard from the page, across origins: a board on loopback that allows the site's
origin. A returning studio's start-up adds its app (a write with the private code and the
install's key, so a preflight first) and the charts screen lists the board; the same site opened
under another origin cannot write, and a plain request with that Origin is refused."""
import hashlib
import json
import os
import time
import urllib.error
import urllib.request

import studio
from servers import Board
from webtest import Page, run

OTHERS = [("Snow+DayQVQV9" + "b" * 12 + "XXXXBirch+Lab", 90), ("Rain+RadarQVQV8" + "c" * 12 + "XXXXFjord+Works", 50)]
PAGE_KEY = "3" * 64


def ours(name):
    return name.startswith("Bench+App+1") and name.endswith("XXXXWeb+Works")


def request(board, method, path, body=None, code=None, origin=None, key=None):
    headers = {"X-Board-Code": code or board.private_code}
    if origin:
        headers["Origin"] = origin
    if key:
        headers["X-Board-Key"] = key
    data = None if body is None else json.dumps(body).encode()
    if data is not None:
        headers["Content-Type"] = "application/json"
    req = urllib.request.Request(board.url + path, data=data, method=method, headers=headers)
    try:
        with urllib.request.urlopen(req, timeout=5) as r:
            return r.status, dict(r.headers), json.loads(r.read() or b"{}")
    except urllib.error.HTTPError as e:
        return e.code, dict(e.headers), json.loads(e.read() or b"{}")


def register(board, key):
    """Registers an install's key with the board, with the proof of work it asks for."""
    status, _, asked = request(board, "POST", "/v1/keys", {}, key=key)
    if status == 200:
        return
    nonce = 0
    while int.from_bytes(hashlib.sha256(f"{asked['challenge']}:{key}:{nonce}".encode()).digest(), "big") >> (256 - asked["bits"]):
        nonce += 1
    status, _, answer = request(board, "POST", "/v1/keys", {"challenge": asked["challenge"], "nonce": str(nonce)}, key=key)
    assert status == 200, answer


def post_from_page(page, board, name):
    """An add sent by the page's script, as the game's client sends it (so with a preflight)."""
    return page.browser.evaluate(
        f"fetch({json.dumps(board.url + '/v1/entries')}, {{method: 'POST', headers: {{'X-Board-Code':"
        f" {json.dumps(board.private_code)}, 'X-Board-Key': {json.dumps(PAGE_KEY)}, 'Content-Type': 'application/json'}},"
        f" body: JSON.stringify({{name: {json.dumps(name)}, score: 99}})}})"
        ".then(r => r.ok ? 'sent' : 'status ' + r.status, e => 'refused: ' + e)", await_promise=True, timeout=15)


def listing(board):
    status, _, answer = request(board, "GET", "/v1/entries", code=board.public_code)
    assert status == 200, answer
    return {e["name"]: e["score"] for e in answer["entries"]}


def test(opts, pages):
    page = Page(opts)
    pages.append(page)
    site = page.site
    codes = studio.web_config(opts)["board"]
    board = Board(os.path.join(opts.bin, "ovrelund-board"), allow_origins=[site.origin],
                  public_code=codes["publicCode"], private_code=codes["privateCode"])
    pages.append(board)
    for i, (name, score) in enumerate(OTHERS):
        key = str(i + 1) * 64
        register(board, key)
        assert request(board, "POST", "/v1/entries", {"name": name, "score": score}, key=key)[0] == 200
    register(board, PAGE_KEY)

    # A returning studio: its start-up sends its finished app to the board.
    studio.put_save(page, studio.busy_studio(opts, apps=1, conversion=0, name="Web Works"))
    page.open("drive&board=" + board.url)  # the start-up's probe asks the board: online
    p = page.player
    if p.drive("get player.installkey").get("error") == "unknown key player.installkey":
        print("the game keeps no install key yet: its start-up's write is not tried")
    else:
        returning_studio(page, board)

    # A write from the page's own origin goes through; the same site under another origin
    # ("localhost" is not the allowed "127.0.0.1") may not write.
    allowed, sneaky = ("AllowedQVQV8" + "d" * 12 + "XXXXWeb", "SneakyQVQV8" + "d" * 12 + "XXXXWeb")
    assert post_from_page(page, board, allowed) == "sent"
    assert allowed in listing(board)
    other = site.origin.replace("127.0.0.1", "localhost")
    page.browser.navigate(other + "/")
    refused = post_from_page(page, board, sneaky)
    assert refused.startswith("refused"), refused
    assert sneaky not in listing(board)
    status, _, answer = request(board, "POST", "/v1/entries", {"name": sneaky, "score": 99}, origin=other, key=PAGE_KEY)
    assert (status, answer) == (403, {"error": "origin not allowed"}), (status, answer)
    assert sneaky not in listing(board)
    # The allowed origin's answers say so.
    status, headers, _ = request(board, "GET", "/v1/entries", code=board.public_code, origin=site.origin)
    assert status == 200 and headers.get("Access-Control-Allow-Origin") == site.origin, headers


def returning_studio(page, board):
    p = page.player
    p.to_title()
    deadline = time.monotonic() + 10
    while not any(ours(n) for n in listing(board)) and time.monotonic() < deadline:
        time.sleep(0.1)
    assert any(ours(n) for n in listing(board)), listing(board)

    # The charts list what the board holds, ours among them. The first start's own entry goes out
    # once its new install key is registered, after the start-up has fetched the chart: the next
    # start's chart has it.
    page.open("drive&board=" + board.url)
    p = page.player
    p.to_title()
    p.cmd("tap play")
    p.wait_for(lambda: p.scene() == "m_menu", 5000, "the dashboard")
    p.settle(1500)
    p.cmd("tap tab_charts")
    p.settle(1500)
    rows = [o.get("text", "") for o in p.cmd("objects")["objects"] if o.get("id", "").endswith("_title")]
    for title in ("Snow Day", "Rain Radar", "Bench App 1"):
        assert any(title in r for r in rows), (title, rows)
    assert not p.visible("offline_line1"), "the charts say they are offline"


if __name__ == "__main__":
    run("web board over CORS", test)

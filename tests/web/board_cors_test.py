#!/usr/bin/env python3
"""The leaderboard from the page, across origins: a board on loopback that allows the site's
origin. A returning studio's start-up adds its app (a write with the private code, so a
preflight first) and the charts screen lists the board; the same site opened under another
origin cannot write, and a plain request with that Origin is refused."""
import json
import os
import time
import urllib.error
import urllib.request

import studio
from servers import Board
from webtest import Page, run

OTHERS = [("Snow+DayQVQV9bbbbbbbbbbbbXXXXBirch+Lab", 900), ("Rain+RadarQVQV7cccccccccccccXXXXFjord+Works", 500)]


def ours(name):
    return name.startswith("Bench+App+1") and name.endswith("XXXXWeb+Works")


def request(board, method, path, body=None, code=None, origin=None):
    headers = {"X-Board-Code": code or board.private_code}
    if origin:
        headers["Origin"] = origin
    data = None if body is None else json.dumps(body).encode()
    if data is not None:
        headers["Content-Type"] = "application/json"
    req = urllib.request.Request(board.url + path, data=data, method=method, headers=headers)
    try:
        with urllib.request.urlopen(req, timeout=5) as r:
            return r.status, dict(r.headers), json.loads(r.read() or b"{}")
    except urllib.error.HTTPError as e:
        return e.code, dict(e.headers), json.loads(e.read() or b"{}")


def post_from_page(page, board, name):
    """An add sent by the page's script, as the game's client sends it (so with a preflight)."""
    return page.browser.evaluate(
        f"fetch({json.dumps(board.url + '/v1/entries')}, {{method: 'POST', headers: {{'X-Board-Code':"
        f" {json.dumps(board.private_code)}, 'Content-Type': 'application/json'}},"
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
    for name, score in OTHERS:
        assert request(board, "POST", "/v1/entries", {"name": name, "score": score})[0] == 200

    # A returning studio: its start-up sends its finished app to the board.
    studio.put_save(page, studio.busy_studio(opts, apps=1, conversion=0, name="Web Works"))
    page.open("drive&board=" + board.url)  # the start-up's probe asks the board: online
    p = page.player
    p.to_title()
    deadline = time.monotonic() + 10
    while not any(ours(n) for n in listing(board)) and time.monotonic() < deadline:
        time.sleep(0.1)
    assert any(ours(n) for n in listing(board)), listing(board)

    # The charts list what the board holds, ours among them.
    p.cmd("tap play")
    p.wait_for(lambda: p.scene() == "m_menu", 5000, "the dashboard")
    p.settle(1500)
    p.cmd("tap tab_charts")
    p.settle(1500)
    rows = [o.get("text", "") for o in p.cmd("objects")["objects"] if o.get("id", "").endswith("_title")]
    for title in ("Snow Day", "Rain Radar", "Bench App 1"):
        assert any(title in r for r in rows), (title, rows)
    assert not p.visible("offline_line1"), "the charts say they are offline"

    # A write from the page's own origin goes through; the same site under another origin
    # ("localhost" is not the allowed "127.0.0.1") may not write.
    assert post_from_page(page, board, "Allowed") == "sent"
    assert "Allowed" in listing(board)
    other = site.origin.replace("127.0.0.1", "localhost")
    page.browser.navigate(other + "/")
    refused = post_from_page(page, board, "Sneaky")
    assert refused.startswith("refused"), refused
    assert "Sneaky" not in listing(board)
    status, _, answer = request(board, "POST", "/v1/entries", {"name": "Sneaky", "score": 99}, origin=other)
    assert (status, answer) == (403, {"error": "origin not allowed"}), (status, answer)
    assert "Sneaky" not in listing(board)
    # The allowed origin's answers say so.
    status, headers, _ = request(board, "GET", "/v1/entries", code=board.public_code, origin=site.origin)
    assert status == 200 and headers.get("Access-Control-Allow-Origin") == site.origin, headers


if __name__ == "__main__":
    run("web board over CORS", test)

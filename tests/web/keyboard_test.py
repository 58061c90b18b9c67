#!/usr/bin/env python3
"""Both title fields ask the phone for the e-mail keyboard, on a plain text input, so that none
of an e-mail field's checks touch what is typed: the studio's name keeps the spaces a player
types, at its end too; and the app title's field asks for the same keyboard."""
from webtest import open_page, run

TYPING = "document.getElementById('typing')"


def keyboard(page):
    b = page.browser
    b.wait_for(f"document.activeElement === {TYPING}", 5, "the page's input under the focused field")
    return b.evaluate(f"[{TYPING}.type, {TYPING}.inputMode]")


def test(opts, pages):
    page = open_page(opts, pages, "drive&seed=6")
    p, b = page.player, page.browser
    p.to_title()
    p.cmd("tap play")
    p.cmd("wait 600")
    assert keyboard(page) == ["text", "email"]
    b.call("Input.insertText", {"text": "Key Works "})
    p.cmd("wait 100")
    assert p.objects()["name_field"]["text"] == "Key Works ", p.objects()["name_field"]
    p.cmd("enter")
    p.cmd("wait 600")
    p.cmd("tap option1")
    p.wait_for(lambda: p.scene() == "m_menu", 6000, "the dashboard")
    p.settle(2500)
    p.cmd("tap newapp")
    p.cmd("wait 400")
    p.cmd("tap title")
    p.cmd("wait 100")
    assert keyboard(page) == ["text", "email"]


if __name__ == "__main__":
    run("web keyboard", test)

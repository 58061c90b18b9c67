#!/usr/bin/env python3
"""The phone's own photo picker on the page: a finger on the wizard's icon opens the browser's
file chooser for pictures, and a wide picture chosen there becomes the new app's icon, kept as
app1.png in the documents folder, square."""
import base64
import io
import os
import tempfile

from PIL import Image

from webtest import open_page, run


def wide_picture(path):
    """A 300 x 200 picture: its middle square red on the left half and blue on the right, with
    green bands outside it that a crop to the middle leaves out and a squash would keep."""
    im = Image.new("RGB", (300, 200), (30, 200, 30))
    im.paste((220, 30, 30), (50, 0, 150, 200))
    im.paste((30, 60, 220), (150, 0, 250, 200))
    im.save(path)


def test(opts, pages):
    page = open_page(opts, pages)
    p, b = page.player, page.browser
    p.to_title()
    p.name_studio("Photo Works")
    p.cmd("tap newapp")
    p.cmd("wait 400")
    p.cmd("tap title")
    p.cmd("type Snap")
    p.cmd("tap next")
    p.settle(600)
    p.cmd("tap next")
    p.settle(600)
    p.expect_scene("ov_appwiz3")

    plain_icon = p.objects()["icon"]
    with tempfile.TemporaryDirectory() as work:
        picture = os.path.join(work, "holiday.png")
        wide_picture(picture)
        b.call("Page.setInterceptFileChooserDialog", {"enabled": True})
        b.touch(*page.centre_of("icon"))  # a finger: the browser opens a chooser only for a person
        chooser = b.wait_event("Page.fileChooserOpened", timeout=10)
        b.call("DOM.setFileInputFiles", {"files": [picture], "backendNodeId": chooser["backendNodeId"]})
        p.wait_for(lambda: p.objects()["icon"] != plain_icon, 3000, "the chosen picture on the icon")
    p.cmd("tap okay")
    p.settle(1000)
    p.expect_scene("m_game")
    assert p.saved("player.apps[1].appicon") == "app1.png", p.saved("player.apps[1].appicon")
    data = b.evaluate("(() => { const b = FS.readFile('/documents/app1.png'); let s = '';"
                      " for (const c of b) s += String.fromCharCode(c); return btoa(s); })()")
    icon = Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")
    assert icon.width == icon.height, icon.size
    # Cropped to the middle, not squashed: red and blue reach near the edges, no green is left.
    left = icon.getpixel((icon.width // 12, icon.height // 2))
    right = icon.getpixel((icon.width * 11 // 12, icon.height // 2))
    assert left[0] > 150 > left[1] and right[2] > 150 > right[1], (left, right)


if __name__ == "__main__":
    run("web photo picker", test)

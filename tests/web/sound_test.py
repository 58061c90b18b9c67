#!/usr/bin/env python3
"""Sound on the page, in a browser that plays nothing before a person touches it (as phones'
browsers do): no audio context before the first touch, and after it a running one with the
title's music started as a loop."""
import time

from webtest import PHONE, Page, run

# Notes every audio context the page makes and every buffer it starts, and whether it loops.
LISTEN = """
(() => {
  const heard = window.__heard = {contexts: [], started: []};
  const Plain = window.AudioContext || window.webkitAudioContext;
  if (!Plain) return;
  window.AudioContext = window.webkitAudioContext = class extends Plain {
    constructor(...args) { super(...args); heard.contexts.push(this); }
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    heard.started.push({loop: this.loop, seconds: this.buffer ? this.buffer.duration : 0});
    return start.apply(this, args);
  };
})();
"""


def test(opts, pages):
    page = Page(opts, screen={**PHONE, "args": ["--autoplay-policy=user-gesture-required"]})
    pages.append(page)
    b = page.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", {"source": LISTEN})
    page.open(query="")  # plain play: the page's own clock
    page.wait_scene("m_title")
    time.sleep(3)  # the title has come in, and asked for its music
    assert b.evaluate("__heard.contexts.length") == 0, "audio started before any touch"

    b.touch(*page.centre_of("logo_bottom"))
    b.wait_for("__heard.contexts.length > 0 && __heard.contexts[0].state === 'running'", 10,
               "a running audio context after the first touch")
    b.wait_for("__heard.started.some(s => s.loop && s.seconds > 1)", 10, "the music started as a loop")


if __name__ == "__main__":
    run("web sound", test)

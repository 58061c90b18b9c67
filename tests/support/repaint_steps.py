"""A played sequence that changes the screen in every way the game does (the loading bar, the
title's entrance, slides between screens, an overlay laid over its blurred backdrop and taken
away, falling icons and bursts, a list dragged, a text typed with its caret), as driver lines on
the virtual clock, with a check after each step: whatever the build, painting only what changed
must give the picture painting everything gives. The page's tests and the window's play it alike:
`cmd(line)` answers a driver line, `check(what)` looks at the picture."""
import studio_saves

# A studio of eight finished apps that sell on every tick, last played ten seconds before the
# launch (`NOW`): the dashboard pays the time away in its overlay.
NOW = "2024-05-01T10:00:00"
APPS = 8


def studio_save():
    titles = [f"Paint App {i}" for i in range(1, APPS + 1)]
    return studio_saves.finished_apps(APPS, 100, name="Paint Works", titles=titles, last_login="2024-05-01T09:59:50Z")


def play(cmd, check):
    def steps(what, line, times):
        for i in range(times):
            cmd(line)
            check(f"{what} {i + 1}")

    def until(scene, what):
        for _ in range(100):
            if cmd("scene")["scene"] == scene:
                return
            cmd("wait 100")
        raise AssertionError(f"never reached {scene} for {what}")

    check("the first picture")
    steps("loading", "wait 250", 8)
    until("m_title", "the title")
    steps("the title's entrance", "wait 400", 8)

    cmd("tap play")
    steps("the slide to the dashboard", "wait 67", 4)
    for _ in range(30):
        if "ov_earnoffline" in cmd("scene")["overlays"]:
            break
        cmd("wait 100")
    steps("the time away over its blurred backdrop", "wait 150", 8)
    cmd("tap ok")
    steps("the time away closing", "wait 67", 4)
    steps("icons falling", "wait 100", 10)

    cmd("press app2")
    for dy in (-8, -40, -90, -40):
        cmd(f"move app2 0 {dy}")
        check(f"the list dragged by {dy}")
    cmd("release app2")
    steps("the list let go", "wait 100", 2)

    cmd("tap img:art/icon_delete.png")
    steps("the delete question opening", "wait 67", 4)
    cmd("tap cancel")
    steps("the delete question closing", "wait 67", 4)

    cmd("tap tab_shop")
    steps("the shop", "wait 150", 2)
    cmd("press item2")
    cmd("move item2 0 -60")
    check("the shop's list dragged")
    cmd("release item2")
    steps("the shop let go", "wait 150", 2)

    cmd("tap tab_apps")
    steps("back to the apps", "wait 150", 2)
    cmd("tap img:art/icon_update.png")
    steps("the wizard opening", "wait 150", 3)
    cmd("tap title")
    check("the title field focused")
    for word in ("Paint", " Pot"):
        cmd("type " + word)
        check(f"typed {word!r}")
    cmd("erase 2")
    check("erased")
    cmd("tap cancel")
    steps("the wizard closing", "wait 150", 3)

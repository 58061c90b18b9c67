"""A played sequence that changes the screen in every way the game does (the loading bar, the
title's entrance, slides between screens, an overlay laid over its blurred backdrop and taken
away, falling icons and bursts, a list dragged, a text typed with its caret), as driver lines on
the virtual clock, with a check after each step: whatever the build, painting only what changed
must give the picture painting everything gives. The page's tests and the window's play it alike:
`cmd(line)` answers a driver line, `check(what)` looks at the picture."""

# A studio of eight finished apps that sell on every tick, last played ten seconds before the
# launch (`NOW`): the dashboard pays the time away in its overlay.
NOW = "2024-05-01T10:00:00"
APPS = 8


def studio_save():
    save = {"sfx": 1, "music": 0, "vibrate": 0, "player.name": "Paint Works", "player.money": 250000,
            "player.level": 30, "player.xp": 50000, "player.skill_app_limit": 15, "player.numruns": 5,
            "player.tutorial": 99, "player.lastlogin": "2024-05-01T09:59:50Z", "player.numapps": APPS}
    save.update({f"player.tutorial{i}": 1 for i in range(2, 10)})
    for i in range(1, APPS + 1):
        app = f"player.apps[{i}]."
        save.update({app + "title": f"Paint App {i}", app + "category": i % 5 + 1, app + "progress": 10,
                     app + "complexity": 10, app + "price": i % 5, app + "sales": i * 1234,
                     app + "downloads": i * 2000, app + "rating": i * 40, app + "numratings": i * 10,
                     app + "conversionrate": 100, app + "lastconversionrate": 100})
    return save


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

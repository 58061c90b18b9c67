"""The plain JSON of a returning player's studio, for the tests and benchmarks that start from
one (the program's --encode-save turns it into a save file)."""


def finished_apps(apps, conversion, name="Bench Studio", titles=(), last_login="2024-05-01T09:59:00Z",
                  progress=10):
    """A studio at level 30 with the tutorial done and `apps` apps on sale (scripts/bench-window.sh's
    studio): with conversion 5 they sell every few seconds, with 0 never, with 100 on every tick.
    Apps are "Bench App N" unless `titles` names them; the studio was last played at
    `last_login`. A `progress` below 10 leaves the apps still being coded."""
    save = {"sfx": 1, "music": 0, "vibrate": 0, "player.name": name, "player.money": 250000, "player.level": 30,
            "player.xp": 50000, "player.skill_app_limit": 15, "player.numruns": 5, "player.tutorial": 99,
            "player.lastlogin": last_login, "player.numapps": apps}
    save.update({f"player.tutorial{i}": 1 for i in range(2, 10)})
    for i in range(1, apps + 1):
        app = f"player.apps[{i}]."
        title = titles[i - 1] if i <= len(titles) else f"Bench App {i}"
        save.update({app + "title": title, app + "category": i % 5 + 1, app + "progress": progress,
                     app + "complexity": 10, app + "price": i % 5, app + "sales": i * 1234,
                     app + "downloads": i * 2000, app + "rating": i * 40, app + "numratings": i * 10,
                     app + "conversionrate": conversion, app + "lastconversionrate": conversion})
    return save

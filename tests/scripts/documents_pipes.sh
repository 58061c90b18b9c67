#!/bin/bash
# Named pipes where the game reads files: at settings.json, at an app's icon in the documents
# folder, and as the settings of the build. Opening one for reading would wait for a writer for
# ever; the game must open only plain files. Every run has a time-out, so a hang fails in seconds.
source "$(dirname "$0")/../support/driver_script.sh" "$@"

python3 - "$game" "$work" <<'PY'
import json, os, stat, subprocess, sys

game, work = sys.argv[1], sys.argv[2]


def play(docs, *lines, args=()):
    p = subprocess.run([game, "--headless", "--offline", "--documents", docs, *args],
                       input="\n".join(lines + ("quit",)) + "\n", capture_output=True, text=True, timeout=30)
    return [json.loads(line) for line in p.stdout.splitlines()]


# A pipe as the save: the game starts as new, and the pipe is moved aside as an unreadable save
# would be (it cannot be copied: it is renamed).
docs = os.path.join(work, "save")
os.mkdir(docs)
os.mkfifo(os.path.join(docs, "settings.json"))
answers = play(docs, "wait 6000", "scene", "get player.name", "log")
assert answers[1]["scene"] == "m_title", answers[1]
assert answers[2]["value"] == "", answers[2]
assert any(line.startswith("Couldn't load settings: not a plain file") for line in answers[3]["lines"]), answers[3]
assert stat.S_ISFIFO(os.stat(os.path.join(docs, "settings-unreadable.json")).st_mode), "the pipe is kept aside"
assert stat.S_ISREG(os.stat(os.path.join(docs, "settings.json")).st_mode), "the new game saves in its place"

# A pipe as an app's icon: the dashboard shows the placeholder icon instead.
studio = {"player.name": "Pipe Co", "player.numapps": 1, "player.tutorial": 6,
          "player.apps[1].title": "Piped", "player.apps[1].appicon": "app1.png", "player.apps[1].category": 1,
          "player.apps[1].complexity": 3, "player.apps[1].progress": 3, "player.apps[1].price": 1,
          "player.apps[1].conversionrate": 10, "player.apps[1].lastconversionrate": 10}
studio.update({f"player.tutorial{n}": 1 for n in range(2, 10)})
plain = os.path.join(work, "studio.json")
with open(plain, "w") as f:
    json.dump(studio, f)
docs = os.path.join(work, "icon")
os.mkdir(docs)
with open(os.path.join(docs, "settings.json"), "wb") as f:
    f.write(subprocess.run([game, "--encode-save", plain], capture_output=True, check=True, timeout=30).stdout)
os.mkfifo(os.path.join(docs, "app1.png"))
answers = play(docs, "wait 8000", "tap play", "wait 1500", "scene", "objects")
assert answers[3]["scene"] == "m_menu", answers[3]
icons = [o.get("file") for o in answers[4]["objects"] if o["id"] == "app1_icon"]
assert icons == ["art/na_btnicon_android.png"], icons

# A pipe as the settings of the build: refused at once, with the reason.
config = os.path.join(work, "config.json")
os.mkfifo(config)
p = subprocess.run([game, "--headless", "--config", config], input="quit\n", capture_output=True, text=True,
                   timeout=30)
assert p.returncode == 1 and "not a plain file" in p.stderr, (p.returncode, p.stderr)
print("pipes in the documents folder and as settings: ok")
PY

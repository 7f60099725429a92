# SPDX-License-Identifier: GPL-3.0-or-later
"""The real game as a screen reader finds it over AT-SPI, in the languages given: starts one game
a language, reads each one's accessible tree (roles, names, the slider's value and range), waits
for the computer's first goal, checks the goal box (an alert with its title, its text and an OK
button) and that the blue score's new name was announced, presses OK through AT-SPI, and stops
the game with SIGTERM: status 0, nothing printed.
Usage: accessible_tree.py GAME WORK LANG..."""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# What each language's player hears; the English texts are the game's own.
EXPECTED = {
    "en_GB.UTF-8": {
        "rink": "Rink",
        "rink description": "Move the mouse over the rink to play the red paddle in the lower half",
        "blue score": "Blue score %d",
        "red score": "Red score %d",
        "skill": "CPU skill",
        "blue goal": "Blue goal",
        "prompt": "1 to 0",
    },
    "de_DE.UTF-8": {
        "rink": "Spielfeld",
        "rink description": "Bewege die Maus über das Spielfeld, um den roten Schläger in der "
        "unteren Hälfte zu führen",
        "blue score": "Punkte Blau: %d",
        "red score": "Punkte Rot: %d",
        "skill": "CPU-Stärke",
        "blue goal": "Tor für Blau",
        "prompt": "1 zu 0",
    },
}

# A locale the game has no words for, a broken one, or none at all: English.
for fallback in ("xx_YY.UTF-8", "@broken!", "LC_ALL=C"):
    EXPECTED[fallback] = EXPECTED["en_GB.UTF-8"]

game, work = sys.argv[1], sys.argv[2]
failures = []


def fail(what):
    print("FAIL:", what, file=sys.stderr)
    failures.append(what)


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def find(node, role, name=None):
    """The first node under `node` (itself included) with `role` (and `name`), else None."""
    if node.get_role_name() == role and (name is None or node.get_name() == name):
        return node
    for child in children(node):
        found = find(child, role, name)
        if found:
            return found
    return None


def pump(seconds):
    """Lets AT-SPI's events come in for `seconds`."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        context.iteration(False)
        time.sleep(0.01)


announced = []  # (process, new name) of every name change heard


def heard(event):
    try:
        announced.append((event.source.get_process_id(), event.source.get_name()))
    except GLib.Error:
        pass


listener = Atspi.EventListener.new(heard)
listener.register("object:property-change:accessible-name")

games = []
for language in sys.argv[3:]:
    expected = EXPECTED[language]
    out = open(os.path.join(work, f"{len(games)}.out"), "w+", encoding="utf-8")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    for name in ("LC_ALL", "LC_MESSAGES", "LC_CTYPE", "LANGUAGE", "FC_LANG"):
        env.pop(name, None)
    if language.startswith("LC_ALL="):
        env["LANG"] = "de_DE.UTF-8"
        env["LC_ALL"] = language.split("=", 1)[1]
    else:
        env["LANG"] = language
    process = subprocess.Popen([game], env=env, stdout=out, stderr=subprocess.STDOUT)
    games.append((language, expected, process, out))


def application(process, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            if app and app.get_process_id() == process.pid and app.get_child_count():
                return app
        pump(0.1)
    return None


for language, want, process, out in games:
    app = application(process, 20)
    if not app:
        fail(f"{language}: the game never showed up on the accessibility bus")
        continue
    frame = find(app, "frame", "Velmaro")
    if not frame:
        fail(f"{language}: no frame named Velmaro")
        continue
    rink = find(frame, "filler", want["rink"])
    if not rink or rink.get_description() != want["rink description"]:
        fail(f"{language}: no rink named {want['rink']!r} with its description")
    for score in ("blue score", "red score"):
        if not find(frame, "label", want[score] % 0):
            fail(f"{language}: no label {want[score] % 0!r}")
    slider = find(frame, "slider", want["skill"])
    if not slider:
        fail(f"{language}: no slider named {want['skill']!r}")
    else:
        got = tuple(
            read(slider)
            for read in (
                Atspi.Value.get_current_value,
                Atspi.Value.get_minimum_value,
                Atspi.Value.get_maximum_value,
            )
        )
        if got != (70, 5, 150):
            fail(f"{language}: the slider reads {got}, not (70, 5, 150)")
    if not find(frame, "label", want["skill"]):
        fail(f"{language}: no caption {want['skill']!r}")

# The computer scores first, left alone.
for language, want, process, out in games:
    app = application(process, 5)
    box = None
    end = time.monotonic() + 60
    while app and not box and time.monotonic() < end:
        box = find(app, "alert")
        pump(0.2)
    if not box:
        fail(f"{language}: no goal box within a minute")
        continue
    if box.get_name() != want["blue goal"]:
        fail(f"{language}: the goal box is named {box.get_name()!r}, not {want['blue goal']!r}")
    if not find(box, "label", want["prompt"]):
        fail(f"{language}: the goal box does not read {want['prompt']!r}")
    pump(0.5)
    if (process.pid, want["blue score"] % 1) not in announced:
        fail(f"{language}: the new blue score was not announced")
    button = find(box, "push button")
    if not button:
        fail(f"{language}: the goal box has no button")
        continue
    Atspi.Action.do_action(button, 0)
    end = time.monotonic() + 5
    while find(app, "alert") and time.monotonic() < end:
        pump(0.1)
    if find(app, "alert"):
        fail(f"{language}: the goal box stayed open after OK")
    print(f"{language}: {want['blue goal']!r}, {want['prompt']!r}, {want['blue score'] % 1!r}")

for language, want, process, out in games:
    if process.poll() is not None:
        fail(f"{language}: the game ended by itself, status {process.returncode}")
        continue
    process.terminate()
    status = process.wait(10)
    out.seek(0)
    printed = out.read()
    if status != 0 or printed:
        fail(f"{language}: ended with status {status}, printed {printed[:300]!r}")

sys.exit(1 if failures else 0)

#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Porukami developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Plays Porukami for real under Xvfb with X pointer events (xdotool), for screenshots and checks.

usage: tools/xplay.py BUILD_DIR OUT_DIR SCENARIO   (SCENARIO: click, fish, crane, flags, menu, unlock)

XPLAY_DISPLAY picks the X display (:94), XPLAY_SCREEN the screen's size (1024x768), XPLAY_SCALE starts
the program through `env QT_SCALE_FACTOR=…` as the menu entry's larger-display action does.
"""
import functools
import os
import signal
import subprocess
import sys
import time

DISPLAY = os.environ.get("XPLAY_DISPLAY", ":94")
SCREEN = os.environ.get("XPLAY_SCREEN", "1024x768")
SCALE = float(os.environ.get("XPLAY_SCALE", "1"))
BUILD = "build"


def dev(logical):
    """A place in the program's own pixels, as the screen has it."""
    return int(round(logical * SCALE))


def run(*args, capture=False):
    return subprocess.run(args, check=True, capture_output=capture, env=dict(os.environ, DISPLAY=DISPLAY)).stdout


def xdo(*args):
    return run("xdotool", *map(str, args), capture=True).decode().strip()


def window():
    ids = xdo("search", "--onlyvisible", "--name", "^ポルカミ$").split()
    info = run("xwininfo", "-id", ids[-1], capture=True).decode()
    get = lambda key: int(next(l.split(":")[1] for l in info.splitlines() if key in l))
    return get("Absolute upper-left X"), get("Absolute upper-left Y"), get("Width:"), get("Height:")


@functools.lru_cache(maxsize=None)
def boxes(w, h):
    """Every control's box as the core places it for a practice window of w × h (build/porukami_layout)."""
    out = subprocess.run([f"{BUILD}/porukami_layout", str(w), str(h)], check=True, capture_output=True, text=True).stdout
    return {tuple(f[:2]): tuple(int(v) for v in f[2:]) for f in (line.split("\t") for line in out.splitlines())}


def layout(window_name, control, w=640, h=456):
    """(left, top, width, height) of a control in its window's client area, in the program's own pixels."""
    return boxes(w, h)[(window_name, control)]


def stage_layout(control):
    """A control's place in the practice window on show, in the program's own pixels."""
    X, Y, W, H = window()
    return layout("stage", control, round(W / SCALE), round(H / SCALE))


def centre_of(window_name, control):
    """Screen point at the centre of a control of the window on show."""
    X, Y, W, H = window()
    left, top, width, height = layout(window_name, control, round(W / SCALE), round(H / SCALE))
    return X + dev(left + width / 2), Y + dev(top + height / 2)


def grab(x, y, w, h):
    """The screen region as rows of (r, g, b), read from a binary PPM."""
    data = run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "ppm:-", capture=True)
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:]


def find_sprite(background, step=3, skip_left=0):
    """Bounding box of play-field pixels that differ from the background, in screen coordinates."""
    X, Y, W, H = window()
    top, bottom_margin = dev(stage_layout("Base_Command")[3]), dev(stage_layout("Base_Status")[3])
    skip_left = dev(skip_left)
    w, h, px = grab(X, Y + top, W, H - top - bottom_margin)
    xs, ys = [], []
    for yy in range(0, h, step):
        row = yy * w * 3
        for xx in range(skip_left, w, step):
            i = row + xx * 3
            if abs(px[i] - background[0]) + abs(px[i + 1] - background[1]) + abs(px[i + 2] - background[2]) > 60:
                xs.append(xx)
                ys.append(yy)
    if not xs:
        return None
    return X + min(xs), Y + top + min(ys), X + max(xs), Y + top + max(ys)


def click_at(x, y, button=1, repeat=1):
    xdo("mousemove", x, y)
    xdo("click", "--repeat", repeat, "--delay", 60, button)


def menu_button(i):
    click_at(*centre_of("menu", f"Command1({i})"))
    time.sleep(0.8)


def level_button(i):
    click_at(*centre_of("stage", f"Command_Level({i})"))


def shot(path, root=True):
    run("import", "-window", "root", path)


def shot_part(path, part):
    """One strip of the practice window: its toolbar's level buttons, or the left of its status bar."""
    X, Y, W, H = window()
    if part == "levels":
        # From a little left of the level buttons to the toolbar's inner edge.
        left = stage_layout("Command_Level(0)")[0] - 8
        x, y, w, h = X + dev(left), Y, W - dev(5 + left), dev(stage_layout("Base_Command")[3])
    else:
        _, top, _, height = stage_layout("Base_Status")
        x, y, w, h = X, Y + dev(top), min(W, dev(320)), dev(height)  # the score box and the first trophies
    run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path)


def hunt(background, out, name, act, rounds, seconds, max_w, max_h, skip_left=0, shot_at=3, end_shot=True):
    """Finds each sprite as it comes up and acts on it; screenshots after a few successes and at the end."""
    max_w, max_h = dev(max_w), dev(max_h)
    deadline = time.time() + seconds
    acted, armed = 0, True
    while time.time() < deadline and acted < rounds:
        box = find_sprite(background, skip_left=skip_left)
        if box is None:
            armed = True  # the field is empty again: the next sprite is a new round's
        elif armed:
            x0, y0, x1, y1 = box
            if dev(12) < x1 - x0 < max_w and dev(12) < y1 - y0 < max_h:
                if acted == shot_at:  # the sprite on show, before it is hit
                    shot(f"{out}/stage-{name}.png")
                    shot_part(f"{out}/score-{name}.png", "status")
                act(box)
                acted += 1
                armed = False
        time.sleep(0.03)
    time.sleep(2.5)
    if end_shot:
        shot(f"{out}/{name}-end.png")
    print(name, "acted on", acted)
    return acted


def whack(b):
    click_at((b[0] + b[2]) // 2, (b[1] + b[3]) // 2)


def play_click(out):
    menu_button(0)
    shot_part(f"{out}/levels-start.png", "levels")
    level_button(2)  # 上級: 20 rounds, the haniwa out for 1000 ms
    hunt((255, 238, 238), out, "click", whack, 20, 60, 100, 90)
    shot_part(f"{out}/levels-after-jokyu.png", "levels")
    shot_part(f"{out}/score-click-end.png", "status")


def play_unlock(out):
    """A perfect 上級 game shows 特級; a perfect 特級 game then puts 超特級 in its place."""
    menu_button(0)
    level_button(2)
    if hunt((255, 238, 238), out, "unlock-jokyu", whack, 20, 60, 100, 90, shot_at=None, end_shot=False) != 20:
        raise SystemExit("the 上級 game was not perfect")
    shot_part(f"{out}/levels-tokkyu.png", "levels")
    level_button(3)
    time.sleep(0.3)
    shot(f"{out}/stage-tokkyu.png")
    if hunt((255, 238, 238), out, "unlock-tokkyu", whack, 20, 60, 100, 90, shot_at=None, end_shot=False) != 20:
        raise SystemExit("the 特級 game was not perfect")
    shot_part(f"{out}/levels-chotokkyu.png", "levels")
    shot(f"{out}/tokkyu-end.png")


def play_fish(out):
    menu_button(1)
    level_button(2)
    hunt((238, 255, 255), out, "fish",
         lambda b: click_at((b[0] + b[2]) // 2, (b[1] + b[3]) // 2, repeat=2), 20, 40, 95, 70)


def play_crane(out):
    menu_button(2)
    tube = centre_of("stage", "Image_P3_Hole")

    def drag(b):
        x, y = (b[0] + b[2]) // 2, (b[1] + b[3]) // 2
        xdo("mousemove", x, y)
        xdo("mousedown", 1)
        for k in range(1, 9):
            xdo("mousemove", x + (tube[0] - x) * k // 8, y + (tube[1] - y) * k // 8)
        xdo("mouseup", 1)

    level_button(0)
    hole_width = stage_layout("Image_P3_Hole")[2]
    hunt((238, 255, 238), out, "crane", drag, 10, 70, 80, 80, skip_left=hole_width + 10, end_shot=False)
    time.sleep(4)
    shot(f"{out}/crane-end.png")


def play_flags(out):
    menu_button(3)
    level_button(1)
    X, Y, W, H = window()
    field_top = stage_layout("Base_Command")[3]
    time.sleep(1.25 + 1.25 + 0.2)
    import random
    for k in range(15):
        time.sleep(0.4)
        click_at(X + dev(60), Y + dev(field_top + 140), button=random.choice([1, 3]))  # the bare field
        time.sleep(2.3 - 0.4 + 0.1)
        if k == 6:
            shot(f"{out}/stage-flags.png")
    time.sleep(1.5)
    shot(f"{out}/flags-end.png")
    shot_part(f"{out}/score-flags-end.png", "status")


def main():
    global BUILD
    build, out, scenario = sys.argv[1], sys.argv[2], sys.argv[3]
    BUILD = build
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))  # a stopped run still closes its display
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, DISPLAY=DISPLAY)
    procs = [subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", f"{SCREEN}x24"], stderr=subprocess.DEVNULL)]
    time.sleep(0.7)
    if procs[0].poll() is not None:
        raise SystemExit(f"Xvfb could not start on {DISPLAY}")
    procs.append(subprocess.Popen(["openbox"], env=env, stderr=subprocess.DEVNULL, stdout=subprocess.DEVNULL))
    time.sleep(0.5)
    program = [f"{build}/porukami"]
    if SCALE != 1:
        program = ["env", f"QT_SCALE_FACTOR={os.environ['XPLAY_SCALE']}"] + program
    procs.append(subprocess.Popen(program, env=env, stderr=subprocess.DEVNULL))
    # The menu, once it is mapped and has painted; on a busy machine that can take a while.
    deadline = time.time() + 20
    while subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^ポルカミ$"], env=env,
                         capture_output=True).returncode != 0:
        if time.time() > deadline:
            raise SystemExit("the menu did not show within 20 s")
        time.sleep(0.1)
    time.sleep(1.0)
    try:
        if scenario == "menu":
            X, Y, W, H = window()
            run("import", "-window", "root", "-crop", f"{W + 2}x{H + 22}+{X - 1}+{Y - 21}", "+repage", f"{out}/menu.png")
            shot(f"{out}/menu-screen.png")
        else:
            {"click": play_click, "fish": play_fish, "crane": play_crane, "flags": play_flags,
             "unlock": play_unlock}[scenario](out)
    finally:
        # Politely, so that Xvfb takes its lock file with it and the display is free for the next game.
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()


if __name__ == "__main__":
    main()

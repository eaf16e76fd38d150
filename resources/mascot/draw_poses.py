#!/usr/bin/env python3
"""Draws the mascot's pose pictures (pixel art) into this folder.

Each picture is drawn on a grid of 4 x 4 pixel cells, centred at the bottom of
a canvas of the pose's pixel size. The body, the arms and the antenna light use
saturated greens (hue 150 to 160 degrees, value above 0.3), the colours that
the sprite recolouring turns red or gray with the status dot; everything else
(outline, eyes, props) stays outside that range.

Run:  python3 resources/mascot/draw_poses.py [--sheet sheet.png]
Only the standard library is used.
"""

import math
import os
import struct
import sys
import zlib

CELL = 4

# name, width, height (pixels) of every pose picture
POSES = [
    ("normal", 149, 145), ("piscando", 152, 145), ("feliz", 167, 145), ("surpreso", 155, 145),
    ("pensando", 157, 145), ("ideia", 176, 145), ("celebrando", 170, 145), ("acenando", 175, 145),
    ("laptop", 192, 143), ("documento", 176, 143), ("checklist", 166, 143), ("apontando", 176, 143),
    ("correndo", 205, 143), ("dormindo", 166, 143), ("lupa", 177, 143), ("coracao", 157, 143),
    ("giro34", 181, 177),
]
# Other names under which windows of the application ask for the same art.
ALIASES = {"PoboComLupa": "lupa", "PoboComIdeia": "ideia"}

CLEAR = None
INK = (0x12, 0x14, 0x1C, 255)
BODY = (0x2F, 0xD7, 0x8B, 255)
LIGHT = (0x7D, 0xF2, 0xBE, 255)
SHADE = (0x1A, 0xA0, 0x6A, 255)
DEEP = (0x13, 0x7A, 0x55, 255)
WHITE = (0xF6, 0xF4, 0xEF, 255)
CHEEK = (0xFF, 0x8F, 0xA3, 255)
TONGUE = (0xE8, 0x5A, 0x71, 255)
GRAY = (0x9A, 0xA0, 0xAE, 255)
DARKGRAY = (0x5B, 0x61, 0x70, 255)
PAPER = (0xFD, 0xFC, 0xF8, 255)
LINE = (0xB9, 0xBD, 0xC8, 255)
WOOD = (0x9A, 0x64, 0x3C, 255)
GLASS = (0xA8, 0xD8, 0xFF, 255)
GLASSHI = (0xE4, 0xF3, 0xFF, 255)
BULB = (0xFF, 0xD8, 0x4D, 255)
BULBHI = (0xFF, 0xF2, 0xB8, 255)
HEART = (0xFF, 0x4D, 0x6A, 255)
HEARTHI = (0xFF, 0xA3, 0xB3, 255)
SKY = (0x6C, 0x8C, 0xFF, 255)
ORANGE = (0xFF, 0x9F, 0x43, 255)
PURPLE = (0xB5, 0x7C, 0xFF, 255)
MOTION = (0xC3, 0xC7, 0xD2, 255)


class Grid:
    def __init__(self, cols, rows):
        self.cols, self.rows = cols, rows
        self.cells = [[CLEAR] * cols for _ in range(rows)]

    def put(self, x, y, colour):
        x, y = int(math.floor(x)), int(math.floor(y))
        if 0 <= x < self.cols and 0 <= y < self.rows:
            self.cells[y][x] = colour

    def get(self, x, y):
        if 0 <= x < self.cols and 0 <= y < self.rows:
            return self.cells[y][x]
        return CLEAR

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(int(y0), int(y1) + 1):
            for x in range(int(x0), int(x1) + 1):
                self.put(x, y, colour)

    def ellipse(self, cx, cy, rx, ry, colour, outline=0):
        rx, ry = rx + outline, ry + outline
        for y in range(int(math.floor(cy - ry)) - 1, int(math.ceil(cy + ry)) + 2):
            for x in range(int(math.floor(cx - rx)) - 1, int(math.ceil(cx + rx)) + 2):
                dx = (x + 0.5 - cx) / rx
                dy = (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(x, y, colour)

    def blob(self, cx, cy, rx, ry, colour, outline=0):
        """A soft rounded box (superellipse), the mascot's body shape."""
        rx, ry = rx + outline, ry + outline
        for y in range(int(math.floor(cy - ry)) - 1, int(math.ceil(cy + ry)) + 2):
            for x in range(int(math.floor(cx - rx)) - 1, int(math.ceil(cx + rx)) + 2):
                dx = abs(x + 0.5 - cx) / rx
                dy = abs(y + 0.5 - cy) / ry
                if dx ** 2.6 + dy ** 2.6 <= 1.0:
                    self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1.0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 3) + 1
        r = width / 2.0
        for i in range(steps + 1):
            t = i / steps
            px, py = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for y in range(int(math.floor(py - r)) - 1, int(math.ceil(py + r)) + 2):
                for x in range(int(math.floor(px - r)) - 1, int(math.ceil(px + r)) + 2):
                    if (x + 0.5 - px) ** 2 + (y + 0.5 - py) ** 2 <= r * r:
                        self.put(x, y, colour)

    def limb(self, x0, y0, x1, y1, width=2.6, colour=BODY):
        """An arm or leg: an outlined stroke ending in a round hand."""
        self.line(x0, y0, x1, y1, INK, width + 2)
        self.ellipse(x1, y1, width / 2 + 0.6, width / 2 + 0.6, INK, outline=1)
        self.line(x0, y0, x1, y1, colour, width)
        self.ellipse(x1, y1, width / 2 + 0.6, width / 2 + 0.6, colour)

    def pixels(self, spec, ox, oy, colours):
        """Small hand-placed sprites: rows of characters keyed into `colours`."""
        for dy, row in enumerate(spec):
            for dx, ch in enumerate(row):
                if ch in colours:
                    self.put(ox + dx, oy + dy, colours[ch])


class Pobo:
    """The mascot on a grid: a rounded green body with a face, feet and an antenna light."""

    def __init__(self, grid, cx, bottom, lean=0.0):
        self.g = grid
        self.cx = cx
        self.bottom = bottom
        self.rx, self.ry = 9.0, 8.2
        self.cy = bottom - 2.2 - self.ry
        self.lean = lean

    def feet(self, spread=4.0, lift=(0, 0)):
        g = self.g
        for side, up in ((-1, lift[0]), (1, lift[1])):
            fx = self.cx + side * spread
            fy = self.bottom - 1.4 - up
            g.ellipse(fx, fy, 2.6, 1.5, INK, outline=1)
            g.ellipse(fx, fy, 2.6, 1.5, DEEP)

    def body(self):
        g, cx, cy = self.g, self.cx, self.cy
        g.blob(cx, cy, self.rx, self.ry, INK, outline=1)
        g.blob(cx, cy, self.rx, self.ry, BODY)
        # shade along the lower right, light along the upper left
        for y in range(g.rows):
            for x in range(g.cols):
                if g.get(x, y) != BODY:
                    continue
                dx = (x + 0.5 - cx) / self.rx
                dy = (y + 0.5 - cy) / self.ry
                if dx * 0.55 + dy * 0.85 > 0.78:
                    g.put(x, y, SHADE)
                elif dx * -0.6 + dy * -0.8 > 0.72:
                    g.put(x, y, LIGHT)

    def antenna(self, tilt=0.0):
        g, cx = self.g, self.cx
        top = self.cy - self.ry
        tip = (cx + tilt * 3, top - 3.6)
        g.line(cx, top + 0.5, tip[0], tip[1] + 1, INK, 1.2)
        g.ellipse(tip[0], tip[1], 1.5, 1.5, INK, outline=1)
        g.ellipse(tip[0], tip[1], 1.5, 1.5, LIGHT)

    def eyes(self, kind="open", look=(0, 0), shift=0.0, gap=3.6):
        g = self.g
        ey = self.cy - 1.5
        for side in (-1, 1):
            ex = self.cx + shift + side * gap
            if kind == "open":
                g.rect(ex - 1, ey - 1.5, ex + 1, ey + 1.5, WHITE)
                px = ex + (0 if look[0] == 0 else (1 if look[0] > 0 else -1)) * 0.6
                py = ey + look[1] * 0.8
                g.rect(px - 0.5, py - 0.5, px + 0.5, py + 0.9, INK)
                g.put(ex - 1, ey - 1.5, INK)  # soften the corner
            elif kind == "wide":
                g.rect(ex - 1.5, ey - 2, ex + 1.5, ey + 2, WHITE)
                g.rect(ex - 0.5, ey - 0.5, ex + 0.5, ey + 0.5, INK)
            elif kind == "closed":
                g.rect(ex - 1.5, ey + 0.5, ex + 1.5, ey + 0.5, INK)
            elif kind == "happy":
                g.put(ex - 1.5, ey + 0.5, INK)
                g.rect(ex - 0.5, ey - 0.5, ex + 0.5, ey - 0.5, INK)
                g.put(ex + 1.5, ey + 0.5, INK)
            elif kind == "sleep":
                g.put(ex - 1.5, ey, INK)
                g.rect(ex - 0.5, ey + 0.5, ex + 0.5, ey + 0.5, INK)
                g.put(ex + 1.5, ey, INK)

    def cheeks(self, shift=0.0):
        for side in (-1, 1):
            x = self.cx + shift + side * 6.2
            self.g.rect(x - 0.5, self.cy + 1.5, x + 0.5, self.cy + 1.5, CHEEK)

    def mouth(self, kind="smile", shift=0.0):
        g = self.g
        mx, my = self.cx + shift, self.cy + 2.6
        if kind == "smile":
            g.put(mx - 1.5, my - 0.5, INK)
            g.rect(mx - 0.5, my + 0.5, mx + 0.5, my + 0.5, INK)
            g.put(mx + 1.5, my - 0.5, INK)
        elif kind == "grin":
            g.rect(mx - 2, my - 0.5, mx + 2, my - 0.5, INK)
            g.rect(mx - 1.5, my + 0.5, mx + 1.5, my + 1.5, INK)
            g.rect(mx - 0.5, my + 1.5, mx + 0.5, my + 1.5, TONGUE)
        elif kind == "o":
            g.rect(mx - 1, my - 0.5, mx + 1, my + 1.5, INK)
            g.rect(mx - 0.0, my + 0.5, mx + 0.0, my + 0.5, TONGUE)
        elif kind == "flat":
            g.rect(mx - 1, my, mx + 1, my, INK)
        elif kind == "small":
            g.rect(mx - 0.5, my + 0.5, mx + 0.5, my + 0.5, INK)

    def shoulder(self, side):
        return (self.cx + side * (self.rx - 1.2), self.cy + 1.5)

    def arm_to(self, side, hx, hy):
        sx, sy = self.shoulder(side)
        self.g.limb(sx, sy, hx, hy)

    def arm_rest(self, side):
        sx, sy = self.shoulder(side)
        self.g.limb(sx, sy, sx + side * 2.2, sy + 4.2)


def sparkle(g, x, y, colour):
    g.put(x, y, colour)
    g.put(x - 1, y, colour)
    g.put(x + 1, y, colour)
    g.put(x, y - 1, colour)
    g.put(x, y + 1, colour)


def draw(name, cols, rows):
    g = Grid(cols, rows)
    cx = cols / 2.0
    bottom = rows - 1
    p = Pobo(g, cx, bottom)

    def standard(eyes="open", look=(0, 0), mouth="smile", arms=("rest", "rest")):
        p.antenna()
        p.feet()
        for side, arm in ((-1, arms[0]), (1, arms[1])):
            if arm == "rest":
                p.arm_rest(side)
        p.body()
        p.eyes(eyes, look)
        p.cheeks()
        p.mouth(mouth)

    if name == "normal":
        standard()
    elif name == "piscando":
        standard(eyes="closed")
    elif name == "feliz":
        p.antenna()
        p.feet()
        p.arm_to(-1, cx - 13, p.cy - 4)
        p.arm_to(1, cx + 13, p.cy - 4)
        p.body()
        p.eyes("happy")
        p.cheeks()
        p.mouth("grin")
        sparkle(g, cx - 15, p.cy - 10, BULB)
        sparkle(g, cx + 16, p.cy - 11, BULB)
    elif name == "surpreso":
        p.antenna(tilt=0.3)
        p.feet()
        p.arm_to(-1, cx - 13, p.cy - 1)
        p.arm_to(1, cx + 13, p.cy - 1)
        p.body()
        p.eyes("wide")
        p.mouth("o")
        g.rect(cx + 12, p.cy - 16, cx + 12, p.cy - 13, INK)
        g.put(cx + 12, p.cy - 11, INK)
    elif name == "pensando":
        p.antenna(tilt=-0.3)
        p.feet()
        p.arm_rest(-1)
        p.body()
        p.arm_to(1, cx + 3.5, p.cy + 4.5)
        p.eyes("open", look=(1, -1))
        p.cheeks()
        p.mouth("flat")
        bubbles = [(10, -10, [".X.", "XWX", ".X."]),
                   (12, -15, [".XX.", "XWWX", "XWWX", ".XX."]),
                   (15, -21, [".XXX.", "XWWWX", "XWWWX", "XWWWX", ".XXX."])]
        for dx, dy, spec in bubbles:
            g.pixels(spec, cx + dx, p.cy + dy, {"X": INK, "W": WHITE})
    elif name == "ideia":
        p.antenna()
        p.feet()
        p.arm_rest(-1)
        p.arm_to(1, cx + 12.5, p.cy - 7)
        p.body()
        p.eyes("open", look=(1, -1))
        p.cheeks()
        p.mouth("grin")
        bx, by = cx + 16.5, p.cy - 16
        g.ellipse(bx, by, 3.2, 3.4, INK, outline=1)
        g.ellipse(bx, by, 3.2, 3.4, BULB)
        g.rect(bx - 1, by - 2, bx - 1, by - 1, BULBHI)
        g.rect(bx - 1.5, by + 3.5, bx + 1.5, by + 5, DARKGRAY)
        g.rect(bx - 1.5, by + 5.2, bx + 1.5, by + 5.2, INK)
        for ang in (-150, -110, -70, -30, 10):
            a = math.radians(ang)
            g.line(bx + math.cos(a) * 5, by + math.sin(a) * 5, bx + math.cos(a) * 6.5, by + math.sin(a) * 6.5, BULB, 1)
    elif name == "celebrando":
        p.antenna(tilt=0.2)
        p.feet(lift=(1, 0))
        p.arm_to(-1, cx - 12, p.cy - 11)
        p.arm_to(1, cx + 12, p.cy - 11)
        p.body()
        p.eyes("happy")
        p.cheeks()
        p.mouth("grin")
        confetti = [(-17, -14, SKY), (-14, -19, BULB), (-8, -21, HEART), (6, -22, PURPLE), (15, -19, ORANGE),
                    (18, -13, SKY), (-19, -7, ORANGE), (19, -6, HEART), (-4, -25, ORANGE), (11, -26, BULB)]
        for dx, dy, c in confetti:
            g.rect(cx + dx, p.cy + dy, cx + dx + 1, p.cy + dy, c)
    elif name == "acenando":
        p.antenna(tilt=0.2)
        p.feet()
        p.arm_rest(-1)
        p.arm_to(1, cx + 13, p.cy - 9)
        p.body()
        p.eyes("open")
        p.cheeks()
        p.mouth("grin")
        for r in (5.0, 7.0):
            for ang in range(-100, -10, 6):
                a = math.radians(ang)
                g.put(cx + 13 + math.cos(a) * r, p.cy - 9 + math.sin(a) * r, MOTION)
    elif name == "laptop":
        p.antenna()
        p.feet()
        p.body()
        p.eyes("open", look=(0, 1))
        p.cheeks()
        p.mouth("smile")
        # the laptop seen from behind: lid and base in front of the body
        lx0, lx1 = cx - 12, cx + 12
        ly0, ly1 = p.cy + 2, bottom - 2
        g.rect(lx0 - 1, ly0 - 1, lx1 + 1, ly1 + 1, INK)
        g.rect(lx0, ly0, lx1, ly1, GRAY)
        g.rect(lx0, ly0, lx1, ly0, (0xC9, 0xCD, 0xD6, 255))
        g.ellipse(cx, (ly0 + ly1) / 2, 1.5, 1.5, WHITE)
        g.rect(lx0 - 4, ly1 + 1, lx1 + 4, ly1 + 1, INK)
        g.rect(lx0 - 3, ly1 + 1, lx1 + 3, ly1 + 1, DARKGRAY)
        for side in (-1, 1):
            g.limb(cx + side * 8, p.cy + 1.5, cx + side * 13.5, ly0 + 2)
    elif name == "documento":
        p.antenna()
        p.feet()
        p.arm_rest(-1)
        p.body()
        p.eyes("open", look=(1, 1))
        p.cheeks()
        p.mouth("smile")
        x0, y0, x1, y1 = cx + 7, p.cy - 6, cx + 19, p.cy + 9
        g.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, INK)
        g.rect(x0, y0, x1, y1, PAPER)
        g.rect(x1 - 2, y0, x1, y0 + 2, LINE)
        for i, length in enumerate((8, 9, 6, 9, 7)):
            g.rect(x0 + 2, y0 + 3 + i * 2.5, x0 + 1 + length, y0 + 3 + i * 2.5, LINE if i else DARKGRAY)
        p.arm_to(1, x0 + 0.5, p.cy + 3)
    elif name == "checklist":
        p.antenna()
        p.feet()
        p.arm_rest(1)
        p.body()
        p.eyes("open", look=(-1, 1))
        p.cheeks()
        p.mouth("smile")
        x0, y0, x1, y1 = cx - 19, p.cy - 6, cx - 7, p.cy + 9
        g.rect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, INK)
        g.rect(x0, y0, x1, y1, WOOD)
        g.rect(x0 + 1, y0 + 2, x1 - 1, y1 - 1, PAPER)
        g.rect(x0 + 4, y0 - 1, x1 - 4, y0 + 1, DARKGRAY)
        for i in range(3):
            ry = y0 + 5 + i * 3.5
            g.put(x0 + 2, ry, INK)
            g.put(x0 + 3, ry + 1, INK)
            g.put(x0 + 4, ry, INK)
            g.put(x0 + 5, ry - 1, INK)
            g.rect(x0 + 7, ry, x1 - 2, ry, LINE)
        p.arm_to(-1, x1 - 0.5, p.cy + 3)
    elif name == "apontando":
        p.antenna(tilt=0.3)
        p.feet()
        p.arm_rest(-1)
        p.arm_to(1, cx + 18, p.cy + 0.5)
        g.line(cx + 19, p.cy + 0.5, cx + 21, p.cy + 0.5, INK, 2.2)
        g.line(cx + 19, p.cy + 0.5, cx + 20.5, p.cy + 0.5, BODY, 1)
        p.body()
        p.eyes("open", look=(1, 0))
        p.cheeks()
        p.mouth("smile")
    elif name == "correndo":
        runner = Pobo(g, cx + 2, bottom - 1.5)
        # legs in stride
        g.limb(runner.cx - 3, runner.bottom - 4, runner.cx - 9, runner.bottom - 1, 2.4, DEEP)
        g.limb(runner.cx + 3, runner.bottom - 4, runner.cx + 8, runner.bottom + 0.5, 2.4, DEEP)
        runner.arm_to(-1, runner.cx - 13, runner.cy + 4)
        runner.antenna(tilt=-0.8)
        runner.body()
        runner.arm_to(1, runner.cx + 12, runner.cy - 3)
        runner.eyes("open", look=(1, 0), shift=2.2, gap=3.2)
        runner.mouth("grin", shift=3)
        for i, y in enumerate((-6, -2, 2)):
            g.rect(runner.cx - 22 + i * 2, runner.cy + y, runner.cx - 15 + i, runner.cy + y, MOTION)
    elif name == "dormindo":
        p.ry = 7.6
        p.cy = bottom - 2.2 - p.ry
        p.antenna(tilt=-0.9)
        p.feet(spread=4.4)
        p.arm_rest(-1)
        p.arm_rest(1)
        p.body()
        p.eyes("sleep")
        p.cheeks()
        p.mouth("small")
        z = ["XXXX", "..X.", ".X..", "XXXX"]
        g.pixels(z, cx + 10, p.cy - 12, {"X": SKY})
        zz = ["XXXXX", "...X.", "..X..", ".X...", "XXXXX"]
        g.pixels(zz, cx + 14, p.cy - 19, {"X": SKY})
    elif name == "lupa":
        p.antenna()
        p.feet()
        p.arm_rest(-1)
        p.body()
        p.eyes("open", look=(1, -1))
        p.cheeks()
        p.mouth("o")
        lx, ly = cx + 14.5, p.cy - 6.5
        g.line(lx - 3.2, ly + 3.2, lx - 8, ly + 8.5, INK, 3.4)
        g.line(lx - 3.2, ly + 3.2, lx - 8, ly + 8.5, WOOD, 1.6)
        p.arm_to(1, lx - 7.5, ly + 8.5)
        g.ellipse(lx, ly, 4.6, 4.6, INK)
        g.ellipse(lx, ly, 3.4, 3.4, GLASS)
        g.rect(lx - 2, ly - 2, lx - 1, ly - 2, GLASSHI)
        g.put(lx - 2, ly - 1, GLASSHI)
    elif name == "coracao":
        p.antenna()
        p.feet()
        p.body()
        p.eyes("happy")
        p.cheeks()
        p.mouth("smile")
        hx, hy = cx, p.cy + 6
        heart = ["..XX...XX..", ".XXXX.XXXX.", "XXXXXXXXXXX", "XXXXXXXXXXX", ".XXXXXXXXX.",
                 "..XXXXXXX..", "...XXXXX...", "....XXX....", ".....X....."]
        outline = Grid(cols, rows)
        outline.pixels(heart, hx - 5, hy - 4, {"X": HEART})
        for y in range(rows):
            for x in range(cols):
                if outline.get(x, y) is not None:
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                        g.put(x + dx, y + dy, INK)
        g.pixels(heart, hx - 5, hy - 4, {"X": HEART})
        g.rect(hx - 3, hy - 3, hx - 2, hy - 3, HEARTHI)
        g.put(hx - 4, hy - 2, HEARTHI)
        for side in (-1, 1):
            g.limb(cx + side * 7.8, p.cy + 1.5, hx + side * 5.2, hy + 0.5)
    elif name == "giro34":
        p.rx, p.ry = 9.6, 8.8
        p.cy = bottom - 2.2 - p.ry
        p.antenna(tilt=-0.5)
        p.feet(spread=3.6)
        p.arm_rest(1)
        p.body()
        p.eyes("open", look=(-1, 0), shift=-2.6, gap=3.0)
        g.rect(cx - 9.2, p.cy + 1.5, cx - 8.6, p.cy + 1.5, CHEEK)
        g.rect(cx + 2.8, p.cy + 1.5, cx + 3.4, p.cy + 1.5, CHEEK)
        p.mouth("smile", shift=-2.6)
        sx, sy = p.shoulder(-1)
        g.limb(sx + 0.6, sy, sx - 1.2, sy + 4.5)
    else:
        raise SystemExit("unknown pose " + name)
    return g


def render(grid, width, height):
    """RGBA rows of the picture: the grid at 4 x 4 pixels per cell, centred at the bottom."""
    ox = (width - grid.cols * CELL) // 2
    oy = height - grid.rows * CELL
    rows = []
    for py in range(height):
        row = bytearray(width * 4)
        gy = (py - oy) // CELL
        for px in range(width):
            gx = (px - ox) // CELL
            colour = grid.get(gx, gy) if px >= ox and py >= oy else None
            if colour:
                row[px * 4:px * 4 + 4] = bytes(colour)
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def asset_name(pose):
    return "Pobo" + pose[0].upper() + pose[1:]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    pictures = {}
    for name, width, height in POSES:
        rows = render(draw(name, width // CELL, height // CELL), width, height)
        pictures[name] = (width, height, rows)
        write_png(os.path.join(here, asset_name(name) + ".png"), width, height, rows)
    for alias, pose in ALIASES.items():
        width, height, rows = pictures[pose]
        write_png(os.path.join(here, alias + ".png"), width, height, rows)
    if len(sys.argv) == 3 and sys.argv[1] == "--sheet":
        # A contact sheet of every pose at twice the size on a checked ground, to look at.
        cols, cell_w, cell_h = 6, 2 * 210, 2 * 185
        count = len(POSES)
        sheet_w, sheet_h = cols * cell_w, ((count + cols - 1) // cols) * cell_h
        sheet = [bytearray(sheet_w * 4) for _ in range(sheet_h)]
        for y in range(sheet_h):
            for x in range(sheet_w):
                shade = 235 if ((x // 16) + (y // 16)) % 2 else 250
                sheet[y][x * 4:x * 4 + 4] = bytes((shade, shade, shade, 255))
        for index, (name, width, height) in enumerate(POSES):
            _, _, rows = pictures[name]
            bx, by = (index % cols) * cell_w + 10, (index // cols) * cell_h + 10
            for y in range(height * 2):
                src = rows[y // 2]
                for x in range(width * 2):
                    pixel = src[(x // 2) * 4:(x // 2) * 4 + 4]
                    if pixel[3]:
                        sheet[by + y][(bx + x) * 4:(bx + x) * 4 + 4] = pixel
        write_png(sys.argv[2], sheet_w, sheet_h, [bytes(row) for row in sheet])


if __name__ == "__main__":
    main()

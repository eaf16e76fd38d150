#!/usr/bin/env python3
"""Draws the welcome window's pictures: the mascot's poses, the wordmark and the
lock-up, as pixel art on a 5-unit grid, written as SVG files beside this script.

Run it again after changing a pose; the SVG files are what the build compiles in.
The colour INK is replaced at run time by the label colour of the appearance
(the wordmark's letters); everything else keeps its colour in light and dark.
"""
import math
import os

CELL = 5
INK = "#010203"          # replaced by the label colour when drawn
OUTLINE = "#12141C"
CREAM = "#F6F4EF"
SHADE = "#DAD5CA"
SCREEN = "#1C1F2B"
GREEN = "#2FD78B"
GRAY = "#9397A6"
YELLOW = "#FFC83D"
RED = "#F2545B"
PAPER = "#FFFFFF"
METAL = "#A8ACBA"
BLUE = "#5AA9F0"
PINK = "#F7A8C4"


class Canvas:
    def __init__(self, width, height):
        self.cols = width // CELL
        self.rows = height // CELL
        self.width = width
        self.height = height
        self.cells = {}

    def paint(self, inside, colour):
        for y in range(self.rows):
            for x in range(self.cols):
                if inside(x + 0.5, y + 0.5):
                    self.cells[(x, y)] = colour

    def outlined(self, inside, colour, outline=OUTLINE):
        """Fills the shape and rings it with one cell of outline."""
        mask = {(x, y) for y in range(self.rows) for x in range(self.cols) if inside(x + 0.5, y + 0.5)}
        ring = set()
        for (x, y) in mask:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    n = (x + dx, y + dy)
                    if n not in mask and 0 <= n[0] < self.cols and 0 <= n[1] < self.rows:
                        ring.add(n)
        for cell in ring:
            self.cells[cell] = outline
        for cell in mask:
            self.cells[cell] = colour

    def pixels(self, points, colour):
        for (x, y) in points:
            if 0 <= x < self.cols and 0 <= y < self.rows:
                self.cells[(x, y)] = colour

    def svg(self):
        runs = []
        for y in range(self.rows):
            x = 0
            while x < self.cols:
                colour = self.cells.get((x, y))
                if colour is None:
                    x += 1
                    continue
                start = x
                while x < self.cols and self.cells.get((x, y)) == colour:
                    x += 1
                runs.append((start, y, x - start, colour))
        by_colour = {}
        for (x, y, w, colour) in runs:
            by_colour.setdefault(colour, []).append(f"M{x * CELL} {y * CELL}h{w * CELL}v{CELL}h-{w * CELL}z")
        body = "\n".join(f'  <path fill="{c}" d="{"".join(p)}"/>' for c, p in by_colour.items())
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}" shape-rendering="crispEdges">\n{body}\n</svg>\n')


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        qx = max(x0 + r - x, 0, x - (x1 - r))
        qy = max(y0 + r - y, 0, y - (y1 - r))
        return qx * qx + qy * qy <= r * r
    return inside


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        vx, vy = bx - ax, by - ay
        length = vx * vx + vy * vy
        t = 0 if length == 0 else max(0, min(1, ((x - ax) * vx + (y - ay) * vy) / length))
        px, py = ax + t * vx, ay + t * vy
        return math.hypot(x - px, y - py) <= width / 2
    return inside


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner < (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def pobo(canvas, cx, pose, dot=GREEN):
    """The mascot: a small camera-headed figure with an antenna and a screen face."""
    top = 6
    turned = pose == "giro34"
    # Antenna with the status dot.
    canvas.paint(segment(cx, 3.5, cx, top + 0.5, 1.0), OUTLINE)
    canvas.outlined(rrect(cx - 1, 1, cx + 1, 3, 0), dot)
    # Body, with a shaded side.
    body = rrect(cx - 9, top, cx + 9, 22, 5)
    canvas.outlined(body, CREAM)
    canvas.paint(lambda x, y: body(x, y) and x > cx + 6.2 and top + 1 < y < 21, SHADE)
    # Feet.
    if pose == "correndo":
        canvas.outlined(rrect(cx - 8, 22, cx - 4, 24.5, 1), SCREEN)
        canvas.outlined(rrect(cx + 3, 21.5, cx + 7.5, 23.5, 1), SCREEN)
    else:
        canvas.outlined(rrect(cx - 6, 22, cx - 2.5, 24.5, 1), SCREEN)
        canvas.outlined(rrect(cx + 2.5, 22, cx + 6, 24.5, 1), SCREEN)
    # Face screen.
    fx = cx + (2 if turned else 0)
    canvas.paint(rrect(fx - 6, 9, fx + 6, 16.5, 2.2), SCREEN)
    eyes(canvas, fx, pose)
    # Lens on the side of a turned head.
    if turned:
        canvas.outlined(ellipse(cx - 6.5, 19, 1.2, 1.2), GREEN)


def eyes(canvas, fx, pose):
    left, right, y = fx - 3, fx + 2, 12
    if pose in ("piscando", "dormindo"):
        canvas.pixels([(left - 1, y + 1), (left, y + 1), (right, y + 1), (right + 1, y + 1)], GREEN)
    elif pose in ("feliz", "celebrando", "coracao"):
        for ex in (left, right):
            canvas.pixels([(ex - 1, y + 1), (ex, y), (ex + 1, y + 1)], GREEN)
        canvas.pixels([(fx - 2, y + 3), (fx - 1, y + 4), (fx, y + 4), (fx + 1, y + 3)], GREEN)
    elif pose == "surpreso":
        for ex in (left, right):
            canvas.pixels([(ex, y - 1), (ex + 1, y - 1), (ex, y), (ex + 1, y), (ex, y + 1), (ex + 1, y + 1)], GREEN)
        canvas.pixels([(fx, y + 3)], GREEN)
    elif pose == "pensando":
        canvas.pixels([(left + 1, y - 1), (left + 1, y), (right + 1, y - 1), (right + 1, y)], GREEN)
    else:
        canvas.pixels([(left, y), (left, y + 1), (right, y), (right, y + 1)], GREEN)
        if pose in ("acenando", "apontando", "ideia", "giro34", "laptop", "checklist", "documento", "lupa"):
            canvas.pixels([(fx - 1, y + 3), (fx, y + 3)], GREEN)


def arm(canvas, ax, ay, bx, by):
    canvas.outlined(segment(ax, ay, bx, by, 2.0), CREAM)


def arms_down(canvas, cx, left=True, right=True):
    if left:
        arm(canvas, cx - 10, 15, cx - 11, 19)
    if right:
        arm(canvas, cx + 10, 15, cx + 11, 19)


def sparkle(canvas, x, y, colour):
    canvas.pixels([(x, y - 1), (x - 1, y), (x, y), (x + 1, y), (x, y + 1)], colour)


def draw_pose(pose, width, height):
    canvas = Canvas(width, height)
    cols = canvas.cols
    cx = cols // 2
    if pose in ("normal", "piscando", "feliz", "surpreso", "giro34"):
        pobo(canvas, cx, pose, GRAY if pose == "surpreso" else GREEN)
        arms_down(canvas, cx)
        if pose == "surpreso":
            canvas.pixels([(cx + 12, 3), (cx + 12, 4), (cx + 12, 5), (cx + 12, 7)], OUTLINE)
    elif pose == "pensando":
        cx -= 3
        pobo(canvas, cx, pose)
        arms_down(canvas, cx, right=False)
        arm(canvas, cx + 10, 17, cx + 6, 18.5)
        for (x, y, r) in ((cx + 12, 6, 0.8), (cx + 14.5, 3.5, 1.1)):
            canvas.outlined(ellipse(x, y, r, r), PAPER)
        canvas.outlined(ellipse(cx + 18.5, 2.4, 2.6, 1.6), PAPER)
    elif pose in ("ideia", "ComIdeia"):
        cx -= 3
        pobo(canvas, cx, "ideia")
        arms_down(canvas, cx, right=False)
        arm(canvas, cx + 10, 15, cx + 13, 10)
        canvas.outlined(ellipse(cx + 15, 4.2, 2.6, 2.6), YELLOW)
        canvas.outlined(rrect(cx + 14, 7, cx + 16, 8.6, 0.2), METAL)
        for (x, y) in ((cx + 19, 2), (cx + 11, 2), (cx + 19, 6)):
            canvas.pixels([(x, y)], YELLOW)
    elif pose == "celebrando":
        pobo(canvas, cx, pose)
        arm(canvas, cx - 10, 14, cx - 13, 8)
        arm(canvas, cx + 10, 14, cx + 13, 8)
        for (x, y, c) in ((cx - 15, 3, YELLOW), (cx + 15, 2, RED), (cx - 11, 1, BLUE), (cx + 10, 4, GREEN),
                          (cx - 16, 10, PINK), (cx + 16, 11, YELLOW), (cx + 6, 1, PINK), (cx - 6, 2, RED)):
            canvas.pixels([(x, y), (x + 1, y)], c)
    elif pose == "acenando":
        pobo(canvas, cx, pose)
        arms_down(canvas, cx, right=False)
        arm(canvas, cx + 10, 15, cx + 13, 8)
        canvas.outlined(ellipse(cx + 13.5, 7, 1.6, 1.6), CREAM)
        canvas.pixels([(cx + 16, 4), (cx + 17, 5), (cx + 16, 9), (cx + 17, 8)], OUTLINE)
    elif pose == "laptop":
        pobo(canvas, cx, pose)
        arm(canvas, cx - 10, 15, cx - 7, 19)
        arm(canvas, cx + 10, 15, cx + 7, 19)
        canvas.outlined(rrect(cx - 9, 17, cx + 9, 22.5, 0.6), METAL)
        canvas.paint(rrect(cx - 8, 18, cx + 8, 21.5, 0.3), SCREEN)
        canvas.pixels([(cx - 1, 19), (cx, 19), (cx + 1, 19)], GREEN)
        canvas.outlined(rrect(cx - 12, 23, cx + 12, 24.2, 0.4), METAL)
    elif pose == "documento":
        cx -= 2
        pobo(canvas, cx, pose)
        arms_down(canvas, cx, right=False)
        canvas.outlined(rrect(cx + 10, 10, cx + 17, 20, 0.4), PAPER)
        for y in (12, 14, 16, 18):
            canvas.pixels([(cx + 11 + i, y) for i in range(5 if y != 18 else 3)], METAL)
        arm(canvas, cx + 9, 16, cx + 11, 16)
    elif pose == "checklist":
        cx -= 2
        pobo(canvas, cx, pose)
        arms_down(canvas, cx, right=False)
        canvas.outlined(rrect(cx + 10, 9, cx + 17, 21, 0.6), SHADE)
        canvas.paint(rrect(cx + 11, 10, cx + 16, 20, 0.2), PAPER)
        canvas.pixels([(cx + 12, 9), (cx + 13, 9), (cx + 14, 9)], OUTLINE)
        for y in (12, 15, 18):
            canvas.pixels([(cx + 11, y), (cx + 12, y + 1), (cx + 13, y)], GREEN)
            canvas.pixels([(cx + 14, y + 1), (cx + 15, y + 1)], METAL)
        arm(canvas, cx + 9, 17, cx + 11, 17)
    elif pose == "apontando":
        cx -= 3
        pobo(canvas, cx, pose)
        arms_down(canvas, cx, right=False)
        arm(canvas, cx + 10, 15, cx + 16, 13)
        canvas.outlined(ellipse(cx + 17, 12.8, 1.1, 1.1), CREAM)
    elif pose == "correndo":
        cx += 2
        pobo(canvas, cx, pose)
        arm(canvas, cx - 10, 15, cx - 13, 12)
        arm(canvas, cx + 10, 15, cx + 12, 19)
        for (y, w) in ((9, 4), (13, 6), (17, 3)):
            canvas.pixels([(cx - 16 - i, y) for i in range(w)], GRAY)
    elif pose == "dormindo":
        pobo(canvas, cx, pose, GRAY)
        arms_down(canvas, cx)
        zs = [(0, 0), (1, 0), (2, 0), (1, 1), (0, 2), (1, 2), (2, 2)]
        canvas.pixels([(cx + 11 + x, 2 + y) for (x, y) in zs], OUTLINE)
        canvas.pixels([(cx + 15 + x, 0 + y) for (x, y) in zs], GRAY)
    elif pose in ("lupa", "ComLupa"):
        cx -= 3
        pobo(canvas, cx, "lupa")
        arms_down(canvas, cx, right=False)
        canvas.paint(segment(cx + 13, 16, cx + 16.5, 20, 1.6), OUTLINE)
        canvas.paint(ellipse(cx + 16.5, 10.5, 3.6, 3.6), "#DDEFFF")
        canvas.paint(ring(cx + 16.5, 10.5, 4.6, 3.6), OUTLINE)
        canvas.pixels([(cx + 15, 9), (cx + 16, 8)], PAPER)
        arm(canvas, cx + 10, 16, cx + 13, 16)
    elif pose == "coracao":
        pobo(canvas, cx, pose)
        arm(canvas, cx - 10, 15, cx - 4, 18.5)
        arm(canvas, cx + 10, 15, cx + 4, 18.5)
        heart = union(ellipse(cx - 1.6, 17.6, 2.0, 2.0), ellipse(cx + 1.6, 17.6, 2.0, 2.0),
                      lambda x, y: y >= 17.6 and abs(x - cx) <= 3.6 - (y - 17.6) * 1.1)
        canvas.outlined(heart, RED)
    else:
        raise ValueError(pose)
    return canvas


# Lower-case pixel letters, 7 rows each (ascender rows 0-1, x-height rows 2-6).
GLYPHS = {
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "l": ["##.", ".#.", ".#.", ".#.", ".#.", ".#.", ".##"],
    "i": [".#.", "...", "##.", ".#.", ".#.", ".#.", ".##"],
    "m": ["....", "....", "####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": ["....", "....", "#.##", "##..", "#...", "#...", "#..."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
}


def word(canvas, text, x0, y0, colour):
    x = x0
    for letter in text:
        glyph = GLYPHS[letter]
        width = max(len(row) for row in glyph)
        for y, row in enumerate(glyph):
            canvas.pixels([(x + i, y0 + y) for i, c in enumerate(row) if c == "#"], colour)
        x += width + 1
    return x - 1


def wordmark():
    # 235 : 59 in 5-unit cells: 47 × 12 (the text is 42 cells wide, 7 high).
    canvas = Canvas(235, 60)
    word(canvas, "Glimmora", 2, 2, INK)
    return canvas


def lockup():
    # 13 : 3 in cells: 65 × 15.
    canvas = Canvas(325, 75)
    cx = 7
    canvas.paint(segment(cx, 1.8, cx, 4.5, 1.0), OUTLINE)
    canvas.outlined(ellipse(cx, 1.6, 1.0, 1.0), GREEN)
    canvas.outlined(rrect(cx - 5.5, 4, cx + 5.5, 13, 3.5), CREAM)
    canvas.paint(rrect(cx - 3.5, 6.5, cx + 3.5, 10.5, 1.2), SCREEN)
    canvas.pixels([(cx - 2, 8), (cx - 2, 9), (cx + 1, 8), (cx + 1, 9)], GREEN)
    word(canvas, "Glimmora", 17, 5, INK)
    return canvas


# Every pose of the mascot's catalogue (with the size of its artwork), and the
# two names the welcome window and the update window also use.
POSES = {
    "normal": (149, 145), "piscando": (152, 145), "feliz": (167, 145), "surpreso": (155, 145),
    "pensando": (157, 145), "ideia": (176, 145), "celebrando": (170, 145), "acenando": (175, 145),
    "laptop": (192, 143), "documento": (176, 143), "checklist": (166, 143), "apontando": (176, 143),
    "correndo": (205, 143), "dormindo": (166, 143), "lupa": (177, 143), "coracao": (157, 143),
    "giro34": (181, 177), "ComIdeia": (176, 145), "ComLupa": (177, 143),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for pose, (width, height) in POSES.items():
        name = "Pobo" + pose[0].upper() + pose[1:]
        with open(os.path.join(here, name + ".svg"), "w") as out:
            out.write(draw_pose(pose, width, height).svg())
    with open(os.path.join(here, "BrandWordmark.svg"), "w") as out:
        out.write(wordmark().svg())
    with open(os.path.join(here, "BrandLockup.svg"), "w") as out:
        out.write(lockup().svg())


if __name__ == "__main__":
    main()

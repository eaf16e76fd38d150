#!/usr/bin/env python3
"""Draws the product's wordmark and lock-up as pixel art on a 5-unit grid,
written as SVG files beside this script.

Run it again after changing a picture; the SVG files are what the build compiles in.
The colour INK is replaced at run time by the label colour of the appearance
(the wordmark's letters); everything else keeps its colour in light and dark.
"""
import os

CELL = 5
INK = "#010203"          # replaced by the label colour when drawn
OUTLINE = "#12141C"
CREAM = "#F6F4EF"
GREEN = "#2FD78B"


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




def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        qx = max(x0 + r - x, 0, x - (x1 - r))
        qy = max(y0 + r - y, 0, y - (y1 - r))
        return qx * qx + qy * qy <= r * r
    return inside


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
    # 13 : 3 in cells: 65 × 15. The mark is the application's icon: a dark
    # rounded square with four corner brackets round a green dot.
    canvas = Canvas(325, 75)
    canvas.paint(rrect(0, 0, 15, 15, 3), OUTLINE)
    brackets = [
        (3, 3), (4, 3), (5, 3), (3, 4), (3, 5),          # top left
        (9, 3), (10, 3), (11, 3), (11, 4), (11, 5),      # top right
        (11, 9), (11, 10), (11, 11), (10, 11), (9, 11),  # bottom right
        (5, 11), (4, 11), (3, 11), (3, 10), (3, 9),      # bottom left
    ]
    canvas.pixels(brackets, CREAM)
    canvas.pixels([(x, y) for x in (6, 7, 8) for y in (6, 7, 8)], GREEN)
    word(canvas, "Glimmora", 18, 5, INK)
    return canvas


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "BrandWordmark.svg"), "w") as out:
        out.write(wordmark().svg())
    with open(os.path.join(here, "BrandLockup.svg"), "w") as out:
        out.write(lockup().svg())


if __name__ == "__main__":
    main()

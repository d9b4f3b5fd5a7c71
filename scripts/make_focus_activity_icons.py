#!/usr/bin/env python3
"""Draws the artwork of the focus Live Activity as @3x PNG files: template glyphs
(start, stop, pause, share, the footer arrow), the finished badge, the success
and failure marks, the pomodoro leaves and the two celebration pictures. Reuses
the shapes of make_control_icons.py.

usage: make_focus_activity_icons.py IMAGES_DIR
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_control_icons import circle, coverage, minus, png, polygon, ring, rounded_rect, segment, union  # noqa: E402


def glyph(path, points, shape_of, color=(255, 255, 255)):
    s = points * 3
    shape = shape_of(s)
    png(path, s, s, lambda x, y: bytes((*color, int(round(coverage(shape, x, y) * 255)))))


def layered(path, w, h, layers):
    """layers: (shape, (r, g, b, a)) painted in order."""
    def pixel(x, y):
        r = g = b = a = 0.0
        for shape, (cr, cg, cb, ca) in layers:
            c = coverage(shape, x, y, 2) * ca / 255
            if c:
                r, g, b = (r * a * (1 - c) + cr * c) / max(a * (1 - c) + c, 1e-9), \
                          (g * a * (1 - c) + cg * c) / max(a * (1 - c) + c, 1e-9), \
                          (b * a * (1 - c) + cb * c) / max(a * (1 - c) + c, 1e-9)
                a = a * (1 - c) + c
        return bytes((int(r), int(g), int(b), int(round(a * 255))))
    png(path, w, h, pixel)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    p = lambda name: os.path.join(out, name + "@3x.png")
    glyph(p("liveactivity.start.18"), 18, lambda s: polygon([(s * 0.25, s * 0.15), (s * 0.85, s * 0.5), (s * 0.25, s * 0.85)]))
    glyph(p("liveactivity.stop.18"), 18, lambda s: rounded_rect(s * 0.2, s * 0.2, s * 0.8, s * 0.8, s * 0.08))
    glyph(p("liveactivity.pause.18"), 18, lambda s: union(rounded_rect(s * 0.22, s * 0.15, s * 0.42, s * 0.85, s * 0.06),
                                                          rounded_rect(s * 0.58, s * 0.15, s * 0.78, s * 0.85, s * 0.06)))
    glyph(p("liveactivity.share.20"), 20, lambda s: union(
        minus(rounded_rect(s * 0.18, s * 0.38, s * 0.82, s * 0.92, s * 0.1), rounded_rect(s * 0.28, s * 0.30, s * 0.72, s * 0.82, s * 0.04)),
        segment(s * 0.5, s * 0.12, s * 0.5, s * 0.62, s * 0.1),
        polygon([(s * 0.5, s * 0.02), (s * 0.74, s * 0.28), (s * 0.26, s * 0.28)])))
    glyph(p("liveactivity.focus.arrow.10"), 10, lambda s: union(segment(s * 0.3, s * 0.15, s * 0.7, s * 0.5, s * 0.16),
                                                                segment(s * 0.7, s * 0.5, s * 0.3, s * 0.85, s * 0.16)),
          (101, 158, 240))
    s = 36
    layered(p("liveactivity.focus.finished.12"), s, s, [(circle(18, 18, 18), (52, 199, 89, 255)),
                                                        (union(segment(9, 19, 15, 25, 4), segment(15, 25, 27, 11, 4)), (255, 255, 255, 255))])
    s = 132
    layered(p("liveactivity.focus.default.44"), s, s, [(circle(66, 66, 60), (255, 126, 53, 255)),
                                                       (union(segment(38, 68, 58, 88, 12), segment(58, 88, 96, 46, 12)), (255, 255, 255, 255))])
    layered(p("liveactivity.focus.failed.44"), s, s, [(circle(66, 66, 60), (142, 142, 147, 255)),
                                                      (union(segment(44, 44, 88, 88, 12), segment(88, 44, 44, 88, 12)), (255, 255, 255, 255))])
    def leaves(size):
        k = size / 60
        return union(polygon([(30 * k, 16 * k), (14 * k, 4 * k), (22 * k, 18 * k)]),
                     polygon([(30 * k, 16 * k), (46 * k, 4 * k), (38 * k, 18 * k)]),
                     polygon([(30 * k, 18 * k), (24 * k, 2 * k), (36 * k, 2 * k)]))
    layered(p("liveactivity.pomodoro.leaves"), 90, 60, [(leaves(90), (76, 175, 80, 255))])
    layered(p("liveactivity.pomodoro.leaves.140"), 210, 140, [(leaves(210), (76, 175, 80, 255))])
    # Celebration pictures: confetti on a clear ground.
    def confetti(w, h, n, seed):
        pieces = []
        x = seed
        for i in range(n):
            x = (x * 1103515245 + 12345) % (2 ** 31)
            cx = x % w
            x = (x * 1103515245 + 12345) % (2 ** 31)
            cy = x % h
            colour = [(255, 126, 53, 220), (51, 153, 255, 220), (255, 214, 10, 220), (52, 199, 89, 220)][i % 4]
            pieces.append((rounded_rect(cx, cy, cx + 9, cy + 5, 2), colour))
        return pieces
    layered(p("liveactivity.focus.succeed"), 360, 120, confetti(360, 120, 40, 7))
    layered(p("liveactivity.focus.succeed.watch"), 180, 90, confetti(180, 90, 24, 11))


if __name__ == "__main__":
    main()

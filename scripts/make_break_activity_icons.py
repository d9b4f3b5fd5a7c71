#!/usr/bin/env python3
"""Draws the artwork of the break Live Activity as @3x PNG files: the break
glyph (a shield with a pause mark) at 12, 26 and 80 points, the lock screen's
stop button (a blue disc with a white square, 40 points) and StandBy's stop
button (96 points). Reuses the shapes of make_control_icons.py.

usage: make_break_activity_icons.py IMAGES_DIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_control_icons import circle, coverage, minus, png, rounded_rect, shield_outline, union  # noqa: E402


def shield_glyph(path, points, color):
    s = points * 3
    k = s / 64
    outer = shield_outline(32 * k, 6 * k, 46 * k, 54 * k)
    inner = shield_outline(32 * k, 12 * k, 34 * k, 42 * k)
    bars = union(rounded_rect(24 * k, 22 * k, 29 * k, 42 * k, 2 * k), rounded_rect(35 * k, 22 * k, 40 * k, 42 * k, 2 * k))
    shape = union(minus(outer, inner), bars)
    png(path, s, s, lambda x, y: bytes((*color, int(round(coverage(shape, x, y) * 255)))))


def stop_button(path, points, disc, mark):
    s = points * 3
    plate = circle(s / 2, s / 2, s / 2)
    square = rounded_rect(s * 0.35, s * 0.35, s * 0.65, s * 0.65, s * 0.05)

    def pixel(x, y):
        p = coverage(plate, x, y)
        m = coverage(square, x, y)
        rgb = [int(round(d * (1 - m) + w * m)) for d, w in zip(disc, mark)]
        return bytes((*rgb, int(round(p * 255))))
    png(path, s, s, pixel)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    blue = (76, 166, 255)
    for points in (12, 26, 80):
        shield_glyph(os.path.join(out, "liveactivity.quellane.icon.%d@3x.png" % points), points, blue)
    stop_button(os.path.join(out, "liveactivity.quellane.stop-break@3x.png"), 40, (51, 153, 255), (255, 255, 255))
    stop_button(os.path.join(out, "liveactivity.button.stop.96@3x.png"), 96, (255, 126, 53), (255, 255, 255))


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Draws the artwork of the Quellane widgets of the widget extension Parlowen.

- "quellane.bg.small.light/dark" (80 x 68 points) and "quellane.bg.medium.light/dark"
  (112 x 96 points): a shield with an hourglass resting on a hill, drawn in the
  widget's light or dark palette; the widgets place them at the bottom-trailing corner.
- "quellane.apps.blocked" (12 points): a small app grid with a bar across, in the
  chip's warm tone.
- "lockscreen.quellane.icon.14" and ".22": the shield as a white line drawing, for
  the lock screen's one-tone rendering.

Each is drawn at three pixels per point as "<name>@3x.png" in widgets/Resources/Images.
Needs python3-cairo (Debian). Run from the repository root:
    /usr/bin/python3 scripts/draw_quellane_images.py
"""
import math
import os

import cairo

from drawing import rounded_rect

TARGET = os.path.join("widgets", "Resources", "Images")
SCALE = 3


def shield(c, cx, top, w, h):
    c.move_to(cx, top)
    c.curve_to(cx + w * 0.25, top + h * 0.08, cx + w * 0.4, top + h * 0.1, cx + w / 2, top + h * 0.1)
    c.curve_to(cx + w / 2, top + h * 0.55, cx + w * 0.3, top + h * 0.85, cx, top + h)
    c.curve_to(cx - w * 0.3, top + h * 0.85, cx - w / 2, top + h * 0.55, cx - w / 2, top + h * 0.1)
    c.curve_to(cx - w * 0.4, top + h * 0.1, cx - w * 0.25, top + h * 0.08, cx, top)
    c.close_path()


def hourglass(c, cx, cy, w, h):
    c.move_to(cx - w / 2, cy - h / 2)
    c.line_to(cx + w / 2, cy - h / 2)
    c.line_to(cx + w * 0.08, cy)
    c.line_to(cx + w / 2, cy + h / 2)
    c.line_to(cx - w / 2, cy + h / 2)
    c.line_to(cx - w * 0.08, cy)
    c.close_path()


def surface(width, height):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(width * SCALE), int(height * SCALE))
    c = cairo.Context(s)
    c.scale(SCALE, SCALE)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    return s, c


PALETTES = {
    # hill, far hill, shield, shield edge, hourglass
    "light": ((1.0, 0.87, 0.78), (1.0, 0.93, 0.88), (0.996, 0.604, 0.42), (0.93, 0.5, 0.33), (1, 1, 1)),
    "dark": ((0.2, 0.2, 0.26), (0.15, 0.15, 0.2), (0.85, 0.5, 0.35), (0.7, 0.4, 0.28), (0.95, 0.93, 0.9)),
}


def illustration(name, width, height, palette):
    hill, far, body, edge, glass = PALETTES[palette]
    s, c = surface(width, height)
    # Two hills along the bottom edge.
    c.set_source_rgb(*far)
    c.move_to(0, height)
    c.curve_to(width * 0.2, height * 0.62, width * 0.55, height * 0.6, width, height * 0.7)
    c.line_to(width, height)
    c.close_path()
    c.fill()
    c.set_source_rgb(*hill)
    c.move_to(width * 0.15, height)
    c.curve_to(width * 0.4, height * 0.72, width * 0.75, height * 0.74, width, height * 0.8)
    c.line_to(width, height)
    c.close_path()
    c.fill()
    # The shield standing on the hill, leaning a little.
    sw, sh = width * 0.42, height * 0.62
    cx, top = width * 0.62, height * 0.14
    c.save()
    c.translate(cx, top + sh / 2)
    c.rotate(0.12)
    c.translate(-cx, -(top + sh / 2))
    shield(c, cx, top, sw, sh)
    c.set_source_rgb(*body)
    c.fill_preserve()
    c.set_source_rgb(*edge)
    c.set_line_width(max(1.5, width * 0.015))
    c.stroke()
    hourglass(c, cx, top + sh * 0.45, sw * 0.36, sh * 0.42)
    c.set_source_rgb(*glass)
    c.fill()
    c.restore()
    c.new_path()
    s.write_to_png(os.path.join(TARGET, "%s@%dx.png" % (name, SCALE)))


def apps_blocked():
    points = 12
    s, c = surface(points, points)
    c.set_source_rgb(0.996, 0.604, 0.42)
    for i in range(2):
        for j in range(2):
            rounded_rect(c, 1.2 + i * 5.2, 1.2 + j * 5.2, 4.2, 4.2, 1.1)
    c.fill()
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.set_line_width(2.4)
    c.move_to(1.5, 10.5)
    c.line_to(10.5, 1.5)
    c.stroke()
    c.set_operator(cairo.OPERATOR_OVER)
    c.set_line_width(1.1)
    c.move_to(1.5, 10.5)
    c.line_to(10.5, 1.5)
    c.stroke()
    s.write_to_png(os.path.join(TARGET, "quellane.apps.blocked@%dx.png" % SCALE))


def lockscreen_icon(points):
    s, c = surface(points, points)
    c.set_source_rgb(1, 1, 1)
    c.set_line_width(max(1.2, points * 0.08))
    shield(c, points / 2, points * 0.08, points * 0.78, points * 0.86)
    c.stroke()
    hourglass(c, points / 2, points * 0.46, points * 0.3, points * 0.34)
    c.fill()
    s.write_to_png(os.path.join(TARGET, "lockscreen.quellane.icon.%d@%dx.png" % (points, SCALE)))


def main():
    os.makedirs(TARGET, exist_ok=True)
    for palette in ("light", "dark"):
        illustration("quellane.bg.small." + palette, 80, 68, palette)
        illustration("quellane.bg.medium." + palette, 112, 96, palette)
    apps_blocked()
    for points in (14, 22):
        lockscreen_icon(points)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Draws the lock-screen widgets' icons of the widget extension Parlowen.

The lock screen draws its widgets in one tone (white by luminance over the
wallpaper), so every icon is a white line drawing on transparency. Each is drawn
at three pixels per point under the name the widgets look it up by
("<name>@3x.png" in widgets/Resources/Images); the number ending a name is its
size in points.

Needs python3-cairo (Debian). Run from the repository root:
    /usr/bin/python3 scripts/draw_lockscreen_icons.py
"""
import math
import os

import cairo

from drawing import rounded_rect

TARGET = os.path.join("widgets", "Resources", "Images")
SCALE = 3


def phone(c, s, x=0.3, w=0.4):
    rounded_rect(c, s * x, s * 0.1, s * w, s * 0.8, s * 0.08)
    c.stroke()


def screen_time(c, s):
    """A phone with a clock hand on its screen."""
    phone(c, s)
    c.move_to(s * 0.5, s * 0.36)
    c.line_to(s * 0.5, s * 0.5)
    c.line_to(s * 0.6, s * 0.58)
    c.stroke()


def pickups(c, s):
    """A phone lifted by an arrow."""
    phone(c, s, 0.42, 0.4)
    c.move_to(s * 0.2, s * 0.8)
    c.line_to(s * 0.2, s * 0.25)
    c.move_to(s * 0.08, s * 0.38)
    c.line_to(s * 0.2, s * 0.24)
    c.line_to(s * 0.32, s * 0.38)
    c.stroke()


def checking_every(c, s):
    """An eye."""
    c.move_to(s * 0.08, s * 0.5)
    c.curve_to(s * 0.3, s * 0.18, s * 0.7, s * 0.18, s * 0.92, s * 0.5)
    c.curve_to(s * 0.7, s * 0.82, s * 0.3, s * 0.82, s * 0.08, s * 0.5)
    c.close_path()
    c.stroke()
    c.arc(s * 0.5, s * 0.5, s * 0.12, 0, 2 * math.pi)
    c.fill()


def walking_life(c, s):
    """Two footprints."""
    for x, y in ((0.34, 0.6), (0.64, 0.36)):
        c.save()
        c.translate(s * x, s * y)
        c.scale(s * 0.12, s * 0.2)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        c.fill()
        c.arc(s * x, s * (y + 0.3), s * 0.07, 0, 2 * math.pi)
        c.fill()


def indoor_life(c, s):
    """A house."""
    c.move_to(s * 0.12, s * 0.5)
    c.line_to(s * 0.5, s * 0.14)
    c.line_to(s * 0.88, s * 0.5)
    c.move_to(s * 0.22, s * 0.42)
    c.line_to(s * 0.22, s * 0.86)
    c.line_to(s * 0.78, s * 0.86)
    c.line_to(s * 0.78, s * 0.42)
    c.stroke()
    c.rectangle(s * 0.42, s * 0.6, s * 0.16, s * 0.26)
    c.fill()


def best_break(c, s):
    """A pause sign in a ring."""
    c.arc(s * 0.5, s * 0.5, s * 0.38, 0, 2 * math.pi)
    c.stroke()
    c.rectangle(s * 0.37, s * 0.33, s * 0.09, s * 0.34)
    c.rectangle(s * 0.54, s * 0.33, s * 0.09, s * 0.34)
    c.fill()


def continuously_usage(c, s):
    """An hourglass."""
    c.move_to(s * 0.25, s * 0.12)
    c.line_to(s * 0.75, s * 0.12)
    c.line_to(s * 0.25, s * 0.88)
    c.line_to(s * 0.75, s * 0.88)
    c.close_path()
    c.stroke()


def last_pickup(c, s):
    """A crescent moon."""
    c.arc(s * 0.5, s * 0.5, s * 0.36, 0, 2 * math.pi)
    c.fill()
    c.save()
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.arc(s * 0.68, s * 0.36, s * 0.3, 0, 2 * math.pi)
    c.fill()
    c.restore()


def first_pickup(c, s):
    """A rising sun."""
    c.arc(s * 0.5, s * 0.5, s * 0.18, 0, 2 * math.pi)
    c.fill()
    for i in range(8):
        a = i * math.pi / 4
        c.move_to(s * (0.5 + 0.28 * math.cos(a)), s * (0.5 + 0.28 * math.sin(a)))
        c.line_to(s * (0.5 + 0.4 * math.cos(a)), s * (0.5 + 0.4 * math.sin(a)))
    c.stroke()


def sleep_time(c, s):
    """A bed."""
    c.move_to(s * 0.1, s * 0.22)
    c.line_to(s * 0.1, s * 0.84)
    c.move_to(s * 0.1, s * 0.66)
    c.line_to(s * 0.9, s * 0.66)
    c.line_to(s * 0.9, s * 0.84)
    c.stroke()
    c.arc(s * 0.28, s * 0.5, s * 0.09, 0, 2 * math.pi)
    c.fill()
    rounded_rect(c, s * 0.42, s * 0.42, s * 0.48, s * 0.18, s * 0.06)
    c.fill()


def lock_for(c, s):
    """A padlock."""
    rounded_rect(c, s * 0.2, s * 0.46, s * 0.6, s * 0.44, s * 0.08)
    c.fill()
    c.move_to(s * 0.3, s * 0.5)
    c.line_to(s * 0.3, s * 0.32)
    c.arc(s * 0.5, s * 0.32, s * 0.2, math.pi, 2 * math.pi)
    c.line_to(s * 0.7, s * 0.5)
    c.stroke()


def focus(c, s):
    """A target: the focus mark."""
    c.arc(s * 0.5, s * 0.5, s * 0.4, 0, 2 * math.pi)
    c.stroke()
    c.arc(s * 0.5, s * 0.5, s * 0.22, 0, 2 * math.pi)
    c.stroke()
    c.arc(s * 0.5, s * 0.5, s * 0.08, 0, 2 * math.pi)
    c.fill()


DATA_TYPES = {
    "screenTime": screen_time,
    "pickups": pickups,
    "checkingEvery": checking_every,
    "walkingLife": walking_life,
    "indoorLife": indoor_life,
    "bestBreak": best_break,
    "continuouslyUsage": continuously_usage,
    "lastPickup": last_pickup,
    "firstPickup": first_pickup,
    "sleepTime": sleep_time,
}


def draw(name, points, artwork):
    pixels = points * SCALE
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, pixels, pixels)
    c = cairo.Context(surface)
    c.scale(SCALE, SCALE)
    c.set_source_rgb(1, 1, 1)
    c.set_line_width(max(1.2, points * 0.08))
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    artwork(c, points)
    surface.write_to_png(os.path.join(TARGET, "%s@%dx.png" % (name, SCALE)))


def main():
    os.makedirs(TARGET, exist_ok=True)
    for identifier, artwork in DATA_TYPES.items():
        for points in (15, 22):
            draw("lockscreen.%s.vibrant.%d" % (identifier, points), points, artwork)
    for points in (15, 22):
        draw("lockscreen.lockfor.vibrant.%d" % points, points, lock_for)
    for points in (20, 29):
        draw("lockscreen.focus.%d" % points, points, focus)


if __name__ == "__main__":
    main()

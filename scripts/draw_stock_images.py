#!/usr/bin/python3
"""Draws the stock images that the shared framework Kestrune carries.

Each image is drawn at three pixels per point under the name the framework
looks it up by ("<name>@3x.png" in core/Resources/Images); "<name>~dark@3x.png"
is the dark appearance of an image that has one.

Needs python3-cairo (Debian). Run from the repository root:
    /usr/bin/python3 scripts/draw_stock_images.py
"""
import math
import os
import sys

import cairo

from drawing import rounded_rect

TARGET = os.path.join("core", "Resources", "Images")
SCALE = 3

APRICOT = (0xFE / 255, 0x9A / 255, 0x6B / 255)
SOFT_BLUE = (0x65 / 255, 0x9E / 255, 0xF0 / 255)
DUSTY_ORANGE = (0xF5 / 255, 0x77 / 255, 0x3C / 255)
DARK = (0x34 / 255, 0x31 / 255, 0x4F / 255)


def target(c, size):
    """Concentric rings around a dot."""
    centre = size / 2
    c.set_source_rgb(*APRICOT)
    c.set_line_width(size * 0.1)
    for radius in (size * 0.42, size * 0.24):
        c.arc(centre, centre, radius, 0, 2 * math.pi)
        c.stroke()
    c.arc(centre, centre, size * 0.08, 0, 2 * math.pi)
    c.fill()


def failed(c, size):
    """A circle with a cross."""
    centre = size / 2
    c.set_source_rgb(*DUSTY_ORANGE)
    c.set_line_width(size * 0.09)
    c.arc(centre, centre, size * 0.4, 0, 2 * math.pi)
    c.stroke()
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    d = size * 0.15
    c.move_to(centre - d, centre - d)
    c.line_to(centre + d, centre + d)
    c.move_to(centre + d, centre - d)
    c.line_to(centre - d, centre + d)
    c.stroke()


def phone(c, size):
    c.set_line_width(size * 0.08)
    rounded_rect(c, size * 0.27, size * 0.08, size * 0.46, size * 0.84, size * 0.1)
    c.stroke()


def screen_time(c, size):
    """A phone with a clock on its screen."""
    c.set_source_rgb(*SOFT_BLUE)
    phone(c, size)
    c.set_line_width(size * 0.06)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    centre = size / 2
    c.arc(centre, centre, size * 0.13, 0, 2 * math.pi)
    c.stroke()
    c.move_to(centre, centre - size * 0.08)
    c.line_to(centre, centre)
    c.line_to(centre + size * 0.06, centre)
    c.stroke()


def pickups(c, size):
    """A phone lifted: a phone with an arrow up beside it."""
    c.set_source_rgb(*APRICOT)
    c.save()
    c.translate(-size * 0.1, size * 0.04)
    c.scale(0.92, 0.92)
    phone(c, size)
    c.restore()
    c.set_line_width(size * 0.08)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    x = size * 0.82
    c.move_to(x, size * 0.75)
    c.line_to(x, size * 0.2)
    c.move_to(x - size * 0.11, size * 0.32)
    c.line_to(x, size * 0.2)
    c.line_to(x + size * 0.11, size * 0.32)
    c.stroke()


def checking_every(c, size):
    """An eye."""
    centre = size / 2
    c.set_source_rgb(*SOFT_BLUE)
    c.set_line_width(size * 0.08)
    c.move_to(size * 0.08, centre)
    c.curve_to(size * 0.3, size * 0.18, size * 0.7, size * 0.18, size * 0.92, centre)
    c.curve_to(size * 0.7, size * 0.82, size * 0.3, size * 0.82, size * 0.08, centre)
    c.close_path()
    c.stroke()
    c.arc(centre, centre, size * 0.13, 0, 2 * math.pi)
    c.fill()


def first_pickup(c, size):
    """A sun rising over the horizon."""
    centre = size / 2
    horizon = size * 0.7
    c.set_source_rgb(*APRICOT)
    c.arc(centre, horizon, size * 0.2, math.pi, 2 * math.pi)
    c.close_path()
    c.fill()
    c.set_line_width(size * 0.07)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    for step in range(5):
        angle = math.pi + step * math.pi / 4
        c.move_to(centre + math.cos(angle) * size * 0.29, horizon + math.sin(angle) * size * 0.29)
        c.line_to(centre + math.cos(angle) * size * 0.4, horizon + math.sin(angle) * size * 0.4)
    c.move_to(size * 0.06, horizon + size * 0.1)
    c.line_to(size * 0.94, horizon + size * 0.1)
    c.stroke()


# A mid-tone violet: the moon must read on the light widgets and on near-black.
BABY_PURPLE = (0.688095, 0.559616, 0.954745)


def sleeptime(c, size):
    """A crescent moon and a star."""
    c.set_source_rgb(*BABY_PURPLE)
    c.arc(size * 0.45, size * 0.55, size * 0.35, 0, 2 * math.pi)
    c.fill()
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.arc(size * 0.64, size * 0.4, size * 0.3, 0, 2 * math.pi)
    c.fill()
    c.set_operator(cairo.OPERATOR_OVER)
    c.set_source_rgb(*SOFT_BLUE)
    x, y, r = size * 0.8, size * 0.2, size * 0.1
    for point in range(10):
        angle = -math.pi / 2 + point * math.pi / 5
        radius = r if point % 2 == 0 else r * 0.45
        c.line_to(x + math.cos(angle) * radius, y + math.sin(angle) * radius)
    c.close_path()
    c.fill()


# The colours of the built-in tags ("working", "reading", "studying", "default").
TAG_COLOURS = [
    (0xFF / 255, 0x95 / 255, 0x4F / 255),
    (0x72 / 255, 0xA7 / 255, 0xF1 / 255),
    (0xD8 / 255, 0x5E / 255, 0x9E / 255),
    (0x63 / 255, 0xC7 / 255, 0xBA / 255),
]


def total_tag(c, size):
    """Every tag together: four tag-coloured discs around a ring, the total."""
    centre = size / 2
    c.set_source_rgb(*APRICOT)
    c.set_line_width(size * 0.07)
    c.arc(centre, centre, size * 0.42, 0, 2 * math.pi)
    c.stroke()
    offset = size * 0.15
    for colour, (dx, dy) in zip(TAG_COLOURS, ((-1, -1), (1, -1), (-1, 1), (1, 1))):
        c.set_source_rgb(*colour)
        c.arc(centre + dx * offset, centre + dy * offset, size * 0.12, 0, 2 * math.pi)
        c.fill()


# The themed statistic icons come in three looks: the plain name follows the
# system, "Light" and "Dark" are fixed. Dark icons are drawn light on clear.
# The plain name carries both appearances as an image set does: "<name>~dark"
# is its dark picture.
LIGHT_INK = DARK
DARK_INK = (0xE9 / 255, 0xF0 / 255, 0xFA / 255)


def walking(ink):
    def draw(c, size):
        """Two footprints."""
        c.set_source_rgb(*ink)
        for x, y in ((0.36, 0.62), (0.62, 0.36)):
            c.save()
            c.translate(size * x, size * y)
            c.scale(size * 0.12, size * 0.2)
            c.arc(0, 0, 1, 0, 2 * math.pi)
            c.restore()
            c.fill()
    return draw


def indoor(ink):
    def draw(c, size):
        """A house."""
        c.set_source_rgb(*ink)
        c.set_line_width(size * 0.08)
        c.set_line_join(cairo.LINE_JOIN_ROUND)
        c.move_to(size * 0.12, size * 0.5)
        c.line_to(size * 0.5, size * 0.15)
        c.line_to(size * 0.88, size * 0.5)
        c.move_to(size * 0.24, size * 0.42)
        c.line_to(size * 0.24, size * 0.86)
        c.line_to(size * 0.76, size * 0.86)
        c.line_to(size * 0.76, size * 0.42)
        c.stroke()
    return draw


def last_pickup(ink):
    def draw(c, size):
        """A phone with a setting sun."""
        c.set_source_rgb(*ink)
        phone(c, size)
        c.arc(size * 0.5, size * 0.6, size * 0.1, math.pi, 2 * math.pi)
        c.close_path()
        c.fill()
    return draw


def unstop_using(ink):
    def draw(c, size):
        """A phone inside a loop."""
        c.set_source_rgb(*ink)
        c.save()
        c.translate(size * 0.2, size * 0.2)
        c.scale(0.6, 0.6)
        phone(c, size)
        c.restore()
        c.set_line_width(size * 0.06)
        c.arc(size * 0.5, size * 0.5, size * 0.44, -math.pi * 0.3, math.pi * 1.3)
        c.stroke()
    return draw


def best_break(ink):
    def draw(c, size):
        """A cup."""
        c.set_source_rgb(*ink)
        c.set_line_width(size * 0.08)
        c.move_to(size * 0.18, size * 0.35)
        c.line_to(size * 0.24, size * 0.82)
        c.line_to(size * 0.66, size * 0.82)
        c.line_to(size * 0.72, size * 0.35)
        c.close_path()
        c.stroke()
        c.arc(size * 0.78, size * 0.55, size * 0.1, -math.pi / 2, math.pi / 2)
        c.stroke()
    return draw


THEMED = [
    ("walkingLife", walking),
    ("indoorLife", indoor),
    ("lastPickupIcon", last_pickup),
    ("unstopUsing", unstop_using),
    ("bestBreak", best_break),
]


IMAGES = [
    ("focus", 60, target),
    ("focusSmallIcon", 20, target),
    ("focus-total-tag", 60, total_tag),
    ("failedTimesIcon", 24, failed),
    ("screentimes", 24, screen_time),
    ("pickups", 24, pickups),
    ("checkingEvery", 24, checking_every),
    ("firstPickup", 24, first_pickup),
    ("sleeptime", 24, sleeptime),
]
for base, make in THEMED:
    IMAGES.append((base, 24, make(LIGHT_INK)))
    IMAGES.append((base + "~dark", 24, make(DARK_INK)))
    IMAGES.append((base + "Light", 24, make(LIGHT_INK)))
    IMAGES.append((base + "Dark", 24, make(DARK_INK)))


def main():
    os.makedirs(TARGET, exist_ok=True)
    for name, points, draw in IMAGES:
        pixels = points * SCALE
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, pixels, pixels)
        c = cairo.Context(surface)
        c.scale(SCALE, SCALE)
        draw(c, points)
        path = os.path.join(TARGET, name + "@3x.png")
        surface.write_to_png(path)
        print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())

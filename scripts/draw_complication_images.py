#!/usr/bin/python3
"""Draws the complication images of the watch app Ostrevin.

Every image is looked up by the name the complication templates give it
("complication.focus15x15.template", "complication.pickups20x20", ...); the
WxH in a name is its size in points. One-piece images (names ending
".template", and the small mode and break glyphs) are white shapes on
transparency: the face keeps only their shape and tints it. Full-colour images
carry their own colours; a ".bg" image is a glyph on a filled disc that fills
the whole circular slot. Images up to 200 points are drawn at two pixels per
point ("<name>@2x.png"), the larger ring images at one ("<name>.png").

Needs python3-cairo (Debian). Run from the repository root:
    /usr/bin/python3 scripts/draw_complication_images.py
"""
import math
import os

import cairo

TARGET = os.path.join("watch", "Resources", "Images")

WHITE = (1, 1, 1)
FOCUS_BLUE = (0x64 / 255, 0x9D / 255, 0xEF / 255)  # the start-focus tint
POMODORO = (1, 0x7E / 255, 0x35 / 255)
COUNTDOWN = (0xAF / 255, 0x8F / 255, 0xF3 / 255)
ADD_TIME = (0x65 / 255, 0x9E / 255, 0xF0 / 255)
SCREEN_ORANGE = (1, 0x7E / 255, 0x3A / 255)
PICKUP_LIGHT = (1, 0xAA / 255, 0x82 / 255)
SLEEP_BLUE = (0x3C / 255, 0x8C / 255, 0xFF / 255)
SLEEP_LIGHT = (0x98 / 255, 0xC2 / 255, 0xFF / 255)


# ---- glyphs, each drawn in a unit square (0...1) with the current source ----

def focus_glyph(c):
    """A target: a ring around a dot, the focus mark."""
    c.set_line_width(0.12)
    c.arc(0.5, 0.5, 0.36, 0, 2 * math.pi)
    c.stroke()
    c.arc(0.5, 0.5, 0.14, 0, 2 * math.pi)
    c.fill()


def pomodoro_glyph(c):
    """A round fruit with a leaf on top."""
    c.arc(0.5, 0.58, 0.36, 0, 2 * math.pi)
    c.fill()
    c.move_to(0.5, 0.26)
    c.curve_to(0.58, 0.04, 0.86, 0.06, 0.9, 0.12)
    c.curve_to(0.8, 0.28, 0.6, 0.3, 0.5, 0.26)
    c.fill()


def countdown_glyph(c):
    """An hourglass."""
    c.set_line_width(0.1)
    c.move_to(0.2, 0.1)
    c.line_to(0.8, 0.1)
    c.line_to(0.5, 0.5)
    c.line_to(0.8, 0.9)
    c.line_to(0.2, 0.9)
    c.line_to(0.5, 0.5)
    c.close_path()
    c.stroke()
    c.move_to(0.3, 0.86)
    c.line_to(0.7, 0.86)
    c.line_to(0.5, 0.62)
    c.close_path()
    c.fill()


def add_time_glyph(c):
    """A stopwatch with a plus on its face."""
    c.set_line_width(0.1)
    c.arc(0.5, 0.56, 0.36, 0, 2 * math.pi)
    c.stroke()
    c.rectangle(0.42, 0.04, 0.16, 0.12)
    c.fill()
    c.move_to(0.5, 0.4)
    c.line_to(0.5, 0.72)
    c.move_to(0.34, 0.56)
    c.line_to(0.66, 0.56)
    c.stroke()


def break_glyph(c):
    """A cup with a handle and steam."""
    c.set_line_width(0.09)
    c.move_to(0.14, 0.42)
    c.line_to(0.7, 0.42)
    c.line_to(0.64, 0.84)
    c.curve_to(0.62, 0.9, 0.58, 0.92, 0.52, 0.92)
    c.line_to(0.32, 0.92)
    c.curve_to(0.26, 0.92, 0.22, 0.9, 0.2, 0.84)
    c.close_path()
    c.fill()
    c.arc(0.72, 0.6, 0.12, -math.pi / 2, math.pi / 2)
    c.stroke()
    for x in (0.32, 0.52):
        c.move_to(x, 0.32)
        c.curve_to(x - 0.08, 0.24, x + 0.08, 0.16, x, 0.08)
        c.stroke()


def phone(c):
    c.new_sub_path()
    x, y, w, h, r = 0.28, 0.08, 0.44, 0.84, 0.1
    c.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    c.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    c.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    c.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    c.close_path()


def screen_time_glyph(c):
    """A phone with a clock hand on its screen."""
    c.set_line_width(0.1)
    phone(c)
    c.stroke()
    c.move_to(0.5, 0.32)
    c.line_to(0.5, 0.52)
    c.line_to(0.62, 0.6)
    c.stroke()


def pickups_glyph(c, body=WHITE, arrow=WHITE):
    """A phone lifted by an arrow."""
    c.set_line_width(0.1)
    c.set_source_rgb(*body)
    c.save()
    c.translate(0.12, 0)
    c.scale(0.9, 1)
    phone(c)
    c.stroke()
    c.restore()
    c.set_source_rgb(*arrow)
    c.move_to(0.18, 0.84)
    c.line_to(0.18, 0.2)
    c.move_to(0.06, 0.34)
    c.line_to(0.18, 0.18)
    c.line_to(0.3, 0.34)
    c.stroke()


def sleep_time_glyph(c):
    """A crescent moon with a small star."""
    source = c.get_source()
    c.push_group()
    c.set_source(source)
    c.arc(0.44, 0.56, 0.36, 0, 2 * math.pi)
    c.fill()
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.arc(0.64, 0.4, 0.3, 0, 2 * math.pi)
    c.fill()
    c.set_operator(cairo.OPERATOR_OVER)
    c.arc(0.82, 0.16, 0.07, 0, 2 * math.pi)
    c.fill()
    c.pop_group_to_source()
    c.paint()


# ---- the image kinds ----

def one_piece(glyph, inset=0.0):
    def paint(c):
        c.set_source_rgb(*WHITE)
        c.translate(inset, inset)
        c.scale(1 - 2 * inset, 1 - 2 * inset)
        glyph(c)
    return paint


def full_colour(glyph, colour):
    def paint(c):
        c.set_source_rgb(*colour)
        glyph(c)
    return paint


def on_disc(glyph, colour, inset=0.26):
    """The glyph in white on a disc of the colour, filling the slot."""
    def paint(c):
        c.set_source_rgb(*colour)
        c.arc(0.5, 0.5, 0.5, 0, 2 * math.pi)
        c.fill()
        c.set_source_rgb(*WHITE)
        c.translate(inset, inset)
        c.scale(1 - 2 * inset, 1 - 2 * inset)
        glyph(c)
    return paint


def ring_mark(glyph):
    """The glyph small, for the middle of a ring (the ring itself is the face's)."""
    return one_piece(glyph, inset=0.12)


def draw(name, points, painter):
    scale = 2 if points <= 200 else 1
    pixels = points * scale
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, pixels, pixels)
    c = cairo.Context(surface)
    c.scale(pixels, pixels)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    painter(c)
    suffix = "@2x" if scale == 2 else ""
    surface.write_to_png(os.path.join(TARGET, "%s%s.png" % (name, suffix)))


def main():
    os.makedirs(TARGET, exist_ok=True)
    # The running-focus complication.
    for points in (29, 15, 10, 18, 8, 1015, 45):
        draw("complication.focus%dx%d.template" % (points, points), points, one_piece(focus_glyph))
    for points in (20, 14, 40):
        draw("complication.focus%dx%d" % (points, points), points, full_colour(focus_glyph, FOCUS_BLUE))
    draw("complication.focus42x42.bg", 42, on_disc(focus_glyph, FOCUS_BLUE))
    draw("complication.focus120x120.bg", 120, on_disc(focus_glyph, FOCUS_BLUE))
    for points in (15, 10):
        draw("complication.focus.break%dx%d" % (points, points), points, one_piece(break_glyph))
    draw("complication.focus.break20x20", 20, full_colour(break_glyph, POMODORO))
    draw("complication.focus.pomodoro10x10", 10, one_piece(pomodoro_glyph))
    draw("complication.focus.countdown10x10", 10, one_piece(countdown_glyph))
    draw("complication.focus.addTime10x10", 10, one_piece(add_time_glyph))
    # Screen time and sleep time: one-piece forms and full-colour ones.
    for kind, glyph, colour in (("screentime", screen_time_glyph, SCREEN_ORANGE),
                                ("sleeptime", sleep_time_glyph, SLEEP_BLUE)):
        for points in (19, 22, 665):
            draw("complication.%s%dx%d.template" % (kind, points, points), points, ring_mark(glyph))
        for points in (11, 20):
            draw("complication.%s%dx%d.template" % (kind, points, points), points, one_piece(glyph))
        for points in (11, 20, 31):
            draw("complication.%s%dx%d" % (kind, points, points), points, full_colour(glyph, colour))
    # Pickups have full-colour images only; where a one-piece image is asked for the
    # face keeps their shape.
    for points in (19, 22, 665):
        draw("complication.pickups%dx%d" % (points, points), points,
             lambda c: (c.translate(0.12, 0.12), c.scale(0.76, 0.76), pickups_glyph(c, SCREEN_ORANGE, PICKUP_LIGHT)))
    for points in (11, 20, 31):
        draw("complication.pickups%dx%d" % (points, points), points,
             lambda c: pickups_glyph(c, SCREEN_ORANGE, PICKUP_LIGHT))


if __name__ == "__main__":
    main()

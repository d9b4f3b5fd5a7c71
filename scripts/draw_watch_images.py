#!/usr/bin/python3
"""Draws the watch app's icons and backgrounds: the focus screens' mode, action
and result icons, the navigation buttons and the screen-time figures' icons.

Simple geometric glyphs in the watch palette's colours (watch/kit/Palette).
Template images (tinted by the screen) are drawn white. Each image is written at
two and three pixels per point ("<name>@2x.png", "<name>@3x.png") into
watch/Resources/Images. Deterministic: the same run gives the same files.

Needs python3-cairo (Debian). Run from the repository root:
    /usr/bin/python3 scripts/draw_watch_images.py
"""
import math
import os

import cairo

from drawing import rounded_rect

TARGET = os.path.join("watch", "Resources", "Images")


def hex_colour(text, alpha=1.0):
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


WHITE = (1, 1, 1, 1)
ORANGE = hex_colour("FF7E35")
PURPLE = hex_colour("B266FF")
BLUE = hex_colour("349AFF")
TEAL = hex_colour("3CE0C5")
SOFT_BLUE = hex_colour("659EF0")
LIGHT_BLUE = hex_colour("98C2FF")
GREY = hex_colour("676767")
DARK = hex_colour("1E1E25")
APRICOT = hex_colour("FE9A6B")
LAVENDER = hex_colour("AF8FF3")
SEA = hex_colour("4BB1AC")


def polygon(c, points):
    c.move_to(*points[0])
    for p in points[1:]:
        c.line_to(*p)
    c.close_path()


def stroke(c, colour, width):
    c.set_source_rgba(*colour)
    c.set_line_width(width)
    c.set_line_cap(cairo.LINE_CAP_ROUND)
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.stroke()


def fill(c, colour):
    c.set_source_rgba(*colour)
    c.fill()


# Glyphs, drawn in a unit square (0..1) scaled to the image.

def pomodoro(c, colour):
    """Four arcs of a ring with a dot: work sessions around a centre."""
    for k in range(4):
        a = -math.pi / 2 + k * math.pi / 2
        c.new_sub_path()
        c.arc(0.5, 0.5, 0.36, a + 0.16, a + math.pi / 2 - 0.16)
        stroke(c, colour, 0.12)
    c.arc(0.5, 0.5, 0.1, 0, 2 * math.pi)
    fill(c, colour)


def countdown(c, colour):
    """An hourglass."""
    polygon(c, [(0.26, 0.14), (0.74, 0.14), (0.54, 0.5), (0.74, 0.86), (0.26, 0.86), (0.46, 0.5)])
    stroke(c, colour, 0.09)
    polygon(c, [(0.36, 0.76), (0.64, 0.76), (0.5, 0.56)])
    fill(c, colour)
    c.move_to(0.18, 0.1)
    c.line_to(0.82, 0.1)
    c.move_to(0.18, 0.9)
    c.line_to(0.82, 0.9)
    stroke(c, colour, 0.08)


def add_time(c, colour):
    """A dial with its hand and a stem: time counting up."""
    c.arc(0.5, 0.56, 0.34, 0, 2 * math.pi)
    stroke(c, colour, 0.1)
    c.move_to(0.5, 0.56)
    c.line_to(0.5, 0.36)
    c.move_to(0.5, 0.56)
    c.line_to(0.64, 0.64)
    c.move_to(0.42, 0.08)
    c.line_to(0.58, 0.08)
    c.move_to(0.5, 0.08)
    c.line_to(0.5, 0.2)
    stroke(c, colour, 0.09)


def stop(c, colour):
    rounded_rect(c, 0.25, 0.25, 0.5, 0.5, 0.08)
    fill(c, colour)


def pause(c, colour):
    rounded_rect(c, 0.27, 0.22, 0.16, 0.56, 0.05)
    rounded_rect(c, 0.57, 0.22, 0.16, 0.56, 0.05)
    fill(c, colour)


def resume(c, colour):
    polygon(c, [(0.32, 0.2), (0.8, 0.5), (0.32, 0.8)])
    c.set_line_join(cairo.LINE_JOIN_ROUND)
    c.set_source_rgba(*colour)
    c.set_line_width(0.08)
    c.fill_preserve()
    c.stroke()


def more(c):
    """Three dots on a soft disc."""
    c.arc(0.5, 0.5, 0.5, 0, 2 * math.pi)
    fill(c, (1, 1, 1, 0.14))
    for x in (0.28, 0.5, 0.72):
        c.arc(x, 0.5, 0.07, 0, 2 * math.pi)
        fill(c, WHITE)


def start(c, colour):
    """A play mark in a ring."""
    c.arc(0.5, 0.5, 0.44, 0, 2 * math.pi)
    stroke(c, colour, 0.1)
    polygon(c, [(0.4, 0.3), (0.7, 0.5), (0.4, 0.7)])
    fill(c, colour)


def cancel(c):
    c.arc(0.5, 0.5, 0.5, 0, 2 * math.pi)
    fill(c, (1, 1, 1, 0.16))
    c.move_to(0.34, 0.34)
    c.line_to(0.66, 0.66)
    c.move_to(0.66, 0.34)
    c.line_to(0.34, 0.66)
    stroke(c, WHITE, 0.09)


def failed(c):
    """A focus that missed its goal: an orange disc with an exclamation mark."""
    c.arc(0.5, 0.5, 0.48, 0, 2 * math.pi)
    fill(c, ORANGE)
    rounded_rect(c, 0.44, 0.2, 0.12, 0.4, 0.06)
    fill(c, WHITE)
    c.arc(0.5, 0.74, 0.07, 0, 2 * math.pi)
    fill(c, WHITE)


def no_tag(c):
    """A focus without a tag: a grey disc with an outlined label."""
    c.arc(0.5, 0.5, 0.48, 0, 2 * math.pi)
    fill(c, GREY)
    polygon(c, [(0.24, 0.3), (0.6, 0.3), (0.78, 0.5), (0.6, 0.7), (0.24, 0.7)])
    stroke(c, WHITE, 0.07)
    c.arc(0.58, 0.5, 0.05, 0, 2 * math.pi)
    fill(c, WHITE)


def pomodoro_background(c, colour):
    """The disc inside the pomodoro ring: a soft tint fading to the rim."""
    gradient = cairo.RadialGradient(0.5, 0.5, 0.0, 0.5, 0.5, 0.5)
    r, g, b, _ = colour
    gradient.add_color_stop_rgba(0.0, r, g, b, 0.03)
    gradient.add_color_stop_rgba(0.8, r, g, b, 0.08)
    gradient.add_color_stop_rgba(1.0, r, g, b, 0.14)
    c.arc(0.5, 0.5, 0.5, 0, 2 * math.pi)
    c.set_source(gradient)
    c.fill()


def target(c, colour):
    """Focus: a ring around a dot."""
    c.arc(0.5, 0.5, 0.38, 0, 2 * math.pi)
    stroke(c, colour, 0.1)
    c.arc(0.5, 0.5, 0.14, 0, 2 * math.pi)
    fill(c, colour)


def start_focus(c, colour):
    """Start a focus: a plus on a disc."""
    c.arc(0.5, 0.5, 0.48, 0, 2 * math.pi)
    fill(c, colour)
    c.move_to(0.5, 0.28)
    c.line_to(0.5, 0.72)
    c.move_to(0.28, 0.5)
    c.line_to(0.72, 0.5)
    stroke(c, WHITE, 0.1)


def screen_time(c, colour):
    """Screen time: a phone outline with a dial."""
    rounded_rect(c, 0.28, 0.1, 0.44, 0.8, 0.1)
    stroke(c, colour, 0.09)
    c.arc(0.5, 0.48, 0.12, 0, 2 * math.pi)
    stroke(c, colour, 0.07)
    c.move_to(0.44, 0.78)
    c.line_to(0.56, 0.78)
    stroke(c, colour, 0.06)


# The screen-time figures: a white glyph on a coloured disc.

def phone(c):
    rounded_rect(c, 0.34, 0.22, 0.32, 0.56, 0.07)
    stroke(c, WHITE, 0.07)


def pickups(c):
    rounded_rect(c, 0.3, 0.3, 0.28, 0.48, 0.06)
    stroke(c, WHITE, 0.07)
    c.move_to(0.72, 0.62)
    c.line_to(0.72, 0.24)
    c.move_to(0.64, 0.32)
    c.line_to(0.72, 0.24)
    c.line_to(0.8, 0.32)
    stroke(c, WHITE, 0.07)


def checking_every(c):
    c.move_to(0.2, 0.5)
    c.curve_to(0.35, 0.28, 0.65, 0.28, 0.8, 0.5)
    c.curve_to(0.65, 0.72, 0.35, 0.72, 0.2, 0.5)
    c.close_path()
    stroke(c, WHITE, 0.07)
    c.arc(0.5, 0.5, 0.08, 0, 2 * math.pi)
    fill(c, WHITE)


def walking(c):
    for cx, cy, a in ((0.4, 0.58, -0.25), (0.6, 0.42, 0.25)):
        c.save()
        c.translate(cx, cy)
        c.rotate(a)
        c.scale(0.08, 0.14)
        c.arc(0, 0, 1, 0, 2 * math.pi)
        c.restore()
        fill(c, WHITE)


def horizon(c, rising):
    c.move_to(0.22, 0.64)
    c.line_to(0.78, 0.64)
    stroke(c, WHITE, 0.07)
    c.new_sub_path()
    c.arc(0.5, 0.64, 0.16, math.pi, 2 * math.pi)
    c.close_path()
    fill(c, WHITE)
    # An arrow above the half sun: up for the day's first pickup, down for its last.
    tip, tail = (0.2, 0.4) if rising else (0.4, 0.2)
    head = 0.07 if rising else -0.07
    c.move_to(0.5, tail)
    c.line_to(0.5, tip)
    c.move_to(0.43, tip + head)
    c.line_to(0.5, tip)
    c.line_to(0.57, tip + head)
    stroke(c, WHITE, 0.06)


def first_pickup(c):
    horizon(c, True)


def last_pickup(c):
    horizon(c, False)


def best_break(c):
    rounded_rect(c, 0.36, 0.3, 0.1, 0.4, 0.04)
    rounded_rect(c, 0.54, 0.3, 0.1, 0.4, 0.04)
    fill(c, WHITE)


def continuous(c):
    c.arc(0.38, 0.5, 0.13, 0, 2 * math.pi)
    stroke(c, WHITE, 0.07)
    c.arc(0.62, 0.5, 0.13, 0, 2 * math.pi)
    stroke(c, WHITE, 0.07)


def indoor(c):
    polygon(c, [(0.24, 0.48), (0.5, 0.26), (0.76, 0.48), (0.7, 0.48), (0.7, 0.74), (0.3, 0.74), (0.3, 0.48)])
    stroke(c, WHITE, 0.07)


def sleep(c):
    """A crescent: a disc with an offset disc taken out of it."""
    c.push_group()
    c.arc(0.48, 0.52, 0.22, 0, 2 * math.pi)
    fill(c, WHITE)
    c.set_operator(cairo.OPERATOR_CLEAR)
    c.arc(0.6, 0.42, 0.18, 0, 2 * math.pi)
    c.fill()
    c.set_operator(cairo.OPERATOR_OVER)
    c.pop_group_to_source()
    c.paint()


def on_disc(colour, glyph):
    def draw(c):
        c.arc(0.5, 0.5, 0.5, 0, 2 * math.pi)
        fill(c, colour)
        glyph(c)
    return draw


SCREEN_TIME = {
    "screen-time": (SOFT_BLUE, phone),
    "pickups": (APRICOT, pickups),
    "checking-every": (LAVENDER, checking_every),
    "walking-life": (SEA, walking),
    "first-pickup": (ORANGE, first_pickup),
    "last-pickup": (hex_colour("6FAAFF"), last_pickup),
    "best-break": (TEAL, best_break),
    "continuously-usage": (PURPLE, continuous),
    "indoor-life": (hex_colour("3C8CFF"), indoor),
    "sleep-time": (hex_colour("649DEF"), sleep),
}

MODES = {"pomodoro": (pomodoro, ORANGE), "countdown": (countdown, PURPLE), "add-time": (add_time, BLUE)}


def images():
    """(name, size in points, draw) for every image."""
    result = []
    for mode, (glyph, colour) in MODES.items():
        result.append((f"focus.timer.{mode}32", 32, lambda c, g=glyph: g(c, WHITE)))
        result.append((f"focus.timer.{mode}12", 12, lambda c, g=glyph, k=colour: g(c, k)))
    for name, glyph in (("stop", stop), ("pause", pause), ("resume", resume)):
        result.append((f"focus.progress.{name}", 26, lambda c, g=glyph: g(c, WHITE)))
    result += [
        ("focus.more24", 24, more),
        ("focus.start16", 16, lambda c: start(c, WHITE)),
        ("focus.failed32", 32, failed),
        ("focus.noTag32", 32, no_tag),
        ("focus.timer.pomodoro.bg", 120, lambda c: pomodoro_background(c, ORANGE)),
        ("focus.timer.pomodoro.bg.break", 120, lambda c: pomodoro_background(c, SOFT_BLUE)),
        ("navigation.cancel", 22, cancel),
        ("navigation.focus.start.22", 22, lambda c: start_focus(c, TEAL)),
        ("navigation.screentime.22", 22, lambda c: screen_time(c, hex_colour("3399FF"))),
    ]
    # The figures' icons and "navigation.focus.22" are drawn with the screen-time screens' own artwork.
    return result


def main():
    os.makedirs(TARGET, exist_ok=True)
    for name, points, draw in images():
        for scale in (2, 3):
            pixels = points * scale
            surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, pixels, pixels)
            c = cairo.Context(surface)
            c.scale(pixels, pixels)
            draw(c)
            surface.write_to_png(os.path.join(TARGET, f"{name}@{scale}x.png"))


if __name__ == "__main__":
    main()

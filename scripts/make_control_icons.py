#!/usr/bin/env python3
"""Draws the artwork of the Control-Center controls and of the shield icon as PNG
files: simple white glyphs (the controls) and a blue plate with a white shield
(the shield). Pure Python, no imaging library: shapes are tested per sample,
4 x 4 samples a pixel.

usage: make_control_icons.py CONTROLS_DIR SHIELD_DIR
"""
import math
import os
import struct
import sys
import zlib


def png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def coverage(inside, x, y, n=4):
    hits = 0
    for j in range(n):
        for i in range(n):
            if inside(x + (i + 0.5) / n, y + (j + 0.5) / n):
                hits += 1
    return hits / (n * n)


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w):
    return lambda x, y: (r - w / 2) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= (r + w / 2) ** 2


def segment(x0, y0, x1, y1, w):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0, min(1, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def glyph(path, shape, size=64, color=(255, 255, 255)):
    def pixel(x, y):
        a = coverage(shape, x, y)
        return bytes((*color, int(round(a * 255))))
    png(path, size, size, pixel)


def shield_outline(cx, top, w, h):
    # A shield: straight shoulders, sides curving to a point.
    points = []
    for k in range(0, 21):
        t = k / 20
        points.append((cx - w / 2 + (w / 2) * t ** 2.2, top + h * 0.3 + (h * 0.7) * t))
    points = [(cx - w / 2, top + h * 0.08), (cx, top)] + [(cx + w / 2, top + h * 0.08)] + \
        [(2 * cx - px, py) for px, py in points] + list(reversed(points))
    return polygon(points)


def main():
    controls, shield_dir = sys.argv[1], sys.argv[2]
    os.makedirs(controls, exist_ok=True)
    os.makedirs(shield_dir, exist_ok=True)
    s = 64
    # Open the app: a box with an arrow leaving it.
    box = minus(rounded_rect(8, 14, 50, 56, 9), rounded_rect(14, 20, 44, 50, 4))
    gap = polygon([(30, 8), (60, 8), (60, 38), (36, 38), (30, 30)])
    arrow = union(segment(28, 36, 52, 12, 6), polygon([(36, 8), (56, 8), (56, 28)]))
    glyph(os.path.join(controls, "control-center.open.png"), union(minus(box, gap), arrow), s)
    # The break control: a shield with a pause mark.
    outer = shield_outline(32, 6, 46, 54)
    inner = shield_outline(32, 12, 34, 42)
    bars = union(rounded_rect(24, 22, 29, 42, 2), rounded_rect(35, 22, 40, 42, 2))
    glyph(os.path.join(controls, "control-center.quellane.png"), union(minus(outer, inner), bars), s)
    # Pomodoro: a round fruit with a leaf.
    fruit = circle(32, 37, 21)
    leaf = union(polygon([(32, 14), (20, 8), (28, 18)]), polygon([(32, 14), (44, 8), (36, 18)]),
                 segment(32, 6, 32, 16, 4))
    glyph(os.path.join(controls, "control-center.pomodoro.png"), union(minus(fruit, circle(32, 14, 5)), leaf), s)
    # Countdown: a timer with its hand and a crown.
    timer = union(ring(32, 36, 20, 6), segment(32, 36, 32, 22, 5), rounded_rect(26, 4, 38, 10, 2),
                  segment(32, 9, 32, 15, 5))
    glyph(os.path.join(controls, "control-center.countdown.png"), timer, s)
    # Add time: a circular arrow around a plus (it turns while a session runs).
    def arc(x, y):
        dx, dy = x - 32, y - 32
        d = math.hypot(dx, dy)
        angle = math.degrees(math.atan2(dy, dx)) % 360
        return 20 <= d <= 26 and not (270 <= angle <= 320)
    head = polygon([(30, 0), (44, 9), (30, 16)])
    plus = union(rounded_rect(29, 21, 35, 43, 2), rounded_rect(21, 29, 43, 35, 2))
    glyph(os.path.join(controls, "control-center.addTime.png"), union(arc, head, plus), s)
    # The shield icon: a blue plate with a white shield and a small clock.
    size = 120
    plate = rounded_rect(0, 0, size, size, 26)
    mark = minus(shield_outline(60, 18, 64, 80), union(ring(60, 58, 14, 5), segment(60, 58, 60, 48, 4)))
    def pixel(x, y):
        p = coverage(plate, x, y)
        m = coverage(mark, x, y)
        r = int(round(101 * (1 - m) + 255 * m))
        g = int(round(158 * (1 - m) + 255 * m))
        b = int(round(240 * (1 - m) + 255 * m))
        return bytes((r, g, b, int(round(p * 255))))
    png(os.path.join(shield_dir, "shield.app.icon.png"), size, size, pixel)


if __name__ == "__main__":
    main()

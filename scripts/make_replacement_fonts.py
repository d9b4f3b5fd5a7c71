#!/usr/bin/python3
"""Makes the font files the project ships: the system font and the faces the
shared framework Kestrune carries.

Both stand on Roboto (Debian's fonts-roboto-unhinted, Apache-2.0), whose
proportions are close to those the screens were laid out for: its digits are
all 0.56-0.57 em wide (tabular), and they hold at most 15.6 pt of ink at 30 pt.
The files carry names of this project ("Dorvane Sans", "Dorvane Display"...), so
that no face installed on a machine can be taken for them, and the licence goes
beside them.

- The system font, "Dorvane Sans" (platform/graphics/Resources): every weight
  Roboto has from light to black, with all of Roboto's characters. Semibold is
  drawn with the bold face (the nearest weight the family has).
- The framework's faces (core/Resources): Latin subsets. Nothing in the files
  names the faces they stand in for: the framework's font table
  (core/Extensions/Fonts.cpp) maps those names to these faces, and the two lists
  must agree.

Needs python3-fonttools (Debian). Run from the repository root:
    /usr/bin/python3 scripts/make_replacement_fonts.py
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/roboto/unhinted"
SYSTEM_TARGET = os.path.join("platform", "graphics", "Resources")
FRAMEWORK_TARGET = os.path.join("core", "Resources")
COPYRIGHT = "/usr/share/doc/fonts-roboto-unhinted/copyright"
APACHE = "/usr/share/common-licenses/Apache-2.0"
LICENCE_FILE = "Fonts-LICENSE-Roboto.txt"

# file name, Roboto source, family, style, PostScript name, weight class, width class
SYSTEM_FACES = [
    ("DorvaneSans-Light.ttf", "RobotoTTF/Roboto-Light.ttf", "Dorvane Sans", "Light", "DorvaneSans-Light", 300, 5),
    ("DorvaneSans-Regular.ttf", "RobotoTTF/Roboto-Regular.ttf", "Dorvane Sans", "Regular", "DorvaneSans-Regular", 400,
     5),
    ("DorvaneSans-Medium.ttf", "RobotoTTF/Roboto-Medium.ttf", "Dorvane Sans", "Medium", "DorvaneSans-Medium", 500, 5),
    ("DorvaneSans-Bold.ttf", "RobotoTTF/Roboto-Bold.ttf", "Dorvane Sans", "Bold", "DorvaneSans-Bold", 700, 5),
    ("DorvaneSans-Black.ttf", "RobotoTTF/Roboto-Black.ttf", "Dorvane Sans", "Black", "DorvaneSans-Black", 900, 5),
]

FRAMEWORK_FACES = [
    ("DorvaneWide-Bold.ttf", "RobotoTTF/Roboto-Bold.ttf", "Dorvane Wide", "Bold", "DorvaneWide-Bold", 700, 7),
    ("DorvaneWide-Medium.ttf", "RobotoTTF/Roboto-Medium.ttf", "Dorvane Wide", "Medium", "DorvaneWide-Medium", 500, 7),
    ("DorvaneTall-Bold.ttf", "RobotoCondensed-Bold.ttf", "Dorvane Tall", "Bold", "DorvaneTall-Bold", 700, 3),
    ("DorvaneRounded-Regular.ttf", "RobotoTTF/Roboto-Regular.ttf", "Dorvane Rounded", "Regular",
     "DorvaneRounded-Regular", 400, 5),
    ("DorvaneRounded-Semibold.ttf", "RobotoTTF/Roboto-Bold.ttf", "Dorvane Rounded", "Semibold",
     "DorvaneRounded-Semibold", 600, 5),
    ("DorvaneRounded-Bold.ttf", "RobotoTTF/Roboto-Bold.ttf", "Dorvane Rounded", "Bold", "DorvaneRounded-Bold", 700, 5),
    ("DorvaneDisplay-Bold.ttf", "RobotoTTF/Roboto-Bold.ttf", "Dorvane Display", "Bold", "DorvaneDisplay-Bold", 700, 5),
    ("DorvaneDisplay-Medium.ttf", "RobotoTTF/Roboto-Medium.ttf", "Dorvane Display", "Medium",
     "DorvaneDisplay-Medium", 500, 5),
    ("DorvaneDisplay-Semibold.ttf", "RobotoTTF/Roboto-Bold.ttf", "Dorvane Display", "Semibold",
     "DorvaneDisplay-Semibold", 600, 5),
    ("DorvaneDisplay-Regular.ttf", "RobotoTTF/Roboto-Regular.ttf", "Dorvane Display", "Regular",
     "DorvaneDisplay-Regular", 400, 5),
    ("DorvaneDisplay-Light.ttf", "RobotoTTF/Roboto-Light.ttf", "Dorvane Display", "Light", "DorvaneDisplay-Light", 300,
     5),
    ("DorvaneRoundedPro-Heavy.ttf", "RobotoTTF/Roboto-Black.ttf", "Dorvane Rounded Pro", "Heavy",
     "DorvaneRoundedPro-Heavy", 800, 5),
]

# Latin, punctuation, currency and the marks the app's texts use.
LATIN = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x250)) + list(range(0x2000, 0x2070))
         + [0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x2236, 0xFFFD])

# Names rewritten here; the copyright (0), version (5), trademark (7) and licence
# (13, 14) records stay as Roboto has them.
RENAMED = {1, 2, 3, 4, 6, 16, 17, 18, 21, 22}


def load_font(path, unicodes):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    if unicodes is None:
        subsetter.populate(unicodes=font.getBestCmap().keys())
    else:
        subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    return font


def rename(font, family, style, postscript, weight, width):
    name = font["name"]
    name.names = [record for record in name.names if record.nameID not in RENAMED]
    full = family + " " + style
    values = {1: family, 2: style, 3: postscript + ";dorvane", 4: full, 6: postscript, 16: family, 17: style}
    if style not in ("Regular", "Bold"):
        # Legacy family and style pairs hold only Regular and Bold: the style
        # joins the family there, as font tools do.
        values[1] = full
        values[2] = "Regular"
    values[10] = "Derived from Roboto; renamed for Dorvane."
    for name_id, text in values.items():
        name.setName(text, name_id, 3, 1, 0x409)
        name.setName(text, name_id, 1, 0, 0)

    os2 = font["OS/2"]
    os2.usWeightClass = weight
    os2.usWidthClass = width
    bold = weight >= 700 and style == "Bold"
    os2.fsSelection &= ~((1 << 0) | (1 << 5) | (1 << 6))
    os2.fsSelection |= (1 << 5) if bold else (1 << 6)
    head = font["head"]
    head.macStyle = (head.macStyle & ~0b11) | (1 if bold else 0)
    if "post" in font:
        font["post"].italicAngle = 0


def write_licence(target):
    with open(COPYRIGHT, encoding="utf-8") as copyright_file, open(APACHE, encoding="utf-8") as apache:
        text = ("The Dorvane faces in this folder are Roboto, renamed (and subset), under the Apache License 2.0.\n\n"
                + copyright_file.read() + "\n\n" + apache.read())
    with open(os.path.join(target, LICENCE_FILE), "w", encoding="utf-8") as out:
        out.write(text)


def make(faces, target, unicodes):
    os.makedirs(target, exist_ok=True)
    for file_name, source, family, style, postscript, weight, width in faces:
        font = load_font(os.path.join(SOURCE, source), unicodes)
        rename(font, family, style, postscript, weight, width)
        font.recalcTimestamp = False  # the same input gives the same bytes
        font.save(os.path.join(target, file_name))
        TTFont(os.path.join(target, file_name)).close()  # reads back
        print(os.path.join(target, file_name))
    write_licence(target)


def main():
    make(SYSTEM_FACES, SYSTEM_TARGET, None)
    make(FRAMEWORK_FACES, FRAMEWORK_TARGET, LATIN)
    old = os.path.join(FRAMEWORK_TARGET, "Fonts-LICENSE-DejaVu.txt")
    if os.path.exists(old):
        os.remove(old)
    return 0


if __name__ == "__main__":
    sys.exit(main())

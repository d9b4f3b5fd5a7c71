#!/usr/bin/python3
"""Makes the font files that the shared framework Kestrune carries.

The faces the framework names cannot ship, so it carries faces of its own in
their place: subsets of DejaVu faces (Debian's fonts-dejavu-core) under names of
this project ("Dorvane Display", "Dorvane Wide"...), as the Bitstream Vera
licence allows for modified copies that no longer carry the names "Bitstream" or
"Vera". Nothing in the files names the faces they stand in for: the framework's
font table (core/Extensions/Fonts.cpp) maps those names to these faces, and
the two lists must agree.

Needs python3-fonttools (Debian). Run from the repository root:
    /usr/bin/python3 scripts/make_replacement_fonts.py
"""
import os
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/truetype/dejavu"
TARGET = os.path.join("core", "Resources")
LICENCE = "/usr/share/doc/fonts-dejavu-core/copyright"

# file name, DejaVu source, family, style, PostScript name, weight class, width class
FACES = [
    ("DorvaneWide-Bold.ttf", "DejaVuSans-Bold.ttf", "Dorvane Wide", "Bold", "DorvaneWide-Bold", 700, 7),
    ("DorvaneWide-Medium.ttf", "DejaVuSans.ttf", "Dorvane Wide", "Medium", "DorvaneWide-Medium", 500, 7),
    ("DorvaneTall-Bold.ttf", "DejaVuSansCondensed-Bold.ttf", "Dorvane Tall", "Bold", "DorvaneTall-Bold", 700, 3),
    ("DorvaneRounded-Regular.ttf", "DejaVuSans.ttf", "Dorvane Rounded", "Regular", "DorvaneRounded-Regular", 400, 5),
    ("DorvaneRounded-Semibold.ttf", "DejaVuSans-Bold.ttf", "Dorvane Rounded", "Semibold", "DorvaneRounded-Semibold",
     600, 5),
    ("DorvaneRounded-Bold.ttf", "DejaVuSans-Bold.ttf", "Dorvane Rounded", "Bold", "DorvaneRounded-Bold", 700, 5),
    ("DorvaneDisplay-Bold.ttf", "DejaVuSans-Bold.ttf", "Dorvane Display", "Bold", "DorvaneDisplay-Bold", 700, 5),
    ("DorvaneDisplay-Medium.ttf", "DejaVuSans.ttf", "Dorvane Display", "Medium", "DorvaneDisplay-Medium", 500, 5),
    ("DorvaneDisplay-Semibold.ttf", "DejaVuSans-Bold.ttf", "Dorvane Display", "Semibold", "DorvaneDisplay-Semibold",
     600, 5),
    ("DorvaneDisplay-Regular.ttf", "DejaVuSans.ttf", "Dorvane Display", "Regular", "DorvaneDisplay-Regular", 400, 5),
    ("DorvaneDisplay-Light.ttf", "DejaVuSans-ExtraLight.ttf", "Dorvane Display", "Light", "DorvaneDisplay-Light", 300,
     5),
    ("DorvaneRoundedPro-Heavy.ttf", "DejaVuSans-Bold.ttf", "Dorvane Rounded Pro", "Heavy", "DorvaneRoundedPro-Heavy",
     800, 5),
]

# Latin, punctuation, currency and the marks the app's texts use.
UNICODES = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x250)) + list(range(0x2000, 0x2070))
            + [0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2212, 0x2236, 0xFFFD])

# Names rewritten here; the copyright (0), version (5), trademark (7) and licence
# (13, 14) records stay as DejaVu has them.
RENAMED = {1, 2, 3, 4, 6, 16, 17, 18, 21, 22}


def subset_font(path):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    font = subset.load_font(path, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=UNICODES)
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
    values[10] = "Derived from DejaVu Sans; renamed and subset for Dorvane."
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


def main():
    os.makedirs(TARGET, exist_ok=True)
    for file_name, source, family, style, postscript, weight, width in FACES:
        font = subset_font(os.path.join(SOURCE, source))
        rename(font, family, style, postscript, weight, width)
        font.recalcTimestamp = False  # the same input gives the same bytes
        font.save(os.path.join(TARGET, file_name))
        TTFont(os.path.join(TARGET, file_name)).close()  # reads back
        print(file_name)
    shutil.copyfile(LICENCE, os.path.join(TARGET, "Fonts-LICENSE-DejaVu.txt"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Makes the font files that the shared framework Kestrune carries.

The faces the framework names cannot ship, so each file is a subset of a DejaVu
face (Debian's fonts-dejavu-core) renamed to the face it stands in for: the
Bitstream Vera licence allows modified copies when they no longer carry the names
"Bitstream" or "Vera". The file names, PostScript names, weights and widths are
what the framework looks them up by.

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
    ("OGJ Type Design - Sequel 100 Wide 75 Wide.otf", "DejaVuSans-Bold.ttf",
     "Sequel 100 Wide", "75 Wide", "Sequel100Wide-75Wide", 700, 7),
    ("OGJ Type Design - Sequel 100 Wide 55 Wide.otf", "DejaVuSans.ttf",
     "Sequel 100 Wide", "55 Wide", "Sequel100Wide-55Wide", 500, 7),
    ("BebasFuckNeue-Bold.otf", "DejaVuSansCondensed-Bold.ttf",
     "Bebas Fuck Neue", "Bold", "BebasFuckNeue-Bold", 700, 3),
    ("SF-Compact-Rounded-Regular-subfont.ttf", "DejaVuSans.ttf",
     "SF Compact Rounded", "Regular", "SFCompactRounded-Regular", 400, 5),
    ("SF-Compact-Rounded-Semibold-subfont.ttf", "DejaVuSans-Bold.ttf",
     "SF Compact Rounded", "Semibold", "SFCompactRounded-Semibold", 600, 5),
    ("SF-Compact-Rounded-Bold-subfont.ttf", "DejaVuSans-Bold.ttf",
     "SF Compact Rounded", "Bold", "SFCompactRounded-Bold", 700, 5),
    ("SFCompactDisplay-Bold-subfont.ttf", "DejaVuSans-Bold.ttf",
     "SF Compact Display", "Bold", "SFCompactDisplay-Bold", 700, 5),
    ("SFCompactDisplay-Medium-subfont.ttf", "DejaVuSans.ttf",
     "SF Compact Display", "Medium", "SFCompactDisplay-Medium", 500, 5),
    ("SFCompactDisplay-Semibold-Subfont.ttf", "DejaVuSans-Bold.ttf",
     "SF Compact Display", "Semibold", "SFCompactDisplay-Semibold", 600, 5),
    ("SFCompactDisplay-Regular-subfont.otf", "DejaVuSans.ttf",
     "SF Compact Display", "Regular", "SFCompactDisplay-Regular", 400, 5),
    ("SFCompactDisplay-Light-subfont.ttf", "DejaVuSans-ExtraLight.ttf",
     "SF Compact Display", "Light", "SFCompactDisplay-Light", 300, 5),
    ("SFProRounded-Heavy-subfont.otf", "DejaVuSans-Bold.ttf",
     "SF Pro Rounded", "Heavy", "SFProRounded-Heavy", 800, 5),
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
        font.save(os.path.join(TARGET, file_name))
        TTFont(os.path.join(TARGET, file_name)).close()  # reads back
        print(file_name)
    shutil.copyfile(LICENCE, os.path.join(TARGET, "Fonts-LICENSE-DejaVu.txt"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

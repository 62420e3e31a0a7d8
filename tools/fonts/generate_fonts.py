#!/usr/bin/env python3
"""Generates the program's glyph tables (src/platform/fonts/*_table.cpp) from free fonts.

Sources, all shipped by Debian:
  console-setup-linux  /usr/share/consolefonts   Uni2-VGA8, Lat2-VGA16 and their kin (PSF)
  unifont              /usr/share/unifont         unifont.hex, for what the console fonts lack
  hershey-fonts-data   /usr/share/hershey-fonts   Roman, Greek, gothic and mathematics sets (JHF)

Standard library only. Run from anywhere; by default it writes beside fonts.h.
"""

import argparse
import collections
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from fontgen import charset, cpp_writer  # noqa: E402
from fontgen.bitmap_font import Composed, Cropped, Only, Relabeled, Without, build_bitmap_font  # noqa: E402
from fontgen.hershey import load_jhf  # noqa: E402
from fontgen.psf import load_psf  # noqa: E402
from fontgen.stroke_font import StrokeFontSpec, StrokeSources, build_stroke_font  # noqa: E402
from fontgen.unifont_hex import load_hex  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--consolefonts", default="/usr/share/consolefonts")
    parser.add_argument("--unifont", default="/usr/share/unifont/unifont.hex")
    parser.add_argument("--hershey", default="/usr/share/hershey-fonts")
    parser.add_argument("--out", default=os.path.join(REPO, "src", "platform", "fonts"))
    return parser.parse_args()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as handle:
        handle.write(text)


def origins(glyphs):
    counts = collections.Counter(g.origin for g in glyphs if g.origin)
    return ", ".join(f"{name} {count}" for name, count in counts.most_common())


def bitmap_fonts(args):
    def console(name):
        return load_psf(os.path.join(args.consolefonts, name + ".psf.gz"), name)

    chars = charset.charset(charset.BITMAP_GREEK)
    unifont = load_hex(args.unifont)
    # The VGA fonts file arrows under the triangles, and the 256-glyph ones single
    # lines under the double box-drawing characters; the 512-glyph FullGreek
    # fonts draw real double lines.
    triangles = "►◄▲▼"
    box_drawing = "".join(chr(c) for c in range(0x2500, 0x2580))
    # Uni2-VGA8 lists its Greek shapes one letter late: the shape filed under xi
    # is the epsilon (the one under epsilon a sigma). Its N-acute is an L-cedilla.
    vga8 = Without(Relabeled(console("Uni2-VGA8"), {"ε": "ξ"}), triangles + "Ń")
    font8 = build_bitmap_font(8, chars, [Only(console("FullGreek-VGA8"), box_drawing), vga8, Composed(vga8),
                                         Cropped(unifont, 8)])
    text16 = build_bitmap_font(16, chars, [Only(console("FullGreek-VGA16"), box_drawing),
                                           Without(console("Lat2-VGA16"), triangles),
                                           Only(console("Greek-VGA16"), "ε"), unifont])
    return [
        ("font_8x8_table.cpp", cpp_writer.bitmap_font_source(
            "kFont8x8", "Font 0 of the graphics device, 8x8 pixels.", "Uni2-VGA8, FullGreek-VGA8 (console-setup-linux), GNU Unifont",
            chars, font8, 8), origins(font8)),
        ("text_mode_font_table.cpp", cpp_writer.bitmap_font_source(
            "kTextModeFont", "The text screen's font in the window, 8x16 pixels.",
            "Lat2-VGA16, FullGreek-VGA16, Greek-VGA16 (console-setup-linux), GNU Unifont", chars, text16, 16), origins(text16)),
    ]


def stroke_fonts(args):
    def jhf(name):
        return load_jhf(os.path.join(args.hershey, name + ".jhf"))

    math_set, symbol_set = jhf("mathlow"), jhf("symbolic")
    simplex, triplex = jhf("rowmans"), jhf("rowmant")
    cp852 = charset.charset()
    fonts = [
        # TRIP: title font. Advances at Hershey's own width make a typical title
        # average 17 units a character, which the centred title layouts assume.
        ("stroke_font_trip_table.cpp", "kTripStrokeFont", "Hershey triplex Roman, complex Greek",
         StrokeFontSpec("TRIP", 24, 7, 1.0, True, charset.charset(charset.TRIP_GREEK)),
         StrokeSources(triplex, jhf("greekc"), math_set, symbol_set, triplex)),
        # LITT: small running text; x scaled so that most advances come to 6.
        ("stroke_font_litt_table.cpp", "kLittStrokeFont", "Hershey simplex Roman, simplex Greek",
         StrokeFontSpec("LITT", 8, 2, 0.3, False, charset.charset(charset.LITT_GREEK),
                        # The formulas of the theory pages place their sub- and superscripts
                        # for these characters at 6 units.
                        {" ": 6, "-": 6, "+": 6, "=": 6}, small=True),
         StrokeSources(simplex, jhf("greeks"), math_set, symbol_set, simplex)),
        ("stroke_font_sans_table.cpp", "kSansStrokeFont", "Hershey simplex sans-serif",
         StrokeFontSpec("SANS", 24, 7, 1.0, False, cp852),
         StrokeSources(jhf("futural"), None, math_set, symbol_set, simplex)),
        ("stroke_font_goth_table.cpp", "kGothStrokeFont", "Hershey gothic English",
         StrokeFontSpec("GOTH", 24, 7, 1.0, True, cp852),
         StrokeSources(jhf("gothiceng"), None, math_set, symbol_set, triplex)),
    ]
    results = []
    for filename, object_name, what, spec, sources in fonts:
        glyphs = build_stroke_font(spec, sources)
        text, count = cpp_writer.stroke_font_source(
            object_name, f"Stroked font {spec.name}: capital height {spec.capital_height}, "
            f"descender {spec.descender} units.", f"{what} (hershey-fonts-data)", spec, glyphs)
        results.append((filename, text, f"{count} points; " + origins(glyphs)))
    return results


def main():
    args = parse_args()
    for filename, text, summary in bitmap_fonts(args) + stroke_fonts(args):
        write(os.path.join(args.out, filename), text)
        print(f"{filename}: {summary}")


if __name__ == "__main__":
    main()

"""Builds a stroked font of 256 glyphs from Hershey sets, scaled to the font's metrics.

Scaling: x by `x_scale`; y above the baseline by capital height / 21 and below
it by descender / 7, so capitals end exactly at the capital height and
descenders at the descender depth. Advances are whole font units; each glyph is
centred in its rounded advance.
"""

import math
import unicodedata
from dataclasses import dataclass, field

from . import hershey, stroke_marks

HERSHEY_CAP = hershey.BASELINE - hershey.CAP_TOP                # 21
HERSHEY_DESCENDER = hershey.DESCENDER_BOTTOM - hershey.BASELINE  # 7

# Positions of the Greek lower case in Hershey's Greek sets (their Latin stand-ins).
HERSHEY_GREEK = {"α": "a", "β": "b", "γ": "c", "δ": "d", "ε": "e", "ζ": "f", "η": "g", "θ": "h", "ι": "i",
                 "κ": "j", "λ": "k", "μ": "l", "ν": "m", "ξ": "n", "ο": "o", "π": "p", "ρ": "q", "σ": "r",
                 "τ": "s", "υ": "t", "φ": "u", "χ": "v", "ψ": "w", "ω": "x"}
# Positions in Hershey's lower-case mathematics set.
HERSHEY_MATH = {"∞": "_", "×": "#", "÷": "x", "→": "i", "↑": "j", "←": "k", "↓": "l"}
# Positions in Hershey's symbol set.
HERSHEY_SYMBOLS = {"§": "i", "♠": "m", "♥": "n", "♦": "o", "♣": "p"}
# Characters drawn as another character's glyph.
SAME_AS = {"\u00ad": "-"}
# In a small font these reach from the descender to the capital height and no
# higher, so a fraction bar just above a line of formula clears them.
BRACKETS = set("()[]")


@dataclass
class StrokeSources:
    latin: dict             # code -> HersheyGlyph
    greek: dict = None
    math: dict = None
    symbols: dict = None
    degree: dict = None     # a set whose code 0x7F is the degree sign


@dataclass
class StrokeFontSpec:
    name: str
    capital_height: int
    descender: int
    x_scale: float
    heavy: bool             # strokes drawn several times side by side (triplex, gothic)
    chars: list             # 256 characters, None for blank codes
    advances: dict = field(default_factory=dict)  # character -> advance where the layouts need a fixed one
    small: bool = False     # drawn only a few pixels high: marks lifted clear, brackets within the text


@dataclass
class ScaledGlyph:
    advance: int
    strokes: list = field(default_factory=list)  # polylines in font units, y up
    origin: str = ""


def _compose(char, sources, spec):
    """The Hershey glyph for `char` and where it came from, or None when none can be made."""
    if char in SAME_AS:
        char = SAME_AS[char]
    if char.isascii() and char.isprintable():
        return sources.latin[ord(char)], "latin"
    if char in HERSHEY_GREEK and sources.greek:
        return sources.greek[ord(HERSHEY_GREEK[char])], "greek"
    if char in HERSHEY_MATH and sources.math:
        return sources.math[ord(HERSHEY_MATH[char])], "math"
    if char in HERSHEY_SYMBOLS and sources.symbols:
        return sources.symbols[ord(HERSHEY_SYMBOLS[char])], "symbols"
    if char == "°" and sources.degree:
        return sources.degree[0x7F], "degree"
    if char in stroke_marks.SPACING_MARKS:
        blank = hershey.HersheyGlyph(sources.latin[ord("o")].left, sources.latin[ord("o")].right, [])
        marks = stroke_marks.mark_strokes(sources.latin, "o", blank, stroke_marks.SPACING_MARKS[char], spec.heavy,
                                          spec.small)
        return hershey.HersheyGlyph(blank.left, blank.right, marks), "mark"
    parts = stroke_marks.decompose(char)
    if parts is None:
        return None
    base_char, marks = parts
    base = sources.latin[ord(base_char)]
    if base_char in "ij" and any(m not in (stroke_marks.CEDILLA, stroke_marks.OGONEK) for m in marks):
        base = stroke_marks.dotless(base)
    strokes = list(base.strokes)
    right = base.right
    for mark in marks:
        added = stroke_marks.mark_strokes(sources.latin, base_char, base, mark, spec.heavy, spec.small)
        strokes += added
        if mark == stroke_marks.APOSTROPHE:
            right = max(right, max(x for s in added for x, _ in s) + 2)
    return hershey.HersheyGlyph(base.left, right, strokes), "composed"


def _scale(glyph, spec, advance=None, within_capitals=False):
    up = spec.capital_height / HERSHEY_CAP
    if within_capitals:
        rise = max((hershey.BASELINE - y for s in glyph.strokes for _, y in s), default=HERSHEY_CAP)
        up = min(up, spec.capital_height / rise)
    down = spec.descender / HERSHEY_DESCENDER
    width = (glyph.right - glyph.left) * spec.x_scale
    if advance is None:
        advance = int(math.floor(width + 0.5))
    pad = (advance - width) / 2

    def point(x, y):
        rise = hershey.BASELINE - y
        return ((x - glyph.left) * spec.x_scale + pad, rise * (up if rise >= 0 else down))

    return advance, [[point(x, y) for x, y in stroke] for stroke in glyph.strokes]


def build_stroke_font(spec, sources):
    """One ScaledGlyph per code; codes without any glyph get advance 0 and no strokes."""
    glyphs = []
    space_advance = _scale(sources.latin[ord(" ")], spec, spec.advances.get(" "))[0]
    for code, char in enumerate(spec.chars):
        if char is None:
            # 0xFF is the no-break space of the character set: blank, but as wide as a space.
            glyphs.append(ScaledGlyph(space_advance if code == 0xFF else 0, [], "blank"))
            continue
        made = _compose(char, sources, spec)
        if made is None:
            glyphs.append(ScaledGlyph(0, [], "missing"))
            continue
        glyph, origin = made
        advance, strokes = _scale(glyph, spec, spec.advances.get(char), spec.small and char in BRACKETS)
        glyphs.append(ScaledGlyph(advance, strokes, origin))
    return glyphs


def describe(char):
    if char is None:
        return "blank"
    return unicodedata.name(char, f"U+{ord(char):04X}")

"""Diacritical marks for Hershey glyphs, which carry none: a letter is its base plus mark strokes.

All geometry is in Hershey units (y downwards, baseline 9, capitals at -12,
lower case at -5). Marks sit between the x-height and the capital height over
lower case, and in a band above the capitals over capitals and ascenders, low
enough to stay inside the font's text height (capital height + descender).
"""

import math
import unicodedata

from . import hershey

ACUTE, CARON, RING, DIAERESIS = "\u0301", "\u030c", "\u030a", "\u0308"
CIRCUMFLEX, DOUBLE_ACUTE, BREVE, DOT = "\u0302", "\u030b", "\u0306", "\u0307"
CEDILLA, OGONEK = "\u0327", "\u0328"
STROKE, BAR, APOSTROPHE = "stroke", "bar", "apostrophe"

# Letters without a canonical decomposition: base and mark.
SPECIAL_LETTERS = {"ł": ("l", STROKE), "Ł": ("L", STROKE), "đ": ("d", BAR), "Đ": ("D", BAR)}
# The caron of these letters is written as an apostrophe beside the ascender.
APOSTROPHE_CARON = set("dtlL")
# Spacing marks drawn alone over an empty lower-case cell.
SPACING_MARKS = {"´": ACUTE, "˝": DOUBLE_ACUTE, "˛": OGONEK, "ˇ": CARON, "˘": BREVE,
                 "¸": CEDILLA, "¨": DIAERESIS, "˙": DOT}

LOW_BAND = (-7.5, -12.0)    # bottom, top of marks over lower case
HIGH_BAND = (-13.5, -17.2)  # over capitals and ascenders; top stays inside the text height
# A small font drawn a few pixels high needs its marks lifted further, so that
# a row of pixels stays empty between mark and letter once rounded to pixels.
SMALL_FONT_BANDS = ((-9.0, -13.5), (-14.8, -17.2))
# Marks of two parts, and the apostrophe beside an ascender, spread wider there too.
SMALL_FONT_SPREAD = 1.6


def decompose(char):
    """(base letter, [marks]) for a letter built from an ASCII letter, else None."""
    if char in SPECIAL_LETTERS:
        base, mark = SPECIAL_LETTERS[char]
        return base, [mark]
    parts = unicodedata.normalize("NFD", char)
    if len(parts) < 2 or not parts[0].isascii() or not parts[0].isalpha():
        return None
    base, marks = parts[0], list(parts[1:])
    if marks == [CARON] and base in APOSTROPHE_CARON:
        marks = [APOSTROPHE]
    return base, marks


def _bbox(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), max(xs), min(ys), max(ys)


def _stem_x(glyph):
    """x of the longest vertical segment: the stem of l, L, d, D."""
    best, best_length = None, -1.0
    for stroke in glyph.strokes:
        for (x0, y0), (x1, y1) in zip(stroke, stroke[1:]):
            if abs(x1 - x0) <= 1 and abs(y1 - y0) > best_length:
                best, best_length = (x0 + x1) / 2, abs(y1 - y0)
    return best


def dotless(glyph):
    """The glyph without strokes lying wholly above the x-height (the dot of i and j)."""
    kept = [s for s in glyph.strokes if max(p[1] for p in s) > hershey.X_TOP - 3]
    return hershey.HersheyGlyph(glyph.left, glyph.right, kept)


def _dot_shape(font):
    """The font's own dot, as the i carries it, centred on (0, 0)."""
    strokes = [s for s in font[ord("i")].strokes if max(p[1] for p in s) <= hershey.X_TOP - 3]
    x0, x1, y0, y1 = _bbox([p for s in strokes for p in s])
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return [[(x - cx, y - cy) for x, y in s] for s in strokes]


def _ring(cx, cy, radius, steps=12):
    return [[(cx + radius * math.cos(2 * math.pi * k / steps), cy + radius * math.sin(2 * math.pi * k / steps))
             for k in range(steps + 1)]]


def _shift(strokes, dx, dy):
    return [[(x + dx, y + dy) for x, y in s] for s in strokes]


def _thicken(strokes, heavy):
    """Heavy fonts draw their strokes three times side by side; marks follow suit."""
    if not heavy:
        return strokes
    result = []
    for stroke in strokes:
        x0, x1, y0, y1 = _bbox(stroke)
        horizontal = (x1 - x0) > 2 * (y1 - y0)
        for d in (-0.5, 0.5):
            result.append([(x, y + d) if horizontal else (x + d, y) for x, y in stroke])
        result.append(stroke)
    return result


def mark_strokes(font, base_char, base, mark, heavy, small=False):
    """Strokes of `mark` placed on `base`, the glyph of `base_char` in `font` (code -> HersheyGlyph);
    `small` for a font drawn only a few pixels high."""
    bands = SMALL_FONT_BANDS if small else (LOW_BAND, HIGH_BAND)
    spread = SMALL_FONT_SPREAD if small else 1.0
    above = [p for p in base.points() if p[1] <= hershey.BASELINE] or [(0, 0)]
    x0, x1, top, _ = _bbox(above)
    cx = (x0 + x1) / 2
    low_band, high_band = bands
    bottom, peak = high_band if top <= hershey.X_TOP - 4 else low_band
    height = bottom - peak
    mid = (bottom + peak) / 2
    dot = _dot_shape(font)

    if mark == ACUTE:
        return _thicken([[(cx - 1.0, bottom), (cx + 2.0, peak)]], heavy)
    if mark == DOUBLE_ACUTE:
        # Far enough apart that the two strokes stay two once thickened.
        return _thicken([[(cx - 3.5 * spread, bottom), (cx - 1.0 * spread, peak)],
                         [(cx + 1.0 * spread, bottom), (cx + 3.5 * spread, peak)]], heavy)
    if mark == CARON:
        return _thicken([[(cx - 3.0, peak), (cx, bottom), (cx + 3.0, peak)]], heavy)
    if mark == CIRCUMFLEX:
        return _thicken([[(cx - 3.0, bottom), (cx, peak), (cx + 3.0, bottom)]], heavy)
    if mark == BREVE:
        arc = [(cx - 3.0 * math.cos(math.pi * k / 8), peak + height * math.sin(math.pi * k / 8)) for k in range(9)]
        return _thicken([arc], heavy)
    if mark == RING:
        radius = height / 2
        strokes = _ring(cx, mid, radius)
        return strokes + (_ring(cx, mid, radius - 0.6) if heavy else [])
    if mark == DIAERESIS:
        return _shift(dot, cx - 2.5 * spread, mid) + _shift(dot, cx + 2.5 * spread, mid)
    if mark == DOT:
        return _shift(dot, cx, mid)
    if mark == CEDILLA:
        y = hershey.BASELINE
        return _thicken([[(cx + 0.5, y), (cx - 0.5, y + 2), (cx + 1.0, y + 2), (cx + 2.0, y + 3),
                          (cx + 1.5, y + 4.2), (cx - 1.5, y + 4.6)]], heavy)
    if mark == OGONEK:
        foot = [p for p in base.points() if p[1] >= hershey.BASELINE - 2] or above
        ax = max(p[0] for p in foot)
        y = hershey.BASELINE
        return _thicken([[(ax, y), (ax - 1.5, y + 1.5), (ax - 1.5, y + 3), (ax - 0.5, y + 4), (ax + 1.5, y + 4)]], heavy)
    if mark == STROKE:
        sx = _stem_x(base)
        low = -1.0 if base_char.isupper() else 0.5
        return _thicken([[(sx - 3.0, low), (sx + 3.0, low - 5.0)]], heavy)
    if mark == BAR:
        sx = _stem_x(base)
        y = -1.5 if base_char.isupper() else -9.0
        return _thicken([[(sx - 3.0, y), (sx + 3.5, y)]], heavy)
    if mark == APOSTROPHE:
        # Right of whatever the letter draws near its top: the stem of d, l, L, t.
        apostrophe = font[ord("'")]
        ax0, _, ay0, _ = _bbox(apostrophe.points())
        reach = max(p[0] for p in above if p[1] <= top + 4)
        gap = 4.0 * spread
        dx, dy = reach + gap - ax0, top - ay0
        # Lifted clear of what the letter draws below it (the cross-bar of t).
        placed = [(x + dx, y + dy) for x, y in apostrophe.points()]
        left, low = min(p[0] for p in placed), max(p[1] for p in placed)
        below = [p[1] for p in base.points() if p[0] >= left - 2.0 * spread]
        clearance = 2.5 * spread
        if below and low > min(below) - clearance:
            dy -= min(low - (min(below) - clearance), top - HIGH_BAND[1])
        return _shift(apostrophe.strokes, dx, dy)
    raise ValueError(f"no strokes for mark U+{ord(mark):04X}" if len(mark) == 1 else f"no strokes for {mark}")

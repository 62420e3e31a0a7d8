"""Assembles a 256-glyph bitmap font from screen fonts, taking each glyph from the first that has it.

A source is anything with `name`, `height` and `rows(char)` (None when it has no
glyph): a PsfFont, a HexFont, or one of the adapters below.
"""

import itertools
import unicodedata
from dataclasses import dataclass

# Characters a font may draw under another name.
ALIASES = {"\u00ad": "-"}  # soft hyphen

ABOVE_MARKS = {"\u0301", "\u030c", "\u030a", "\u0308", "\u0302", "\u030b", "\u0306", "\u0307"}


@dataclass
class BitmapGlyph:
    rows: list
    origin: str  # which font the glyph came from, "" for blank


class Relabeled:
    """Takes `wanted` from the glyph the font lists under `listed`, where its table is one place off."""

    def __init__(self, source, fixes):
        self.source, self.fixes = source, dict(fixes)
        self.name, self.height = source.name, source.height

    def rows(self, char):
        if char not in self.fixes:
            return self.source.rows(char)
        rows, wrong = self.source.rows(self.fixes[char]), self.source.rows(char)
        if rows is None or rows == wrong:
            raise ValueError(f"{self.name}: expected {char!r} under {self.fixes[char]!r}")
        return rows


class Without:
    """A font minus glyphs its table files under the wrong character."""

    def __init__(self, source, chars):
        self.source, self.chars = source, set(chars)
        self.name, self.height = source.name, source.height

    def rows(self, char):
        return None if char in self.chars else self.source.rows(char)


class Only:
    """A font reduced to the few glyphs wanted from it."""

    def __init__(self, source, chars):
        self.source, self.chars = source, set(chars)
        self.name, self.height = source.name, source.height

    def rows(self, char):
        return self.source.rows(char) if char in self.chars else None


class Cropped:
    """Glyphs of a taller font whose ink fits into `height` rows, centred in them."""

    def __init__(self, source, height):
        self.source, self.height = source, height
        self.name = f"{source.name} cropped"

    def rows(self, char):
        rows = self.source.rows(char)
        if rows is None:
            return None
        inked = [y for y, row in enumerate(rows) if row]
        if not inked or inked[-1] - inked[0] + 1 > self.height:
            return None
        top = inked[0] - (self.height - (inked[-1] - inked[0] + 1)) // 2
        top = max(0, min(top, len(rows) - self.height))
        return rows[top:top + self.height]


class Composed:
    """Letters with a mark above, made from two letters of the same font that a font has.

    The font must draw marks above letters in rows 0..mark_rows-1 and the letter
    below them: the mark comes from a letter of the same case with that mark,
    the letter from the same base letter under another mark.
    """

    def __init__(self, source, mark_rows=2):
        self.source, self.mark_rows = source, mark_rows
        self.name, self.height = f"{source.name} composed", source.height

    @staticmethod
    def _split(char):
        parts = unicodedata.normalize("NFD", char)
        if len(parts) == 2 and parts[0].isascii() and parts[0].isalpha() and parts[1] in ABOVE_MARKS:
            return parts[0], parts[1]
        return None

    @staticmethod
    def _centre(rows):
        columns = [x for row in rows for x in range(8) if row & (0x80 >> x)]
        return (min(columns) + max(columns)) / 2 if columns else 3.5

    def _letters(self):
        for code in itertools.chain(range(0x100, 0x250), range(0xC0, 0x100)):
            char = chr(code)
            split = self._split(char)
            rows = self.source.rows(char) if split else None
            if rows is not None:
                yield char, split, rows

    def rows(self, char):
        split = self._split(char)
        if split is None:
            return None
        base, mark = split
        bodies = [rows for _, (b, m), rows in self._letters() if b == base and m != mark]
        if not bodies:
            return None
        body = bodies[0][self.mark_rows:]
        centre = self._centre(body)
        marks = [(abs(self._centre(rows[:self.mark_rows]) - centre), rows[:self.mark_rows])
                 for _, (b, m), rows in self._letters() if m == mark and b.isupper() == base.isupper()]
        if not marks:
            return None
        return min(marks, key=lambda item: item[0])[1] + body


def build_bitmap_font(height, chars, sources):
    """One BitmapGlyph per code; raises when a character has no glyph in any source."""
    glyphs = []
    for code, char in enumerate(chars):
        if char is None:
            glyphs.append(BitmapGlyph([0] * height, ""))
            continue
        for source in sources:
            if source.height != height:
                raise ValueError(f"{source.name}: {source.height} rows, {height} wanted")
            rows = source.rows(char)
            if rows is None and char in ALIASES:
                rows = source.rows(ALIASES[char])
            if rows is not None:
                glyphs.append(BitmapGlyph(rows, source.name))
                break
        else:
            name = unicodedata.name(char, f"U+{ord(char):04X}")
            raise ValueError(f"code 0x{code:02X} ({name}): no source font has it")
    return glyphs

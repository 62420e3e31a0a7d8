"""Reader for GNU Unifont's .hex format: one glyph a line, "XXXX:" then the bitmap in hex."""

from dataclasses import dataclass, field


@dataclass
class HexFont:
    name: str
    height: int = 16
    glyphs: dict = field(default_factory=dict)  # code point -> hex string

    def rows(self, char):
        """The 8x16 rows for `char`; None when missing or when the glyph is 16 pixels wide."""
        bits = self.glyphs.get(ord(char))
        if bits is None or len(bits) != 32:
            return None
        return [int(bits[2 * y:2 * y + 2], 16) for y in range(16)]


def load_hex(path, name="unifont"):
    font = HexFont(name)
    with open(path, encoding="ascii") as handle:
        for line in handle:
            code, _, bits = line.strip().partition(":")
            if bits:
                font.glyphs[int(code, 16)] = bits
    return font

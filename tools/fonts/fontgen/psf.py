"""Reader for PC screen fonts (PSF1 and PSF2, optionally gzipped) with Unicode tables."""

import gzip
import struct
from dataclasses import dataclass, field

PSF1_MAGIC = b"\x36\x04"
PSF2_MAGIC = b"\x72\xb5\x4a\x86"


@dataclass
class PsfFont:
    name: str
    width: int
    height: int
    glyphs: list  # per glyph: list of `height` row integers, bit (width-1) leftmost
    by_char: dict = field(default_factory=dict)  # Unicode code point -> glyph index

    def rows(self, char):
        """Rows of the glyph the font lists for `char`, None when it lists none."""
        index = self.by_char.get(ord(char))
        return None if index is None else list(self.glyphs[index])


def _read(path):
    with open(path, "rb") as handle:
        data = handle.read()
    return gzip.decompress(data) if data[:2] == b"\x1f\x8b" else data


def _glyph_rows(blob, width, height):
    per_row = (width + 7) // 8
    rows = []
    for y in range(height):
        value = int.from_bytes(blob[y * per_row:(y + 1) * per_row], "big")
        rows.append(value >> (per_row * 8 - width))
    return rows


def load_psf(path, name=None):
    data = _read(path)
    name = name or path
    if data[:2] == PSF1_MAGIC:
        mode, height = data[2], data[3]
        count = 512 if mode & 0x01 else 256
        width, offset, glyph_size = 8, 4, height
        has_table, utf8 = bool(mode & 0x06), False
    elif data[:4] == PSF2_MAGIC:
        (_, _, offset, flags, count, glyph_size, height, width) = struct.unpack_from("<8I", data, 0)
        has_table, utf8 = bool(flags & 0x01), True
    else:
        raise ValueError(f"{path}: not a PC screen font")
    glyphs = [_glyph_rows(data[offset + i * glyph_size:offset + (i + 1) * glyph_size], width, height)
              for i in range(count)]
    font = PsfFont(name, width, height, glyphs)
    if has_table:
        position = offset + count * glyph_size
        for index in range(count):
            position = (_read_utf8_entry if utf8 else _read_ucs2_entry)(data, position, index, font.by_char)
    return font


def _read_ucs2_entry(data, position, index, by_char):
    in_sequence = False
    while True:
        (unit,) = struct.unpack_from("<H", data, position)
        position += 2
        if unit == 0xFFFF:
            return position
        if unit == 0xFFFE:
            in_sequence = True  # combining sequences follow; single characters only
        elif not in_sequence:
            by_char.setdefault(unit, index)


def _read_utf8_entry(data, position, index, by_char):
    end = data.index(b"\xff", position)
    entry = data[position:end]
    singles = entry.split(b"\xfe")[0]
    for char in singles.decode("utf-8"):
        by_char.setdefault(ord(char), index)
    return end + 1

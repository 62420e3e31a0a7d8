"""The program's character set: which Unicode character each of the 256 codes shows.

Code page 852 throughout, with the classic PC symbols at 0x01-0x1F and 0x7F,
0x00 and 0xFF blank, and per font the Greek letters that replace some codes.
"""

# 0x01-0x1F as a PC text screen shows them.
PC_SYMBOLS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
HOUSE = "⌂"  # 0x7F

# Greek letters at the codes where texts store them.
BITMAP_GREEK = {0xEE: "ε"}
LITT_GREEK = {0xEE: "ε", 0xEF: "∞", 0xF0: "ω", 0xFE: "τ", 0xEA: "α", 0xE1: "β"}
TRIP_GREEK = {0xE1: "β", 0xEE: "ε"}


def cp852_char(code):
    """The character code page 852 assigns to a byte, None for 0x00 and 0xFF."""
    if code in (0x00, 0xFF):
        return None
    if 0x01 <= code <= 0x1F:
        return PC_SYMBOLS[code - 1]
    if code == 0x7F:
        return HOUSE
    return bytes([code]).decode("cp852")


def charset(overrides=None):
    """256 entries: the character each code shows, None where the glyph is blank."""
    table = [cp852_char(code) for code in range(256)]
    for code, char in (overrides or {}).items():
        table[code] = char
    return table

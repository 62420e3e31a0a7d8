"""Reader for Hershey fonts in James Hurt's .jhf format.

Each line is one glyph: a 5-column number, a 3-column vertex count, then
coordinate pairs as letters offset from 'R'. The first pair is the left and
right margin, " R" lifts the pen. Glyph n of a file is ASCII code 32 + n.
Coordinates: x to the right of the glyph centre, y downwards; in the Roman and
Greek sets the baseline is y = 9, capitals reach y = -12, lower case y = -5 and
descenders y = 16.
"""

from dataclasses import dataclass, field

BASELINE = 9
CAP_TOP = -12
X_TOP = -5
DESCENDER_BOTTOM = 16


@dataclass
class HersheyGlyph:
    left: float
    right: float
    strokes: list = field(default_factory=list)  # list of polylines, each a list of (x, y)

    def points(self):
        return [point for stroke in self.strokes for point in stroke]


def _parse_line(line, where):
    count = int(line[5:8])
    body = line[8:]
    if len(body) != 2 * count:
        raise ValueError(f"{where}: {count} vertices announced, {len(body) // 2} found")
    glyph = HersheyGlyph(ord(body[0]) - ord("R"), ord(body[1]) - ord("R"))
    stroke = []
    for k in range(1, count):
        a, b = body[2 * k], body[2 * k + 1]
        if (a, b) == (" ", "R"):
            if stroke:
                glyph.strokes.append(stroke)
            stroke = []
        else:
            stroke.append((ord(a) - ord("R"), ord(b) - ord("R")))
    if stroke:
        glyph.strokes.append(stroke)
    return glyph


def load_jhf(path):
    """The glyphs of a .jhf file keyed by the ASCII code they stand at."""
    glyphs = {}
    with open(path, encoding="latin-1") as handle:
        lines = [line.rstrip("\r\n") for line in handle if line.strip()]
    for index, line in enumerate(lines):
        glyphs[32 + index] = _parse_line(line, f"{path}:{index + 1}")
    return glyphs

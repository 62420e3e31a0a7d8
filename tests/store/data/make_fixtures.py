#!/usr/bin/env python3
"""Writes the data-file fixtures and the exact results the operations must give.

The results are put together here from the fixtures' pieces and Python's own
decimal rounding (halves away from zero), independently of the C++ code.
Run it in this folder; the files it writes are committed.
"""
from decimal import Decimal, ROUND_HALF_UP

CRLF = b"\r\n"


def fixed(x, decimals):
    q = Decimal(1).scaleb(-decimals)
    text = str(Decimal(x).quantize(q, rounding=ROUND_HALF_UP))
    return text[1:] if text.startswith("-") and set(text[1:]) <= set("0.") else text


def row(f, e1, e2):
    return (fixed(f, 0).rjust(10) + " " + fixed(e1, 3) + " " + fixed(e2, 3)).encode()


def block(name, rows):
    return b"[" + name + b"]" + CRLF + b"".join(r + CRLF for r in rows)


def crlf(lines):
    return b"".join(line + CRLF for line in lines)


# The material the tests write: halves to round in every column.
# Keep in step with NewMaterial() in material_file_test.cpp.
TEFLON = block(b"Teflon", [row(50 * r + 0.5, 2.0625 + r, -0.0625 * r) for r in range(1, 21)])

# three.dat: a line before the first header, a name longer than 20, rows in
# a hand-written layout, one row with a fourth number.
PREAMBLE = "Laboratorní měření, skupina 3".encode("cp852")
SKLO = [b"[Sklo]"] + [row(100 * r, 7.0 - 0.125 * r, 0.01 * r) for r in range(1, 21)]
PE = [b"[Polyethylen s dlouhym nazvem]"] + [
    ("%g\t%.2f   %.4f" % (10 ** (r / 4), 2.3 + r / 100, 0.0005 * r)).encode() for r in range(1, 21)
]
PE[5] += b" 99"
PVC = [b"[PVC]"] + [row(1000 * r, 3.5 + r / 8, 0.25 + r / 16) for r in range(1, 21)]

three = crlf([PREAMBLE] + SKLO + PE + PVC)
results = {
    "three.dat": three,
    "three_replace_1.dat": TEFLON + crlf(PE + PVC),
    "three_replace_2.dat": crlf([PREAMBLE] + SKLO) + TEFLON + crlf(PVC),
    "three_replace_3.dat": crlf([PREAMBLE] + SKLO + PE) + TEFLON,
    "three_delete_1.dat": crlf(PE + PVC),
    "three_delete_2.dat": crlf([PREAMBLE] + SKLO + PVC),
    "three_delete_3.dat": crlf([PREAMBLE] + SKLO + PE),
    "three_append.dat": three + TEFLON,
}

# messy.dat: LF-only and CR-only line ends, a blank line among the rows, a
# row line longer than 255 characters, a last line without a line end, and a
# Ctrl-Z mark with more text after it.
NOTE = b"Poznamka jen s LF"
M_SKLO = [b"[Sklo]"] + [row(10 * r, 5.0, 0.5) for r in range(1, 21)]
LONG = M_SKLO[7] + b" " + b"x" * 300
M_PVC = [b"[PVC]"] + [row(20 * r, 4.0, 0.25) for r in range(1, 21)]
messy = (
    NOTE + b"\n"
    + M_SKLO[0] + CRLF
    + crlf(M_SKLO[1:6]) + CRLF
    + b"".join(line + b"\n" for line in M_SKLO[6:7] + [LONG] + M_SKLO[8:])
    + M_PVC[0] + b"\r"
    + crlf(M_PVC[1:20]) + M_PVC[20]
    + b"\x1a[Ghost]\r\n       1 1.000 1.000\r\n"
)
M_SKLO_KEPT = M_SKLO[:6] + [b""] + M_SKLO[6:7] + [LONG[:255]] + M_SKLO[8:]
results.update({
    "messy.dat": messy,
    "messy_replace_2.dat": crlf([NOTE] + M_SKLO_KEPT) + TEFLON,
    "messy_delete_1.dat": crlf(M_PVC),
    "messy_append.dat": messy[: messy.index(b"\x1a")] + CRLF + TEFLON,
})

for name, data in results.items():
    with open(name, "wb") as out:
        out.write(data)

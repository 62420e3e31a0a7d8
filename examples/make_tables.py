#!/usr/bin/env python3
"""Writes examples/tables/: one small table of each quantity and shape that
kvt import and kvt lab import read, all of one sample (a Debye relaxation
with a conduction), so that every one of them reads as the same eps', eps''.
The first line of each says the command that reads it."""
import cmath
import math
import os

EPS0 = 8.8541878128e-12
AREA, THICKNESS = 1.0e-4, 1.0e-3  # m^2, m
C0 = EPS0 * AREA / THICKNESS
here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tables")


def rows():
    for i in range(13):
        f = 10 ** (i / 2)
        w = 2 * math.pi * f
        eps = 3.0 + 7.0 / complex(1.0, w * 1e-3) - 1j * 1e-9 / (w * EPS0)
        yield f, eps


def g(v):
    return "%.15g" % v


def write(name, command, header, line, extra=""):
    with open(os.path.join(here, name), "w", encoding="utf-8") as out:
        out.write("# " + command + "\n" + extra + header)
        for f, eps in rows():
            out.write(line(f, eps) + "\n")


w = lambda f: 2 * math.pi * f
z = lambda f, eps, c0: 1 / (1j * w(f) * c0 * eps)
write("permittivity.csv", "kvt lab import permittivity.csv", "f,eps',eps''\n",
      lambda f, e: ",".join(map(g, (f, e.real, -e.imag))))
write("tan-delta.txt", "kvt lab import tan-delta.txt", "f_Hz\tDk\tDf\n",
      lambda f, e: "\t".join(map(g, (f, e.real, -e.imag / e.real))))
write("impedance.csv", "kvt lab import impedance.csv --area 1cm2 --thickness 1mm",
      "Freq [Hz],Z' [Ohm],Z'' [Ohm]\n",
      lambda f, e: ",".join(map(g, (f, z(f, e, C0).real, z(f, e, C0).imag))))
write("impedance-polar.txt", "kvt lab import impedance-polar.txt --c0 2pF",
      "Frequency (Hz)\t|Z| (kOhm)\tPhase [deg]\n",
      lambda f, e: "\t".join(map(g, (f, abs(z(f, e, 2e-12)) / 1e3, math.degrees(cmath.phase(z(f, e, 2e-12)))))))
write("capacitance-d.csv", "kvt lab import capacitance-d.csv --c0 2pF", "Freq,Cp (pF),D\n",
      lambda f, e: ",".join(map(g, (f, e.real * 2e-12 / 1e-12, -e.imag / e.real))))
write("capacitance-g.csv", "kvt lab import capacitance-g.csv --area 78.5mm^2 --thickness 100um",
      "f,Cp [F],G [uS]\n",
      lambda f, e: ",".join(map(g, (f, e.real * EPS0 * 78.5e-6 / 100e-6,
                                    w(f) * EPS0 * 78.5e-6 / 100e-6 * -e.imag / 1e-6))))
write("modulus.csv", "kvt lab import modulus.csv", "f,M',M''\n",
      lambda f, e: ",".join(map(g, (f, (1 / e).real, (1 / e).imag))))
write("conductivity.txt", "kvt lab import conductivity.txt", "Freq. [Hz]\tSig' [S/cm]\tSig'' [S/cm]\n",
      lambda f, e: "\t".join(map(g, (f, (1j * w(f) * EPS0 * e).real / 100, (1j * w(f) * EPS0 * e).imag / 100))))
write("decimal-comma.csv", "kvt lab import decimal-comma.csv", "Frekvence [Hz];e';e''\n",
      lambda f, e: ";".join(map(g, (f, e.real, -e.imag))).replace(".", ","), "# vzorek A, 25 °C\n")
write("thousands.txt", "kvt lab import thousands.txt --thousands comma", "f\teps'\teps''\n",
      lambda f, e: "\t".join(["{:,.15g}".format(f), g(e.real), g(-e.imag)]))
with open(os.path.join(here, "wide.csv"), "w", encoding="utf-8") as out:
    out.write("# kvt lab import wide.csv --wide\n")
    data = list(rows())
    out.write("f," + ",".join(g(f) for f, _ in data) + "\n")
    out.write("eps'," + ",".join(g(e.real) for _, e in data) + "\n")
    out.write("eps''," + ",".join(g(-e.imag) for _, e in data) + "\n")
with open(os.path.join(here, "temperature-blocks.txt"), "w", encoding="utf-8") as out:
    out.write("# kvt lab import temperature-blocks.txt\n")
    for t in (253.15, 263.15):
        out.write("Temp. [K]= %g\nFreq. [Hz]\tEps'\tEps''\n" % t)
        for f, e in rows():
            out.write("\t".join(map(g, (f, e.real, -e.imag))) + "\n")

#!/usr/bin/env python3
"""Writes a temperature series for the series benchmark: N tables of 30 rows
(0.1 Hz to 1 MHz) of one Havriliak-Negami term with Arrhenius tau (Ea 45
kJ/mol) and a conductivity, 0.3 % noise of a fixed seed, each table headed by
its temperature ("T = 250.000 K"), from 150 K to 350 K.

usage: series_data.py FOLDER N"""
import math
import os
import random
import sys

R = 8.314462618
EPS0 = 8.8541878128e-12


def tau_at(t):
    return 1e-14 * math.exp(45e3 / (R * t))


def main():
    folder, n = sys.argv[1], int(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(7)
    for i in range(n):
        t = 150.0 + 200.0 * i / (n - 1)
        tau = tau_at(t)
        sigma = 1e-7 * math.exp(-20e3 / (R * t))
        with open(os.path.join(folder, "t%03d.csv" % i), "w") as out:
            out.write("T = %.3f K\n" % t)
            out.write("f,eps',eps''\n")
            for k in range(30):
                f = 0.1 * 10 ** (7.0 * k / 29)
                w = 2 * math.pi * f
                eps = 4.0 + 20.0 * (1 + (1j * w * tau) ** 0.85) ** -0.75
                loss = -eps.imag + sigma / (EPS0 * w)
                out.write("%.10g,%.10g,%.10g\n" % (f, eps.real * (1 + 0.003 * rng.gauss(0, 1)),
                                                  loss * (1 + 0.003 * rng.gauss(0, 1))))


if __name__ == "__main__":
    main()

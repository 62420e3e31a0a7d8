#!/usr/bin/env python3
"""The peer of kvt lab series in the series benchmark: the same tables fitted
with lmfit, one Havriliak-Negami term and a conductivity (N = 1) at each
temperature in temperature order, each started from the previous result
(the first from a guess as kvt's: eps_s and eps_inf from the end rows, tau at
the loss peak), then an Arrhenius line through ln tau weighted by the errors
of tau. Prints the activation energy and the time of the fits.

usage: series_lmfit_peer.py FOLDER"""
import glob
import math
import os
import sys
import time

import lmfit
import numpy as np

R = 8.314462618
EPS0 = 8.8541878128e-12


def read(path):
    with open(path) as f:
        t = float(f.readline().split("=")[1].split()[0])
        f.readline()
        rows = np.array([[float(x) for x in line.split(",")] for line in f if line.strip()])
    return t, rows


def model(p, w):
    eps = p["eps_inf"] + p["strength"] / (1 + (1j * w * 10 ** p["log_tau"]) ** (1 - p["alpha"])) ** p["beta"]
    return eps.real, -eps.imag + p["sigma"] / (EPS0 * w)


def residual(p, w, real, imag):
    v = p.valuesdict()
    mr, mi = model(v, w)
    return np.concatenate([mr - real, mi - imag])


def main():
    started = time.perf_counter()
    series = sorted((read(path) for path in glob.glob(os.path.join(sys.argv[1], "*.csv"))), key=lambda s: s[0])
    previous = None
    taus = []
    for t, rows in series:
        f, real, imag = rows[:, 0], rows[:, 1], rows[:, 2]
        w = 2 * math.pi * f
        p = lmfit.Parameters()
        if previous is None:
            peak = f[np.argmax(imag)]
            p.add("eps_inf", real[-1], min=0)
            p.add("strength", real[0] - real[-1], min=0)
            p.add("log_tau", -math.log10(2 * math.pi * peak))
            p.add("alpha", 0.1, min=0, max=0.99)
            p.add("beta", 0.9, min=0.01, max=1)
            p.add("sigma", 1e-12, min=0)
        else:
            p = previous.params.copy()
        result = lmfit.minimize(residual, p, args=(w, real, imag), method="leastsq")
        previous = result
        log_tau = result.params["log_tau"]
        error = log_tau.stderr if log_tau.stderr else 0.0
        taus.append((t, log_tau.value * math.log(10), error * math.log(10)))
    x = np.array([1.0 / t for t, _, _ in taus])
    y = np.array([v for _, v, _ in taus])
    e = np.array([max(s, 1e-6) for _, _, s in taus])
    line = lmfit.models.LinearModel().fit(y, x=x, weights=1 / e)
    ea = line.params["slope"].value * R / 1000
    ea_error = (line.params["slope"].stderr or 0.0) * R / 1000
    print("lmfit: %d temperatures, Ea = %.3f +- %.3f kJ/mol, %.3f s" % (len(series), ea, ea_error,
                                                                       time.perf_counter() - started))


if __name__ == "__main__":
    main()

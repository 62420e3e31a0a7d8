#!/usr/bin/env python3
"""Whole processes measured side by side: kvt against the peers it is held to
(an empty C program, the matplotlib evaluation, the lmfit fit), the runs of
each pair interleaved so that a busy machine slows both alike. Prints the
median wall time and CPU time (user + system) of each, and the ratios with
their goals.

  side_by_side.py --kvt build/bench/kvt [--runs N] [--python /usr/bin/python3]
                  [--peers bench/peers] [--only start,evaluation,fit]

The peers need python3-matplotlib and python3-lmfit; without them their pairs
are skipped with a note. Exit status 1 when a measured ratio misses its goal."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

EVALUATION_KEYS = ('Down Enter Down Down Down Enter snap reading Space "16" Enter "6" Enter "2e-6" Enter '
                   'Space snap comparison "a" Enter Esc\n')


def run_once(argv):
    """Wall and CPU seconds of one run, and its exit status."""
    devnull = os.open(os.devnull, os.O_RDWR)
    try:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, fd) for fd in (0, 1, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
    finally:
        os.close(devnull)
    return wall, usage.ru_utime + usage.ru_stime, os.waitstatus_to_exitcode(status)


def measure(pair, runs, warmup):
    """Interleaved runs of both commands of a pair; medians of wall and CPU."""
    samples = {name: ([], []) for name, _ in pair}
    for round_number in range(warmup + runs):
        for name, argv in pair:
            wall, cpu, code = run_once(argv)
            if code not in (0, 4):  # 4: kvt fit --auto on a fit it does not trust
                sys.exit(f"side_by_side: {' '.join(argv)} ended with {code}")
            if round_number >= warmup:
                samples[name][0].append(wall)
                samples[name][1].append(cpu)
    return {name: (statistics.median(w), statistics.median(c)) for name, (w, c) in samples.items()}


def has_modules(python, modules):
    check = subprocess.run([python, "-c", "import " + ", ".join(modules)], capture_output=True)
    return check.returncode == 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kvt", default=os.path.join(ROOT, "build/bench/kvt"))
    parser.add_argument("--runs", type=int, default=0, help="runs of each (default: 300 for the start, 20 else)")
    parser.add_argument("--python", default="/usr/bin/python3", help="the Python that has the peers' packages")
    parser.add_argument("--peers", default=os.path.join(HERE, "peers"))
    parser.add_argument("--only", default="start,evaluation,fit")
    parser.add_argument("--cc", default=shutil.which("cc") or "cc")
    args = parser.parse_args()
    kvt = os.path.abspath(args.kvt)
    if not os.access(kvt, os.X_OK):
        sys.exit(f"side_by_side: {kvt} is not built (cmake --preset bench && cmake --build --preset bench)")
    chosen = set(args.only.split(","))

    work = tempfile.mkdtemp(prefix="kvt-side-by-side-")
    here = os.getcwd()
    try:
        data = os.path.join(work, "KVT.DAT")
        shutil.copy(os.path.join(ROOT, "examples/KVT.DAT"), data)
        with open(os.path.join(work, "evaluation.keys"), "w") as f:
            f.write(EVALUATION_KEYS)
        with open(os.path.join(work, "menu.keys"), "w") as f:
            f.write("Esc\n")
        os.makedirs(os.path.join(work, "mpl"))
        os.chdir(work)  # every run works in the scratch folder

        # (label, goal, kvt's side, the peer's side)
        pairs = []
        if "start" in chosen:
            empty = os.path.join(work, "empty")
            with open(empty + ".c", "w") as f:
                f.write("int main(void) { return 0; }\n")
            subprocess.run([args.cc, "-O2", "-o", empty, empty + ".c"], check=True)
            pairs.append(("start to the menu headless / an empty C program", 2.5,
                          ("kvt --headless (Esc at the menu)", [kvt, "--headless", "--keys", "menu.keys"]),
                          ("empty C program", [empty])))
        peers_ready = has_modules(args.python, ["matplotlib", "lmfit"])
        if not peers_ready and chosen & {"evaluation", "fit"}:
            print(f"note: {args.python} lacks matplotlib or lmfit (apt install python3-matplotlib python3-lmfit); "
                  "the peers are skipped")
        if peers_ready and "evaluation" in chosen:
            pairs.append(("scripted evaluation with both PNGs / the matplotlib workflow", 0.012,
                          ("kvt --headless evaluation, 2 PNGs",
                           [kvt, "--headless", "--keys", "evaluation.keys", "--snap-dir", "snaps"]),
                          ("matplotlib workflow", [args.python, os.path.join(args.peers, "mpl_evaluation.py"),
                                                   "KVT.DAT", "4", "16", "6", "2e-6", "mpl"])))
        if peers_ready and "fit" in chosen:
            pairs.append(("kvt fit --auto / lmfit", 0.004,
                          ("kvt fit --auto", [kvt, "fit", "--auto", "--material", "5", "--data", "KVT.DAT"]),
                          ("lmfit", [args.python, os.path.join(args.peers, "lmfit_hn.py"), "KVT.DAT", "5"])))

        missed = 0
        for label, goal, mine, peer in pairs:
            runs = args.runs or (300 if peer[0] == "empty C program" else 20)
            warmup = max(2, runs // 20)
            result = measure([mine, peer], runs, warmup)
            (kw, kc), (pw, pc) = result[mine[0]], result[peer[0]]
            ratio = kw / pw
            verdict = "meets" if ratio <= goal else "MISSES"
            missed += ratio > goal
            print(f"{label}: wall {ratio:.4f} (goal <= {goal}, {verdict}), CPU {kc / pc:.4f}")
            print(f"  {mine[0]}: {kw * 1e3:.2f} ms wall, {kc * 1e3:.2f} ms CPU (median of {runs})")
            print(f"  {peer[0]}: {pw * 1e3:.2f} ms wall, {pc * 1e3:.2f} ms CPU")
        return 1 if missed else 0
    finally:
        os.chdir(here)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Whole processes measured side by side: kvt against the peers it is held to
(an empty dynamically linked C program, the matplotlib evaluation, the lmfit
fit), the runs of each pair interleaved so that a busy machine slows both
alike; beside them the lab list of 10 000 measurements and the evaluation
while another process writes 1 GB to the same disk. Prints the median wall
time and CPU time (user + system) of each, the ratios and their goals, and
the machine's load.

  side_by_side.py --kvt build/bench/kvt [--runs N] [--python /usr/bin/python3]
                  [--peers bench/peers] [--only start,evaluation,fit,rows,list,load]
                  [--json FILE]

Goals hold the CPU figures of one run (CPU time does not wait for a core or
the disk); the write-load pair holds wall time, which is what it is about.
The rows pairs fit tables of 20 to 200 000 rows (one HN term) and of 200 rows
(two HN terms, conduction and electrode) beside lmfit on the same tables; a
figure marked reported is printed beside its goal but does not gate.
The peers need python3-matplotlib and python3-lmfit; without them their pairs
are skipped with a note. --json writes every figure for
bench/performance_doc.py. Exit status 1 when a figure misses its goal."""
import argparse
import json
import math
import os
import platform
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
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


def measure(commands, runs, warmup):
    """Interleaved runs of the commands; medians of wall and CPU, in seconds."""
    samples = {name: ([], []) for name, _ in commands}
    for round_number in range(warmup + runs):
        for name, argv in commands:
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


class DiskWriter:
    """Another process's load on the disk: 1 GB written to a file in `folder`
    and flushed, again and again, until stopped."""

    def __init__(self, folder):
        self.file = os.path.join(folder, "load.bin")
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self._write, daemon=True)

    def _write(self):
        block = b"\xa5" * (1 << 20)
        while not self.stop.is_set():
            with open(self.file, "wb") as out:
                for _ in range(1024):
                    if self.stop.is_set():
                        break
                    out.write(block)
                out.flush()
                os.fsync(out.fileno())
            os.unlink(self.file)

    def __enter__(self):
        self.thread.start()
        time.sleep(0.5)  # the writer well under way
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()
        if os.path.exists(self.file):
            os.unlink(self.file)


def figure(label, goal, unit, value, mine, peer=None, gated=True):
    return {"label": label, "goal": goal, "unit": unit, "value": value, "meets": goal is None or value <= goal,
            "kvt": mine, "peer": peer, "gated": gated}


EPS0 = 8.8541878128e-12


def write_table(path, rows, omega_eps):
    """A table f, eps', eps'' of `rows` frequencies from 1 Hz to 10 MHz, the
    model omega_eps(omega) with 0.3 % relative noise of a fixed seed."""
    noise = random.Random(rows)
    with open(path, "w") as out:
        out.write("f\teps1\teps2\n")
        for i in range(rows):
            f = 10 ** (7 * i / (rows - 1))
            eps = omega_eps(2 * math.pi * f)
            out.write(f"{f:.10g}\t{eps.real * (1 + 0.003 * noise.gauss(0, 1)):.10g}\t"
                      f"{-eps.imag * (1 + 0.003 * noise.gauss(0, 1)):.10g}\n")


def one_term(omega):
    return 3 + 25 / (1 + (1j * omega * 1e-4) ** 0.8) ** 0.6


def sum_of_terms(omega):
    eps = 3 + 8 / (1 + (1j * omega * 1e-6) ** 0.9) ** 0.8 + 20 / (1 + (1j * omega * 1e-5) ** 0.85) ** 0.7
    return eps - 1j * 1e-7 / (EPS0 * omega) + 3000 * (1j * omega) ** -0.6


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kvt", default=os.path.join(ROOT, "build/bench/kvt"))
    parser.add_argument("--runs", type=int, default=0, help="runs of each (default: 300 for the start, 20 else)")
    parser.add_argument("--python", default="/usr/bin/python3", help="the Python that has the peers' packages")
    parser.add_argument("--peers", default=os.path.join(HERE, "peers"))
    parser.add_argument("--only", default="start,evaluation,fit,rows,list,load")
    parser.add_argument("--cc", default=shutil.which("cc") or "cc")
    parser.add_argument("--json", help="also write the figures to this file")
    parser.add_argument("--work", default=os.path.join(ROOT, "build"),
                        help="folder for the scratch files, on the disk kvt's users write to (not a tmpfs)")
    args = parser.parse_args()
    kvt = os.path.abspath(args.kvt)
    if not os.access(kvt, os.X_OK):
        sys.exit(f"side_by_side: {kvt} is not built (cmake --preset bench && cmake --build --preset bench)")
    chosen = set(args.only.split(","))
    os.makedirs(args.work, exist_ok=True)
    load_before = os.getloadavg()

    work = tempfile.mkdtemp(prefix="kvt-side-by-side-", dir=args.work)
    here = os.getcwd()
    figures = []
    try:
        data = os.path.join(work, "KVT.DAT")
        shutil.copy(os.path.join(ROOT, "examples/KVT.DAT"), data)
        with open(os.path.join(work, "evaluation.keys"), "w") as f:
            f.write(EVALUATION_KEYS)
        with open(os.path.join(work, "menu.keys"), "w") as f:
            f.write("Esc\n")
        os.makedirs(os.path.join(work, "mpl"))
        os.chdir(work)  # every run works in the scratch folder
        evaluation = [kvt, "--headless", "--keys", "evaluation.keys", "--snap-dir", "snaps"]

        def say(label, goal, result, mine, peer=None, unit="CPU ratio", runs=args.runs or 20):
            (kw, kc) = result[mine[0]]
            if unit == "ms wall":  # reported beside the goal, not gated
                (pw, pc) = result[peer[0]]
                figures.append(figure(label, goal, unit, kw * 1e3, {"name": mine[0], "wall_ms": kw * 1e3,
                                                                     "cpu_ms": kc * 1e3},
                                      {"name": peer[0], "wall_ms": pw * 1e3, "cpu_ms": pc * 1e3}, gated=False))
                aim = f"goal <= {goal} ms wall, reported" if goal is not None else "reported"
                print(f"{label}: {kw * 1e3:.2f} ms wall, {kc * 1e3:.2f} ms CPU ({aim}); "
                      f"{peer[0]}: {pw * 1e3:.2f} ms wall, {pc * 1e3:.2f} ms CPU (median of {runs})")
                return
            if unit == "CPU ratio, reported":  # a ratio beside its goal, not gated
                (pw, pc) = result[peer[0]]
                value = kc / pc
                figures.append(figure(label, goal, "CPU ratio", value, {"name": mine[0], "wall_ms": kw * 1e3,
                                                                         "cpu_ms": kc * 1e3},
                                      {"name": peer[0], "wall_ms": pw * 1e3, "cpu_ms": pc * 1e3}, gated=False))
                verdict = "meets" if value <= goal else "misses"
                print(f"{label}: CPU {value:.4f} (goal <= {goal}, {verdict}, reported); {kw * 1e3:.2f} ms wall, "
                      f"{kc * 1e3:.2f} ms CPU; {peer[0]}: {pw * 1e3:.2f} ms wall, {pc * 1e3:.2f} ms CPU "
                      f"(median of {runs})")
                return
            if peer is None:
                value = kc * 1e3
                figures.append(figure(label, goal, "ms CPU", value, {"name": mine[0], "wall_ms": kw * 1e3,
                                                                      "cpu_ms": kc * 1e3}))
                verdict = "meets" if value <= goal else "MISSES"
                print(f"{label}: {value:.2f} ms CPU (goal <= {goal} ms, {verdict}), {kw * 1e3:.2f} ms wall")
                return
            (pw, pc) = result[peer[0]]
            value = kc / pc
            figures.append(figure(label, goal, unit, value, {"name": mine[0], "wall_ms": kw * 1e3, "cpu_ms": kc * 1e3},
                                  {"name": peer[0], "wall_ms": pw * 1e3, "cpu_ms": pc * 1e3}))
            verdict = "meets" if value <= goal else "MISSES"
            print(f"{label}: CPU {value:.4f} (goal <= {goal}, {verdict}), wall {kw / pw:.4f}")
            print(f"  {mine[0]}: {kw * 1e3:.2f} ms wall, {kc * 1e3:.2f} ms CPU (median of {runs})")
            print(f"  {peer[0]}: {pw * 1e3:.2f} ms wall, {pc * 1e3:.2f} ms CPU")

        if "start" in chosen:
            empty = os.path.join(work, "empty")
            with open(empty + ".c", "w") as f:
                f.write("int main(void) { return 0; }\n")
            subprocess.run([args.cc, "-O2", "-o", empty, empty + ".c"], check=True)
            mine = ("kvt --headless (Esc at the menu)", [kvt, "--headless", "--keys", "menu.keys"])
            peer = ("empty dynamic C program", [empty])
            runs = args.runs or 300
            say("start to the menu headless / an empty dynamic C program", 2.0,
                measure([mine, peer], runs, max(2, runs // 20)), mine, peer, runs=runs)

        peers_ready = has_modules(args.python, ["matplotlib", "lmfit"])
        if not peers_ready and chosen & {"evaluation", "fit"}:
            print(f"note: {args.python} lacks matplotlib or lmfit (apt install python3-matplotlib python3-lmfit); "
                  "the peers are skipped")
        runs = args.runs or 20
        if peers_ready and "evaluation" in chosen:
            mine = ("kvt --headless evaluation, 2 PNGs", evaluation)
            peer = ("matplotlib workflow", [args.python, os.path.join(args.peers, "mpl_evaluation.py"), "KVT.DAT", "4",
                                            "16", "6", "2e-6", "mpl"])
            say("scripted evaluation with both PNGs / the matplotlib workflow", 0.008,
                measure([mine, peer], runs, 2), mine, peer)
        if peers_ready and "fit" in chosen:
            mine = ("kvt fit --auto", [kvt, "fit", "--auto", "--material", "5", "--data", "KVT.DAT"])
            peer = ("lmfit", [args.python, os.path.join(args.peers, "lmfit_hn.py"), "KVT.DAT", "5"])
            say("kvt fit --auto / lmfit", 0.004, measure([mine, peer], runs, 2), mine, peer)

        if peers_ready and "rows" in chosen:
            # Whole processes: reading the rows from the lab file is part of them.
            tables = [(f"one{n}.txt", n, one_term) for n in (20, 200, 2000, 200000)] + [("sum200.txt", 200, sum_of_terms)]
            for number, (name, rows, model) in enumerate(tables, start=1):
                write_table(name, rows, model)
                subprocess.run([kvt, "lab", "import", name, "--lab", "rows.sqlite"], check=True, capture_output=True)
                if model is one_term:
                    mine = (f"kvt fit --auto, one HN term, {rows} rows",
                            [kvt, "fit", "--auto", "--measurement", str(number), "--lab", "rows.sqlite"])
                    peer = ("lmfit, one start", [args.python, os.path.join(args.peers, "lmfit_one.py"), name])
                    label = f"one HN term fitted to {rows} rows"
                    # Up to 2000 rows the goal is a CPU ratio; 200 000 rows have one of wall time.
                    goal, unit = (100.0, "ms wall") if rows == 200000 else (0.004, "CPU ratio, reported")
                    times = args.runs or (5 if rows == 200000 else 20)
                else:
                    mine = ("kvt fit --auto, hn+hn --conductivity --electrode --weight relative",
                            [kvt, "fit", "--auto", "--measurement", str(number), "--lab", "rows.sqlite", "--model",
                             "hn+hn", "--conductivity", "--electrode", "--weight", "relative"])
                    peer = ("lmfit, 8 starts", [args.python, os.path.join(args.peers, "lmfit_sum.py"), name, "8"])
                    goal, label, times = 30.0, "two HN terms + conduction + electrode fitted to 200 rows", args.runs or 3
                    unit = "ms wall"
                say(label, goal, measure([mine, peer], times, 1), mine, peer, unit=unit, runs=times)

        if "list" in chosen:
            with open("blocks.txt", "w") as f:
                for b in range(10000):
                    f.write(f"T = {100 + b / 100:.2f} K\nf,e1,e2\n1,3,0.5\n10,2.5,0.7\n100,2,0.4\n")
            subprocess.run([kvt, "lab", "import", "blocks.txt", "--sample", "series", "--lab", "lab.sqlite"],
                           check=True, capture_output=True)
            mine = ("kvt lab list", [kvt, "lab", "list", "--lab", "lab.sqlite"])
            say("kvt lab list of 10 000 measurements", 8.0, measure([mine], runs, 2), mine)

        if "load" in chosen:
            name = "kvt --headless evaluation, 2 PNGs"
            quiet = measure([(name, evaluation)], runs, 2)[name]
            with DiskWriter(work):
                loaded = measure([(name, evaluation)], runs, 2)[name]
            value = loaded[0] / quiet[0]
            figures.append(figure("the evaluation's wall time under a concurrent 1 GB write / quiet", 3.0,
                                  "wall ratio", value, {"name": name, "wall_ms": loaded[0] * 1e3,
                                                        "cpu_ms": loaded[1] * 1e3},
                                  {"name": "the same, quiet", "wall_ms": quiet[0] * 1e3, "cpu_ms": quiet[1] * 1e3}))
            verdict = "meets" if value <= 3.0 else "MISSES"
            print(f"evaluation under a concurrent 1 GB write / quiet: wall {value:.2f} (goal <= 3.0, {verdict})")
            print(f"  under the write: {loaded[0] * 1e3:.2f} ms wall, {loaded[1] * 1e3:.2f} ms CPU (median of {runs})")
            print(f"  quiet: {quiet[0] * 1e3:.2f} ms wall, {quiet[1] * 1e3:.2f} ms CPU")
    finally:
        os.chdir(here)
        shutil.rmtree(work, ignore_errors=True)

    load_after = os.getloadavg()
    print(f"load average (1 min) before / after: {load_before[0]:.1f} / {load_after[0]:.1f} on {os.cpu_count()} cores")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"date": time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
                       "machine": f"{platform.machine()}, {os.cpu_count()} cores, {platform.release()}",
                       "load_before": load_before[0], "load_after": load_after[0],
                       "kvt": kvt, "figures": figures}, f, indent=2)
    return 0 if all(f["meets"] for f in figures if f["gated"]) else 1


if __name__ == "__main__":
    sys.exit(main())

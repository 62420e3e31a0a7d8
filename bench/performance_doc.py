#!/usr/bin/env python3
"""Writes the figures of one bench/side_by_side.py run (its --json file) into
doc/performance.md, between the lines

  <!-- side_by_side.py: begin -->
  <!-- side_by_side.py: end -->

so that the table there is what the benchmark printed, with the date and the
machine's load, never typed.

  performance_doc.py FIGURES.json [--doc doc/performance.md] [--check]

--check exits 1 when the document's table is not what FIGURES.json gives."""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
BEGIN = "<!-- side_by_side.py: begin -->"
END = "<!-- side_by_side.py: end -->"


def ms(value):
    return f"{value:.2f} ms" if value < 100 else f"{value:.0f} ms"


def table(run):
    lines = [
        f"Measured by `bench/side_by_side.py --json` on {run['date']} ({run['machine']}; load average "
        f"{run['load_before']:.1f} before, {run['load_after']:.1f} after), `{os.path.basename(run['kvt'])}` of the "
        "Release build (`cmake --preset bench`). Medians; wall and CPU (user + system) time of whole processes.",
        "",
        "| figure | kvt: wall / CPU | beside it: wall / CPU | measured | goal |",
        "|---|---|---|---|---|",
    ]
    for f in run["figures"]:
        mine = f"{ms(f['kvt']['wall_ms'])} / {ms(f['kvt']['cpu_ms'])}"
        peer = (f"{f['peer']['name']}: {ms(f['peer']['wall_ms'])} / {ms(f['peer']['cpu_ms'])}"
                if f["peer"] else "")
        if f["goal"] is None:
            value, goal = f"{f['value']:.2f} {f['unit']}", ""
        elif f["unit"] in ("ms CPU", "ms wall"):
            value, goal = f"{f['value']:.2f} {f['unit']}", f"≤ {f['goal']:g} ms"
        else:
            value, goal = f"{f['value']:.4f} ({f['unit']})", f"≤ {f['goal']:g}"
        verdict = "" if f["meets"] else " **missed**"
        if not f.get("gated", True):
            goal = f"{goal} (reported)" if goal else "reported"
        lines.append(f"| {f['label']} | {mine} | {peer} | {value}{verdict} | {goal} |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("figures")
    parser.add_argument("--doc", default=os.path.join(os.path.dirname(HERE), "doc/performance.md"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    with open(args.figures) as f:
        run = json.load(f)
    with open(args.doc, encoding="utf-8") as f:
        doc = f.read()
    if BEGIN not in doc or END not in doc:
        sys.exit(f"performance_doc: {args.doc} has no {BEGIN} ... {END} block")
    head, rest = doc.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    new = head + BEGIN + "\n" + table(run) + "\n" + END + tail
    if args.check:
        return 0 if new == doc else 1
    with open(args.doc, "w", encoding="utf-8") as f:
        f.write(new)
    return 0


if __name__ == "__main__":
    sys.exit(main())

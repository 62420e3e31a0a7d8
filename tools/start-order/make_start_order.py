#!/usr/bin/env python3
"""Writes src/app/start_order.ld: the linker script fragment that puts the
functions a short run executes (the start to the menu, the scripted
evaluation with its pictures, kvt lab list, kvt fit --auto, kvt --version)
side by side at the front of kvt's code, so that a start touches a few
neighbourhoods of pages instead of some in every corner of 4 MB (each page
fault maps the pages around it).

  make_start_order.py [--kvt build/unordered/kvt] [--out src/app/start_order.ld]

The functions are those callgrind (valgrind) sees run in kvt itself, libstdc++
included; every function has a section of its own (-ffunction-sections), so
the script names sections. A function renamed or gone since is simply not
found: the order then only helps less. Run it again after large changes, on a
kvt linked without the order (valgrind sees no function outside .text):

  cmake -S . -B build/unordered -DCMAKE_BUILD_TYPE=Release -DKVT_BUILD_TESTS=OFF -DKVT_START_ORDER=OFF
  cmake --build build/unordered --target kvt -j6
  tools/start-order/make_start_order.py --kvt build/unordered/kvt"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench"))
from side_by_side import EVALUATION_KEYS  # noqa: E402  the gate's own evaluation

RUNS = [
    ["--headless", "--keys", "menu.keys"],
    ["--headless", "--keys", "evaluation.keys", "--snap-dir", "snaps"],
    ["lab", "list", "--lab", "lab.sqlite"],
    ["fit", "--auto", "--material", "5", "--data", "KVT.DAT"],
    ["--version"],
]


def executed_functions(kvt, work):
    """Names (mangled) of the functions in kvt that the runs execute, first seen first."""
    names, seen = [], set()
    for number, run in enumerate(RUNS):
        out = os.path.join(work, f"callgrind.{number}")
        ran = subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={out}", kvt] +
                             run, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if ran.returncode not in (0, 4):  # 4: a fit it does not trust, all its output written
            sys.exit(f"make_start_order: kvt {' '.join(run)} ended with {ran.returncode}")
        objects, functions, current = {}, {}, None
        with open(out) as f:
            for line in f:
                line = line.strip()
                m = re.match(r"^(c?ob)=\((\d+)\)(?: (.*))?$", line)
                if m:
                    if m.group(3):
                        objects[m.group(2)] = m.group(3)
                    if m.group(1) == "ob":
                        current = objects.get(m.group(2))
                    continue
                m = re.match(r"^(c?fn)=\((\d+)\)(?: (.*))?$", line)
                if not m:
                    continue
                if m.group(3):
                    functions[m.group(2)] = m.group(3)
                if m.group(1) == "fn" and current and os.path.realpath(current) == os.path.realpath(kvt):
                    name = functions.get(m.group(2), "").split("'")[0]  # 'N: callgrind's recursion depth
                    if name and name not in seen:
                        seen.add(name)
                        names.append(name)
    return names


def section_names(names):
    """Each function's section; a constructor or destructor is emitted under its base-object name (C2, D2)."""
    out, seen = [], set()
    for name in names:
        if not re.fullmatch(r"[A-Za-z0-9_.$]+", name):
            continue
        for variant in [name] + [name.replace(a, b) for a, b in (("C1E", "C2E"), ("C1I", "C2I"), ("D1E", "D2E"))
                                 if a in name]:
            if variant not in seen:
                seen.add(variant)
                out.append(".text." + variant)
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kvt", default=os.path.join(ROOT, "build/unordered/kvt"))
    parser.add_argument("--out", default=os.path.join(ROOT, "src/app/start_order.ld"))
    args = parser.parse_args()
    if not shutil.which("valgrind"):
        sys.exit("make_start_order: needs valgrind (apt install valgrind)")
    kvt = os.path.abspath(args.kvt)
    sections = subprocess.run(["readelf", "-SW", kvt], check=True, capture_output=True, text=True).stdout
    if ".text.kvt_start" in sections:
        sys.exit(f"make_start_order: {kvt} is linked with the order already; give one built with "
                 "-DKVT_START_ORDER=OFF")
    work = tempfile.mkdtemp(prefix="kvt-start-order-")
    try:
        shutil.copy(os.path.join(ROOT, "examples/KVT.DAT"), work)
        with open(os.path.join(work, "menu.keys"), "w") as f:
            f.write("Esc\n")
        with open(os.path.join(work, "evaluation.keys"), "w") as f:
            f.write(EVALUATION_KEYS)
        with open(os.path.join(work, "blocks.txt"), "w") as f:
            for b in range(20):
                f.write(f"T = {100 + b / 100:.2f} K\nf,e1,e2\n1,3,0.5\n10,2.5,0.7\n100,2,0.4\n")
        subprocess.run([kvt, "lab", "import", "blocks.txt", "--sample", "series", "--lab", "lab.sqlite"], cwd=work,
                       check=True, capture_output=True)
        sections = section_names(executed_functions(kvt, work))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    with open(args.out, "w") as f:
        f.write("/* Made by tools/start-order/make_start_order.py: the functions a short run executes, put\n"
                "   together at the front of the code (see doc/performance.md). */\n")
        f.write("SECTIONS\n{\n  .text.kvt_start :\n  {\n")
        for section in sections:
            f.write(f"    *({section})\n")
        f.write("  }\n}\nINSERT BEFORE .text;\n")
    print(f"make_start_order: {len(sections)} sections in {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

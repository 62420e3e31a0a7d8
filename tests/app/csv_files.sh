#!/usr/bin/env bash
# Every CSV the commands write is plain RFC 4180 that Python's csv module
# reads with the expected header and no stray line; tables go in through a
# pipe ("-" is standard input) and out to standard output ("-").
#   csv_files.sh KVT EXAMPLES_DAT
set -euo pipefail
kvt=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$2" "$scratch/KVT.DAT"
cd "$scratch"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# csv_is FILE HEADER...: the header and rows of equal length, every row read.
csv_is() {
  local file=$1
  shift
  python3 - "$file" "$@" <<'PY' || fail "$file is not the CSV expected"
import csv, sys
path, header = sys.argv[1], sys.argv[2:]
with open(path, newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))
if not rows or rows[0][: len(header)] != header:
    sys.exit(f"{path}: header {rows[0] if rows else None}, not {header}")
width = len(rows[0])
bad = [i + 1 for i, r in enumerate(rows) if len(r) != width or (r and r[0].startswith("#"))]
if bad or len(rows) < 2:
    sys.exit(f"{path}: lines {bad[:5]} are no rows of the table ({len(rows)} lines)")
for r in rows[1:]:
    float(r[0])
PY
}

"$kvt" export --material 1 >export.csv
csv_is export.csv f_hz eps_real eps_imag

# A series of five temperatures, each exported and imported through a pipe.
"$kvt" generate --series 200:280:5 --ea 40 --name PZO --eps-static 20 --eps-infinity 4 --tau 1e-4 --alpha 0.1 \
  --beta 0.8 >/dev/null 2>&1 || fail "generate --series"
for k in 6 7 8 9 10; do
  t=$((200 + 20 * (k - 6)))
  "$kvt" export --material "$k" | "$kvt" lab import - --sample PZO --temperature "${t}K" 2>/dev/null ||
    fail "export of material $k piped into lab import -"
done
[ "$("$kvt" lab list | grep -c 'standard input')" -eq 5 ] || fail "the piped tables are not in the lab: $("$kvt" lab list)"

"$kvt" lab export 1 >lab-export.csv
csv_is lab-export.csv f_hz eps_real eps_imag
"$kvt" lab derivative 1 >derivative.csv
csv_is derivative.csv f_hz eps_imag_der
"$kvt" lab series --sample PZO --csv --arrhenius --metadata series.json >series.csv 2>/dev/null || [ $? -eq 4 ] ||
  fail "lab series --csv"
csv_is series.csv temperature_k measurement verdict start eps_static eps_static_error eps_infinity \
  eps_infinity_error tau_s tau_s_error
python3 -c 'import json, sys; json.load(open(sys.argv[1]))["arrhenius"]' series.json || fail "series.json"
"$kvt" fit --auto --material 6 --model debye+debye --curves - >curves.csv 2>/dev/null || [ $? -eq 4 ] ||
  fail "fit --curves -"
csv_is curves.csv f_hz eps_real eps_imag model_real model_imag
[ "$failures" -eq 0 ]

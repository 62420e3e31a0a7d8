#!/bin/sh
# Builds the fuzz targets (preset fuzz, clang) and runs each for a bounded time.
#   fuzz/run.sh [seconds] [target...]   (FUZZ_SECONDS works too)
# `seconds` is the whole budget, default 40: the data file reader gets two
# fifths of it, the other targets share the rest. Naming targets runs only
# those, each for `seconds` divided among them.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-40}}
[ $# -gt 0 ] && shift
build="$root/build/fuzz"
corpora="$root/fuzz/corpus"

cd "$root"
# A build folder left by the former standalone fuzz project is configured anew.
if [ -f "$build/CMakeCache.txt" ] && grep -q "^CMAKE_HOME_DIRECTORY:INTERNAL=$root/fuzz\$" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j8 >/dev/null
cd "$build/fuzz"

# run TARGET SECONDS MAX_LEN DICT CORPUS SEED...: one bounded run, new inputs
# kept in CORPUS; a finding is written beside it and stops the script.
run() {
  target=$1 time=$2 maxlen=$3 dict=$4 corpus=$5
  shift 5
  [ "$time" -ge 1 ] || time=1
  mkdir -p "$corpus"
  echo "== $target for $time s"
  "./$target" -max_total_time="$time" -max_len="$maxlen" -timeout=10 \
    -dict="$dict" -print_final_stats=1 -artifact_prefix="$build/$target-" "$corpus" "$@"
}

if [ $# -eq 0 ]; then
  reader=$((seconds * 2 / 5))
  # A run lasts about a second longer than it is given: two seconds off keep
  # the eight runs within the time four of them had.
  other=$(((seconds - reader - 2) / 8))
  set -- material_reader_fuzzer key_script_fuzzer key_decoder_fuzzer number_entry_fuzzer measurement_table_fuzzer \
    table_header_fuzzer temperature_fuzzer class_key_fuzzer class_readings_fuzzer
else
  reader=$((seconds / $#))
  other=$reader
fi

for target in "$@"; do
  case $target in
    material_reader_fuzzer)
      run "$target" "$reader" 8192 "$root/fuzz/material.dict" "$build/corpus" "$root/tests/store/data" \
        "$corpora/material_reader" ;;
    key_script_fuzzer)
      run "$target" "$other" 4096 "$root/fuzz/key_script.dict" "$build/corpus-key_script" "$corpora/key_script" ;;
    key_decoder_fuzzer)
      run "$target" "$other" 1024 "$root/fuzz/key_decoder.dict" "$build/corpus-key_decoder" "$corpora/key_decoder" ;;
    number_entry_fuzzer)
      run "$target" "$other" 256 "$root/fuzz/number_entry.dict" "$build/corpus-number_entry" "$corpora/number_entry" ;;
    measurement_table_fuzzer)
      run "$target" "$other" 8192 "$root/fuzz/measurement_table.dict" "$build/corpus-measurement_table" "$corpora/measurement_table" ;;
    table_header_fuzzer)
      run "$target" "$other" 2048 "$root/fuzz/table_header.dict" "$build/corpus-table_header" "$corpora/table_header" ;;
    temperature_fuzzer)
      run "$target" "$other" 256 "$root/fuzz/temperature.dict" "$build/corpus-temperature" "$corpora/temperature" ;;
    class_key_fuzzer)
      run "$target" "$other" 4096 "$root/fuzz/class_key.dict" "$build/corpus-class_key" "$corpora/class_key" ;;
    class_readings_fuzzer)
      run "$target" "$other" 4096 "$root/fuzz/class_readings.dict" "$build/corpus-class_readings" "$corpora/class_readings" ;;
    *)
      echo "fuzz/run.sh: unknown target $target" >&2
      exit 2 ;;
  esac
done

#!/usr/bin/env bash
# Builds the fuzz targets in build/fuzz (clang, libFuzzer, ASan + UBSan) and runs each one for
# SECONDS (default 20) on its corpus in fuzz/corpus/<target>/. New inputs are found in a scratch
# folder and merged back into the corpus only where they add coverage, so the corpus stays small.
# Exits non-zero when any target finds a crash; its input is kept in build/fuzz/artifacts/.
#
# Usage: fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail

seconds=${1:-20}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
all_targets=(fuzz_line_parser fuzz_list_reader fuzz_table_reader fuzz_decoder fuzz_round_trip
             fuzz_extract fuzz_repack)
targets=("${@:-${all_targets[@]}}")

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVARIN_GUI=OFF -DTOLVARIN_CLI=OFF -DTOLVARIN_TESTS=OFF -DTOLVARIN_FUZZ=ON \
  -DTOLVARIN_WERROR=ON >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
  corpus=$root/fuzz/corpus/$target
  scratch=$build/scratch/$target
  artifacts=$build/artifacts/$target/
  mkdir -p "$corpus" "$artifacts"
  rm -rf "$scratch" && mkdir -p "$scratch"
  echo "== $target: ${seconds}s"
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$artifacts" "$scratch" "$corpus" 2>"$build/$target.log"; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$target.log" || true
    # Keep only the finds that add coverage to what the corpus already has.
    "$build/fuzz/$target" -merge=1 "$corpus" "$scratch" >/dev/null 2>&1
  else
    failed+=("$target")
    echo "!! $target found a crash; log: $build/$target.log, input in $artifacts"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|property broken)' "$build/$target.log" || tail -n 20 "$build/$target.log"
  fi
done

if ((${#failed[@]} > 0)); then
  echo "crashes in: ${failed[*]}"
  exit 1
fi
echo "no crashes"

#!/usr/bin/env bash
# Builds the fuzz targets in build/fuzz (clang, libFuzzer, ASan + UBSan) and runs each one for
# SECONDS (default 20) on its corpus in fuzz/corpus/<target>/. The tracked corpus is only read: new
# inputs go to a scratch folder in build/fuzz, so a run (CI's among them) leaves the checkout as it
# found it. With --merge (or FUZZ_MERGE=1) the finds that add coverage are merged back into
# fuzz/corpus/ afterwards, to be reviewed and committed; the corpus stays small that way.
# Exits non-zero when any target finds a crash; its input is kept in build/fuzz/artifacts/.
#
# Usage: fuzz/run.sh [--merge] [SECONDS] [TARGET...]
set -euo pipefail

merge=${FUZZ_MERGE:-0}
if [ "${1:-}" = "--merge" ]; then
  merge=1
  shift
fi
seconds=${1:-20}
shift || true
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
# Every target: fuzz/CMakeLists.txt makes one of each fuzz/fuzz_*.cpp, named after its file.
all_targets=()
for source in "$root"/fuzz/fuzz_*.cpp; do
  all_targets+=("$(basename "$source" .cpp)")
done
if (($# > 0)); then
  targets=("$@")
else
  targets=("${all_targets[@]}")
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOLVARIN_GUI=OFF -DTOLVARIN_CLI=OFF -DTOLVARIN_TESTS=OFF -DTOLVARIN_FUZZ=ON \
  -DTOLVARIN_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
  corpus=$root/fuzz/corpus/$target
  scratch=$build/scratch/$target
  artifacts=$build/artifacts/$target/
  mkdir -p "$artifacts"
  rm -rf "$scratch" && mkdir -p "$scratch"
  seeds=()
  if [ -d "$corpus" ]; then
    seeds=("$corpus")
  fi
  echo "== $target: ${seconds}s"
  # libFuzzer writes what it finds into the first folder only: the scratch one.
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
       -artifact_prefix="$artifacts" "$scratch" "${seeds[@]}" 2>"$build/$target.log"; then
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$target.log" || true
    if [ "$merge" = 1 ]; then
      # Keep only the finds that add coverage to what the corpus already has.
      mkdir -p "$corpus"
      "$build/fuzz/$target" -merge=1 "$corpus" "$scratch" >/dev/null 2>&1
      echo "   merged into fuzz/corpus/$target: $(find "$corpus" -type f | wc -l) inputs"
    fi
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

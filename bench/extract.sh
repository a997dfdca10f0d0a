#!/usr/bin/env bash
# Times `tolvarin extract` on a synthetic 4 MiB image with 2,000 packs against `cp -r` of the
# packs folder it writes, in the same hyperfine run, and measures the extraction's peak memory.
#
#   bench/extract.sh [BUILD_DIR]        (default: build/perf, made by `cmake --preset bench -B build/perf`)
#
# RUNS=N sets hyperfine's least number of runs (default 30).
# Uses the command-line tool when the build has it, else bench/extract_bench (the same app/ code).
# Needs python3, hyperfine and GNU time (/usr/bin/time).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/perf}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-extract-XXXXXX")
trap 'rm -rf "$work"' EXIT

if [[ -x $build/cli/tolvarin ]]; then
  extract=("$build/cli/tolvarin" extract "$work/image.smc" -d)
  idle=("$build/cli/tolvarin" --version)
else
  extract=("$build/bench/extract_bench" "$work/image.smc")
  idle=("$build/bench/extract_bench")
fi
echo "extractor: ${extract[0]}"

python3 "$here/make_image.py" "$work/image.smc"
# The folder cp -r copies: one extraction's own output.
"${extract[@]}" "$work/packs" >/dev/null

hyperfine --warmup 3 --min-runs "${RUNS:-30}" --export-json "$work/times.json" \
  --command-name "extract" --prepare "rm -rf '$work/out'" "${extract[*]} '$work/out'" \
  --command-name "cp -r" --prepare "rm -rf '$work/copy'" "cp -r '$work/packs' '$work/copy'"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
extract, copy = results["extract"], results["cp -r"]
def cpu(r):
    return r["user"] + r["system"]
print(f"extract {extract['mean'] * 1000:.1f} ms ± {extract['stddev'] * 1000:.1f} "
      f"(median {extract['median'] * 1000:.1f}, cpu {cpu(extract) * 1000:.1f}), "
      f"cp -r {copy['mean'] * 1000:.1f} ms ± {copy['stddev'] * 1000:.1f} "
      f"(median {copy['median'] * 1000:.1f}, cpu {cpu(copy) * 1000:.1f})")
# On a shared machine wall time swings with the other load; the CPU-time ratio is steadier.
print(f"ratio extract / cp -r: mean {extract['mean'] / copy['mean']:.2f}, "
      f"median {extract['median'] / copy['median']:.2f}, cpu {cpu(extract) / cpu(copy):.2f} "
      f"(target <= 1.5)")
PY

# Peak memory: the extraction against the same program doing nothing, both as reported by GNU time.
peak_kib() {
  /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'
}
rm -rf "$work/out"
peak=$(peak_kib "${extract[@]}" "$work/out")
baseline=$(peak_kib "${idle[@]}" || true)
image_kib=$(( $(stat -c %s "$work/image.smc") / 1024 ))
largest_kib=$(( $(find "$work/packs" -type f -printf '%s\n' | sort -n | tail -1) / 1024 ))
budget=$(( image_kib + largest_kib + 16 * 1024 ))
echo "peak memory: ${peak} KiB, idle ${baseline} KiB, over idle $(( peak - baseline )) KiB" \
  "(target <= image ${image_kib} + largest pack ${largest_kib} + 16384 = ${budget} KiB)"

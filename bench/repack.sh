#!/usr/bin/env bash
# Times `tolvarin repack` (100 of 2,000 packs changed, BPS and IPS written) against
# `tolvarin extract` of the same 4 MiB image, side by side in one hyperfine run.
#
#   bench/repack.sh [BUILD_DIR]        (default: build/perf, made by `cmake --preset bench -B build/perf`)
#
# RUNS=N sets hyperfine's least number of runs (default 30). Needs python3 and hyperfine.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build/perf}" && pwd)
tool="$build/cli/tolvarin"
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvarin-repack-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 "$here/make_image.py" "$work/image.smc"
"$tool" extract "$work/image.smc" -d "$work/packs" >/dev/null
python3 "$here/edit_packs.py" "$work/packs" --count 100
# make_image.py fills the image from 0x40000 on with packs and leaves the last MiB to random
# bytes, which the job may only use when told: moved packs go there.
repack=("$tool" repack "$work/image.smc" "$work/packs" -o "$work/out.smc"
        --bps "$work/out.bps" --ips "$work/out.ips" --free 0x300000-0x3FFFFF)
"${repack[@]}" > "$work/report.txt"
echo "report: $(grep -c ' kept ' "$work/report.txt") kept, $(grep -c ' moved ' "$work/report.txt") moved;" \
  "$(tail -3 "$work/report.txt" | head -1)"
echo "patches: BPS $(stat -c %s "$work/out.bps") bytes, IPS $(stat -c %s "$work/out.ips") bytes"

hyperfine --warmup 3 --min-runs "${RUNS:-30}" --export-json "$work/times.json" \
  --command-name "extract" --prepare "rm -rf '$work/out'" \
  "'$tool' extract '$work/image.smc' -d '$work/out'" \
  --command-name "repack" --prepare "rm -f '$work/out.smc' '$work/out.bps' '$work/out.ips'" \
  "${repack[*]}"

python3 - "$work/times.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
extract, repack = results["extract"], results["repack"]
def cpu(r):
    return r["user"] + r["system"]
for name, r in (("extract", extract), ("repack", repack)):
    print(f"{name}: mean {r['mean'] * 1000:.1f} ms ± {r['stddev'] * 1000:.1f}, "
          f"median {r['median'] * 1000:.1f}, cpu {cpu(r) * 1000:.1f}")
print(f"ratio repack / extract: mean {repack['mean'] / extract['mean']:.2f}, "
      f"median {repack['median'] / extract['median']:.2f}, cpu {cpu(repack) / cpu(extract):.2f} "
      f"(target < 2)")
PY

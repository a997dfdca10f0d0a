#!/usr/bin/env python3
"""Times the whole `tolvarin pack` and `tolvarin unpack` commands on 96 MiB against
bench/plain_commands (a plain C program doing the same reads, codec loop and write) and against
the I/O alone (the same program only reading the input and writing it out), in one run.

    bench/commands.py [BUILD_DIR]     (default: build/perf, made by `cmake --preset bench -B build/perf`)

RUNS=N sets the runs per command (default 9); the medians are compared. User CPU comes from the
kernel's accounting of each child (wait4), wall time from a monotonic clock around it.
"""
import os
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "perf"))
tool = os.path.join(build, "cli", "tolvarin")
plain = os.path.join(build, "bench", "plain_commands")
runs = int(os.environ.get("RUNS", "9"))
size = 96 << 20


def run(argv):
    """(user seconds, wall seconds) of one run of argv; stdout and stderr are discarded."""
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        null = os.open(os.devnull, os.O_WRONLY)
        os.dup2(null, 1)
        os.dup2(null, 2)
        os.execv(argv[0], argv)
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(argv)}")
    return usage.ru_utime, wall


with tempfile.TemporaryDirectory(prefix="tolvarin-commands-", dir=os.environ.get("TMPDIR", "/tmp")) as work:
    data = os.path.join(work, "data.bin")
    # Tile-like data: about three bytes in four are zero, the rest any value from C0 to FF.
    table = bytes(0 if v < 192 else v for v in range(256))
    with open(data, "wb") as out:
        out.write(os.urandom(size).translate(table))
    packed = os.path.join(work, "data.pck")
    os.spawnv(os.P_WAIT, plain, [plain, "pack", data, packed])

    commands = {
        "tolvarin pack": [tool, "pack", data, os.path.join(work, "out1")],
        "plain pack": [plain, "pack", data, os.path.join(work, "out2")],
        "copy (pack's input)": [plain, "copy", data, os.path.join(work, "out3")],
        "tolvarin unpack": [tool, "unpack", packed, os.path.join(work, "out4"), "-n", str(size)],
        "plain unpack": [plain, "unpack", packed, os.path.join(work, "out5"), str(size)],
        "copy (unpack's sizes)": None,  # read the pack, write 96 MiB: filled in below
    }
    # The I/O of unpack alone: read the pack file, write a file as big as the unpacked data.
    unpackedCopy = os.path.join(work, "unpacked-size.bin")
    os.spawnv(os.P_WAIT, plain, [plain, "unpack", packed, unpackedCopy, str(size)])
    commands["copy (unpack's sizes)"] = None
    results = {name: [] for name in commands}
    for _ in range(runs):
        for name, argv in commands.items():
            if argv is None:
                # Reading the pack and writing 96 MiB: the two copies' times added.
                u1, w1 = run([plain, "copy", packed, os.path.join(work, "out6")])
                u2, w2 = run([plain, "copy", unpackedCopy, os.path.join(work, "out7")])
                results[name].append((u1 + u2, w1 + w2))
            else:
                results[name].append(run(argv))

    # The tool's output must be the plain program's, byte for byte.
    for a, b in (("out1", "out2"), ("out4", "out5")):
        with open(os.path.join(work, a), "rb") as fa, open(os.path.join(work, b), "rb") as fb:
            if fa.read() != fb.read():
                sys.exit(f"outputs differ: {a} {b}")

    def median(name, k):
        return statistics.median(r[k] for r in results[name])

    print(f"96 MiB of tile-like data, packed to {os.path.getsize(packed) / 2**20:.1f} MiB; "
          f"medians of {runs} runs")
    for name in commands:
        print(f"  {name:24} user {median(name, 0) * 1000:7.1f} ms   wall {median(name, 1) * 1000:7.1f} ms")
    for verb, limit in (("pack", 0.15), ("unpack", 0.25)):
        user = median(f"tolvarin {verb}", 0) / median(f"plain {verb}", 0)
        io = "copy (pack's input)" if verb == "pack" else "copy (unpack's sizes)"
        wall = median(f"tolvarin {verb}", 1) / median(io, 1)
        print(f"{verb}: user CPU tolvarin / plain {user:.3f} (target <= {limit}), "
              f"wall tolvarin / read+write alone {wall:.2f} (target <= 1.5)")

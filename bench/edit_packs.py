#!/usr/bin/env python3
"""Edits N pack files of an extracted folder the way a translation does, for the repack benchmark.

Every edited file is one of the folder's .smc files, picked by a seeded random walk: a third keep
their length and get denser (more literal bytes, so they grow and usually move), a third get
sparser (they shrink and stay), and a third change length by up to an eighth. The same seed gives
the same edits.

    bench/edit_packs.py FOLDER [--count N] [--seed S]
"""
import argparse
import os
import random


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--seed", type=int, default=2)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    names = sorted(n for n in os.listdir(args.folder) if n.endswith(".smc"))
    for k, name in enumerate(rng.sample(names, args.count)):
        path = os.path.join(args.folder, name)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        kind = k % 3
        if kind == 0:
            for i in range(len(data)):
                if data[i] == 0 and rng.random() < 0.3:
                    data[i] = rng.randrange(1, 256)
        elif kind == 1:
            for i in range(len(data)):
                if rng.random() < 0.5:
                    data[i] = 0
        else:
            change = rng.randrange(-len(data) // 8, len(data) // 8 + 1)
            if change >= 0:
                data += bytes(rng.randrange(0, 256) if rng.random() < 0.25 else 0
                              for _ in range(change))
            else:
                del data[change:]
            data = data[:0xFFFE]
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

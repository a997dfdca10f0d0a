#!/usr/bin/env python3
"""Makes a synthetic 4 MiB cartridge image for the extraction and check benchmarks.

The image holds a pointer table at 0x376F7 with 2,000 records (length lo, length hi, address lo,
address hi, bank; ended by FF FF) and, from 0x40000 on, the 2,000 packs they point at, each the
packed form of tile-like data (about three bytes in four zero). Everything else is random bytes.
The same seed gives the same image.

With --fill-table the table fills the image instead: a record every 5 bytes from 0x376F7 to the
image's end (793,447 records), record n naming an 8-byte pack at 0x1000 + n, so that every pack
overlaps its neighbours and most of them run over the table itself, whatever bytes lie there.
This is the largest table a 4 MiB image holds, and the most findings per line a check makes.

    bench/make_image.py OUTPUT [--packs N] [--seed S] [--fill-table]
"""
import argparse
import random

IMAGE_SIZE = 4 << 20
TABLE_OFFSET = 0x376F7
PACKS_START = 0x40000
LARGEST_LENGTH = 0xFFFE  # the longest length a record can hold


def encode_group(group):
    """One group in the game's format: the most frequent byte (first one on ties) is the fill."""
    fill = max(group, key=lambda b: (group.count(b), -group.index(b)))
    flags = 0
    literals = bytearray()
    for k, b in enumerate(group):
        if b != fill:
            flags |= 0x80 >> k
            literals.append(b)
    return bytes([flags, fill]) + bytes(literals)


def encode_pack(data):
    return b"".join(encode_group(data[i:i + 8]) for i in range(0, len(data), 8))


def tile_data(rng, length):
    return bytes(0 if rng.random() < 0.75 else rng.randrange(1, 256) for _ in range(length))


def snes_address(offset):
    """LoROM: file offset = (bank - 0x80) * 0x8000 + address - 0x8000."""
    return 0x80 + offset // 0x8000, 0x8000 + offset % 0x8000


def fill_table(image, output):
    records = (IMAGE_SIZE - TABLE_OFFSET - 2) // 5
    for n in range(records):
        bank, address = snes_address(0x1000 + n)
        record = TABLE_OFFSET + 5 * n
        image[record:record + 5] = bytes([8, 0, address & 0xFF, address >> 8, bank])
    table_end = TABLE_OFFSET + 5 * records
    image[table_end:table_end + 2] = b"\xff\xff"
    with open(output, "wb") as out:
        out.write(image)
    print(f"{output}: {IMAGE_SIZE} bytes, a table of {records} records of 8-byte packs "
          f"at 0x1000-0x{0x1000 + records - 1:X}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--packs", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--fill-table", action="store_true")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    image = bytearray(rng.randbytes(IMAGE_SIZE))
    if args.fill_table:
        fill_table(image, args.output)
        return
    table_end = TABLE_OFFSET + 5 * args.packs
    assert table_end + 2 <= PACKS_START, "too many records for the room before the packs"

    position = PACKS_START
    unpacked_total = 0
    for n in range(args.packs):
        # Mostly small packs (256 B to 4 KiB), with one as long as a record allows.
        length = LARGEST_LENGTH if n == args.packs // 2 else rng.randrange(256, 4097)
        packed = encode_pack(tile_data(rng, length))
        assert position + len(packed) <= IMAGE_SIZE, "the packs do not fit in the image"
        image[position:position + len(packed)] = packed
        bank, address = snes_address(position)
        record = TABLE_OFFSET + 5 * n
        image[record:record + 5] = bytes(
            [length & 0xFF, length >> 8, address & 0xFF, address >> 8, bank])
        position += len(packed)
        unpacked_total += length
    image[table_end:table_end + 2] = b"\xff\xff"

    with open(args.output, "wb") as out:
        out.write(image)
    print(f"{args.output}: {IMAGE_SIZE} bytes, {args.packs} packs, "
          f"{position - PACKS_START} bytes packed, {unpacked_total} bytes unpacked, "
          f"largest pack {LARGEST_LENGTH} bytes")


if __name__ == "__main__":
    main()

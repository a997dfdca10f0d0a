// Patch files that turn one image into another: BPS and IPS writers. Buffers in, bytes out; no
// files and no user text. Both describe `target` as a change of `source`, byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvarin {

// CRC-32 as zlib computes it (the polynomial of zip, PNG and BPS), over any number of bytes.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

// A BPS patch from `source` to `target`: "BPS1", the source size, the target size, a metadata
// size of 0, the actions, then the CRC-32 of the source, of the target and of the patch before
// that last field, each little-endian. Numbers use BPS's own variable-length code (seven bits a
// byte, least significant first, the top bit set on the last byte, and one subtracted from the
// rest after each byte, so every number has exactly one encoding); it is not LEB128.
// The actions go forward through the target: SourceRead for every run of at least
// kBpsMinSourceRead bytes where the target equals the source at the same offset; for a run of at
// least kBpsMinTargetRun equal bytes elsewhere, its first byte as a literal and a TargetCopy of
// that byte for the rest (the copy overlaps its own output, so a run costs a few bytes whatever
// its length: growing an image with zero padding costs about what changed); TargetRead for
// everything else. No SourceCopy. Any sizes are accepted.
std::vector<std::uint8_t> MakeBpsPatch(std::span<const std::uint8_t> source,
                                       std::span<const std::uint8_t> target);

// Shorter runs of equal bytes travel inside the surrounding TargetRead: splitting a TargetRead for
// a SourceRead of fewer bytes costs two action numbers, at least as much as it saves.
inline constexpr std::size_t kBpsMinSourceRead = 4;

// A shorter run of one byte value travels inside the surrounding TargetRead: the copy's action
// and offset numbers and the action number of the TargetRead it splits cost up to a dozen bytes.
inline constexpr std::size_t kBpsMinTargetRun = 32;

// BPS's number code: appends `value` to `out`.
void AppendBpsNumber(std::uint64_t value, std::vector<std::uint8_t>& out);

enum class IpsStatus {
  kOk,
  kTargetTooLarge,  // the target is over 16 MiB: a record's 3-byte offset cannot reach past it
  kTargetShorter,   // the target is shorter than the source: IPS has no way to cut a file
};

inline constexpr std::size_t kIpsMaxTargetSize = 0x1000000;
inline constexpr std::size_t kIpsMaxRecordSize = 0xFFFF;
// A record starting here would have its offset read as the "EOF" marker.
inline constexpr std::uint32_t kIpsEofOffset = 0x454F46;

// An IPS patch from `source` to `target` into `out`: "PATCH", records, "EOF". A record is a 3-byte
// big-endian offset, a 2-byte big-endian size and that many bytes; a size of 0 marks an RLE record,
// a 2-byte big-endian count and one byte to repeat. The writer guarantees:
//   - records cover every byte where the target differs from the source and every byte past the
//     source's end (so the patched file grows to the target's size); all bytes they write are the
//     target's own;
//   - record starts strictly ascend and records do not overlap;
//   - no record starts at kIpsEofOffset (such a record starts one byte earlier instead);
//   - no record holds more than kIpsMaxRecordSize bytes;
//   - an RLE record stands only where it is shorter than the plain bytes it replaces.
// Identical buffers give the 8 bytes "PATCHEOF". On failure `out` is left empty.
IpsStatus MakeIpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                       std::vector<std::uint8_t>& out);

}  // namespace tolvarin

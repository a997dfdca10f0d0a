// What the codec's paths share: the request checks, the careful byte-at-a-time decode loop that
// every path ends with, the plain group coder, and the tables indexed by a flag byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "pack/pack.h"

namespace tolvarin::pack_internal {

// Checks that need no decoding: the length's sign, the start inside the image, and whether the
// rest of the image could hold the two fixed bytes of every group the length needs.
DecodeStatus CheckDecodeRequest(std::size_t imageSize, std::int32_t offset, std::int32_t length);

// Decodes groups one byte at a time from image[position], filling out[produced ..), checking
// every read against the image's end, and leaves `position` after the last group it read. Every
// path ends with it, so a pack that runs past the end is reported in exactly the same way
// whichever path decoded its first groups. Clears `out` on failure.
DecodeStatus DecodeGroupsCarefully(std::span<const std::uint8_t> image, std::size_t& position,
                                   std::size_t produced, ByteBuffer& out);

// Decodes whole groups from image[position] into out[produced ..) while the group's 16 bytes
// from its flag on lie inside the image and produced + 8 <= fullGroupsEnd (a multiple of 8), and
// leaves both after the last group decoded: the fast part of a decoder, which may stop early at
// either limit. Every group it takes is one the careful loop would read whole, so going on with
// DecodeGroupsCarefully from where it stopped gives the same bytes and status. This is the plain
// path's, a byte at a time; each fast path has its own.
void DecodeWholeGroupsPlain(std::span<const std::uint8_t> image, std::size_t& position,
                            std::uint8_t* out, std::size_t& produced, std::size_t fullGroupsEnd);

// EncodePackPlain into `out`, replacing what it held.
void EncodePackIntoPlain(std::span<const std::uint8_t> data, ByteBuffer& out);

// Appends the encoding of one group of `count` (1 to 8) bytes, as the format's rules say.
void AppendGroupPlain(const std::uint8_t* group, std::size_t count, ByteBuffer& out);

// The most bytes EncodePack can give for `size` input bytes: 9 per group of eight.
inline std::size_t MaxPackedSize(std::size_t size) {
  return (size + 7) / 8 * 9;
}

// The eight bytes at `bytes` as a word with bytes[0] in the low byte, on any byte order.
inline std::uint64_t LoadWord(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap64(word);
  }
  return word;
}

// Per flag byte F, for the decoder: output position k takes byte groupIndex[F][k] of the group,
// counted from the flag byte, so 1 is the fill byte and 2 + r the r-th literal (lanes 8 to 15
// are 0 and never used: they pad each row to one 16-byte vector).
// For the encoder: literalPositions[F] lists the positions whose bit is set, in order.
struct alignas(64) CodecTables {
  std::uint8_t groupIndex[256][16];
  std::uint8_t literalPositions[256][16];
  std::uint8_t groupSize[256];  // 2 + popcount(F)
};

constexpr CodecTables MakeCodecTables() {
  CodecTables tables{};
  for (int flags = 0; flags < 256; ++flags) {
    int literals = 0;
    for (int k = 0; k < 8; ++k) {
      if ((flags >> (7 - k)) & 1) {
        tables.groupIndex[flags][k] = static_cast<std::uint8_t>(2 + literals);
        tables.literalPositions[flags][literals] = static_cast<std::uint8_t>(k);
        ++literals;
      } else {
        tables.groupIndex[flags][k] = 1;
      }
    }
    tables.groupSize[flags] = static_cast<std::uint8_t>(2 + literals);
  }
  return tables;
}

inline constexpr CodecTables kCodecTables = MakeCodecTables();

}  // namespace tolvarin::pack_internal

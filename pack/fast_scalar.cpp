// The portable fast path: whole groups at a time with tables and 64-bit word arithmetic, for CPUs
// that have no vector path here. It gives the same bytes and statuses as the plain codec.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "pack/codec_internal.h"

namespace tolvarin::pack_internal {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t kHigh = 0x8080808080808080;
// Multiplying the 0/1 bytes of a word by this gathers byte k's bit into bit 63 - k: each byte
// lands on its own bit of the top byte and no two partial products meet, so nothing carries.
constexpr std::uint64_t kGatherBits = 0x8040201008040201;

// 0x80 in every byte of `word` that is not zero, 0 elsewhere. Exact: adding 0x7F to the low seven
// bits never carries out of a byte.
std::uint64_t NonZeroBytes(std::uint64_t word) {
  return (((word & kLow7) + kLow7) | word) & kHigh;
}

// The flag byte and fill value for one full group, chosen as the format says: the most frequent
// byte, ties to the one that occurs first.
struct GroupCode {
  std::uint8_t flags;
  std::uint8_t fill;
};

GroupCode CodeGroup(std::uint64_t word) {
  // counts holds, per byte, how many of the other seven bytes equal it (0 to 7).
  std::uint64_t counts = 0;
  for (int r = 8; r < 64; r += 8) {
    counts += (~NonZeroBytes(word ^ std::rotr(word, r)) & kHigh) >> 7;
  }
  // Key = count * 8 + (7 - position): the largest key has the largest count and, among equal
  // counts, the first position. Counts stay below 8, so the key fits its byte.
  constexpr std::uint64_t kPositionKey = 0x0001020304050607;
  const std::uint64_t keys = (counts << 3) | kPositionKey;
  unsigned best = 0;
  for (int k = 0; k < 64; k += 8) {
    best = std::max(best, static_cast<unsigned>((keys >> k) & 0xFF));
  }
  const unsigned fillPosition = 7 - (best & 7);
  const auto fill = static_cast<std::uint8_t>(word >> (8 * fillPosition));
  const std::uint64_t literals = NonZeroBytes(word ^ (fill * kOnes)) >> 7;
  return {static_cast<std::uint8_t>((literals * kGatherBits) >> 56), fill};
}

// The steps fast_loops.h builds its loops from.

inline void GatherGroup(std::uint8_t* dst, const std::uint8_t* group, const std::uint8_t* index) {
  for (int k = 0; k < 8; ++k) {
    dst[k] = group[index[k]];
  }
}

inline unsigned CountLiterals(unsigned flags) {
  return kCodecTables.groupSize[flags] - 2u;
}

constexpr std::size_t kEncodeStep = 8;

// Stores every byte of the group before knowing whether it is kept, so it may write one byte
// past the group's own end.
inline std::size_t EncodeStep(std::uint8_t* dst, const std::uint8_t* group) {
  const GroupCode code = CodeGroup(LoadWord(group));
  dst[0] = code.flags;
  dst[1] = code.fill;
  std::size_t q = 2;
  for (int k = 0; k < 8; ++k) {
    dst[q] = group[k];
    q += (code.flags >> (7 - k)) & 1;
  }
  return q;
}

}  // namespace

#define TOLVARIN_TARGET
#define TOLVARIN_FAST_DECODER TryDecodePackScalar
#define TOLVARIN_FAST_GROUPS DecodeWholeGroupsScalar
#define TOLVARIN_FAST_ENCODER EncodePackIntoScalar
#include "pack/fast_loops.h"

}  // namespace tolvarin::pack_internal

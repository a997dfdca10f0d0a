// The x86-64 fast path: SSSE3 byte shuffles and POPCNT. Built with per-function target attributes
// so the program itself still runs on any x86-64 CPU; BestCodecPath() picks it only when the CPU
// has both.
#if defined(__x86_64__)

#include <immintrin.h>

#include <cstdint>
#include "pack/codec_internal.h"

#define TOLVARIN_SSSE3 __attribute__((target("ssse3,popcnt")))

namespace tolvarin::pack_internal {
namespace {

// Shuffle controls that turn each 8-byte half of a register around on itself.
constexpr auto kHalfRotations = [] {
  struct Rotations {
    alignas(16) std::uint8_t by[8][16];
  } rotations{};
  for (int r = 0; r < 8; ++r) {
    for (int lane = 0; lane < 16; ++lane) {
      rotations.by[r][lane] = static_cast<std::uint8_t>((lane & 8) | ((lane + r) & 7));
    }
  }
  return rotations;
}();

alignas(16) constexpr std::uint8_t kPositionKey[16] = {7, 6, 5, 4, 3, 2, 1, 0,
                                                       7, 6, 5, 4, 3, 2, 1, 0};
alignas(16) constexpr std::uint8_t kHalfLast[16] = {7,  7,  7,  7,  7,  7,  7,  7,
                                                    15, 15, 15, 15, 15, 15, 15, 15};
alignas(16) constexpr std::uint8_t kHalfReverse[16] = {7,  6,  5,  4,  3,  2,  1, 0,
                                                       15, 14, 13, 12, 11, 10, 9, 8};

TOLVARIN_SSSE3 inline __m128i Load(const std::uint8_t* table) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(table));
}

// Writes one group's code at dst: flag, fill, then its literals picked out of `bytes` (the group
// in the low 8 lanes) by one shuffle. The 8-byte store may run past the group's own end, into
// room the caller keeps. Returns the group's size.
TOLVARIN_SSSE3 inline std::size_t StoreGroup(std::uint8_t* dst, __m128i bytes, unsigned flags,
                                             unsigned fill) {
  dst[0] = static_cast<std::uint8_t>(flags);
  dst[1] = static_cast<std::uint8_t>(fill);
  const __m128i literals = _mm_shuffle_epi8(bytes, Load(kCodecTables.literalPositions[flags]));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 2), literals);
  return 2 + static_cast<std::size_t>(_mm_popcnt_u32(flags));
}

// Codes the two groups in the 16 bytes at src and writes them at dst; returns the bytes written.
TOLVARIN_SSSE3 inline std::size_t EncodeStep(std::uint8_t* dst, const std::uint8_t* src) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  // Per lane, how many of the other seven bytes of its half equal it (0 to 7).
  __m128i counts = _mm_setzero_si128();
  for (int r = 1; r < 8; ++r) {
    const __m128i rotated = _mm_shuffle_epi8(bytes, Load(kHalfRotations.by[r]));
    counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, rotated));
  }
  // Key = count * 8 + (7 - position): the largest key of a half has the largest count and, among
  // equal counts, the first position, which is the format's tie rule. Keys stay below 64, so the
  // 16-bit shift cannot move bits across lanes.
  const __m128i keys = _mm_or_si128(_mm_slli_epi16(counts, 3), Load(kPositionKey));
  __m128i best = _mm_max_epu8(keys, _mm_shuffle_epi8(keys, Load(kHalfRotations.by[1])));
  best = _mm_max_epu8(best, _mm_shuffle_epi8(best, Load(kHalfRotations.by[2])));
  best = _mm_max_epu8(best, _mm_shuffle_epi8(best, Load(kHalfRotations.by[4])));
  // Every lane of a half now holds its best key; spread the fill byte over the half.
  const __m128i fillLane = _mm_sub_epi8(Load(kHalfLast), _mm_and_si128(best, _mm_set1_epi8(7)));
  const __m128i fill = _mm_shuffle_epi8(bytes, fillLane);
  // Lanes reversed within each half, so that movemask puts position k at bit 7 - k.
  const __m128i same = _mm_shuffle_epi8(_mm_cmpeq_epi8(bytes, fill), Load(kHalfReverse));
  const unsigned flagBits = ~static_cast<unsigned>(_mm_movemask_epi8(same));
  const auto fills = static_cast<unsigned>(_mm_extract_epi16(fill, 0)) |
                     (static_cast<unsigned>(_mm_extract_epi16(fill, 4)) << 16);
  const std::size_t size = StoreGroup(dst, bytes, flagBits & 0xFF, fills & 0xFF);
  return size + StoreGroup(dst + size, _mm_srli_si128(bytes, 8), (flagBits >> 8) & 0xFF,
                           (fills >> 16) & 0xFF);
}

// The other steps fast_loops.h builds its loops from (EncodeStep is above).

TOLVARIN_SSSE3 inline void GatherGroup(std::uint8_t* dst, const std::uint8_t* group,
                                       const std::uint8_t* index) {
  const __m128i bytes =
      _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(group)), Load(index));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), bytes);
}

TOLVARIN_SSSE3 inline unsigned CountLiterals(unsigned flags) {
  return static_cast<unsigned>(_mm_popcnt_u32(flags));
}

constexpr std::size_t kEncodeStep = 16;

}  // namespace

#define TOLVARIN_TARGET TOLVARIN_SSSE3
#define TOLVARIN_FAST_DECODER TryDecodePackSsse3
#define TOLVARIN_FAST_GROUPS DecodeWholeGroupsSsse3
#define TOLVARIN_FAST_ENCODER EncodePackIntoSsse3
#include "pack/fast_loops.h"

}  // namespace tolvarin::pack_internal

#endif  // defined(__x86_64__)

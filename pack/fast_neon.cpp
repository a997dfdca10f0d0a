// The ARM64 fast path: NEON table lookups. Every ARM64 CPU has NEON, so it is chosen at compile
// time.
#if defined(__aarch64__)

#include <arm_neon.h>

#include <cstdint>

#include "pack/codec_internal.h"

namespace tolvarin::pack_internal {
namespace {

alignas(8) constexpr std::uint8_t kPositionKey[8] = {7, 6, 5, 4, 3, 2, 1, 0};
alignas(8) constexpr std::uint8_t kPositionBit[8] = {0x80, 0x40, 0x20, 0x10,
                                                     0x08, 0x04, 0x02, 0x01};

// Codes one group of eight bytes at dst and returns its size. The 8-byte literal store may run
// past the group's own end, into room the caller keeps.
inline std::size_t EncodeStep(std::uint8_t* dst, const std::uint8_t* group) {
  const uint8x8_t bytes = vld1_u8(group);
  // Per lane, how many of the other seven bytes equal it (0 to 7), as 0 - (sum of -1 masks).
  uint8x8_t counts = vdup_n_u8(0);
  counts = vsub_u8(counts, vceq_u8(bytes, vext_u8(bytes, bytes, 1)));
  counts = vsub_u8(counts, vceq_u8(bytes, vext_u8(bytes, bytes, 2)));
  counts = vsub_u8(counts, vceq_u8(bytes, vext_u8(bytes, bytes, 3)));
  counts = vsub_u8(counts, vceq_u8(bytes, vext_u8(bytes, bytes, 4)));
  counts = vsub_u8(counts, vceq_u8(bytes, vext_u8(bytes, bytes, 5)));
  counts = vsub_u8(counts, vceq_u8(bytes, vext_u8(bytes, bytes, 6)));
  counts = vsub_u8(counts, vceq_u8(bytes, vext_u8(bytes, bytes, 7)));
  // Key = count * 8 + (7 - position): the largest key has the largest count and, among equal
  // counts, the first position, which is the format's tie rule.
  const uint8x8_t keys = vorr_u8(vshl_n_u8(counts, 3), vld1_u8(kPositionKey));
  const unsigned fillPosition = 7 - (vmaxv_u8(keys) & 7);
  const std::uint8_t fill = group[fillPosition];
  const uint8x8_t literals = vmvn_u8(vceq_u8(bytes, vdup_n_u8(fill)));
  const unsigned flags = vaddv_u8(vand_u8(literals, vld1_u8(kPositionBit)));
  dst[0] = static_cast<std::uint8_t>(flags);
  dst[1] = fill;
  vst1_u8(dst + 2, vtbl1_u8(bytes, vld1_u8(kCodecTables.literalPositions[flags])));
  return kCodecTables.groupSize[flags];
}

// The other steps fast_loops.h builds its loops from (EncodeStep is above).

inline void GatherGroup(std::uint8_t* dst, const std::uint8_t* group, const std::uint8_t* index) {
  vst1_u8(dst, vqtbl1_u8(vld1q_u8(group), vld1_u8(index)));
}

inline unsigned CountLiterals(unsigned flags) {
  return kCodecTables.groupSize[flags] - 2u;
}

constexpr std::size_t kEncodeStep = 8;

}  // namespace

#define TOLVARIN_TARGET
#define TOLVARIN_FAST_DECODER TryDecodePackNeon
#define TOLVARIN_FAST_GROUPS DecodeWholeGroupsNeon
#define TOLVARIN_FAST_ENCODER EncodePackIntoNeon
#include "pack/fast_loops.h"

}  // namespace tolvarin::pack_internal

#endif  // defined(__aarch64__)

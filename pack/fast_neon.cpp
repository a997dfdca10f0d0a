// The ARM64 fast path: NEON table lookups. Every ARM64 CPU has NEON, so it is chosen at compile
// time.
#if defined(__aarch64__)

#include <arm_neon.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "pack/codec_paths.h"

namespace tolvarin::pack_internal {
namespace {

alignas(8) constexpr std::uint8_t kPositionKey[8] = {7, 6, 5, 4, 3, 2, 1, 0};
alignas(8) constexpr std::uint8_t kPositionBit[8] = {0x80, 0x40, 0x20, 0x10,
                                                     0x08, 0x04, 0x02, 0x01};

// Codes one group of eight bytes at dst and returns its size. The 8-byte literal store may run
// one byte past the group's own end, into room the caller keeps.
inline std::size_t CodeGroup(std::uint8_t* dst, const std::uint8_t* group) {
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

}  // namespace

DecodeStatus TryDecodePackNeon(std::span<const std::uint8_t> image, std::int32_t offset,
                               std::int32_t length, std::vector<std::uint8_t>& out) {
  if (DecodeStatus status; !BeginDecode(image.size(), offset, length, out, status)) {
    return status;
  }
  const std::uint8_t* const base = image.data();
  std::uint8_t* const dst = out.data();
  const std::size_t fullGroupsEnd = out.size() & ~std::size_t{7};
  std::size_t p = static_cast<std::size_t>(offset);
  std::size_t i = 0;
  // In bounds: p + 16 <= image.size() before each 16-byte load at p, and a group (at most 10
  // bytes) lies inside those 16, as does the 8-byte word at p + 2; i + 8 <= out.size() keeps the
  // 8-byte store inside `out`. Each group handled here is one the plain decoder reads whole, so
  // stopping at either limit and going on carefully gives the same bytes and status.
  //
  // Speed is bound by the chain from one flag byte to the next. As on x86-64, the 8 bytes after
  // the fill are loaded as soon as p is known and the next flag is shifted out of them, so that
  // load overlaps the previous step; only a group with 8 literals puts the next flag past them.
  if (image.size() >= 16 && i < fullGroupsEnd && p <= image.size() - 16) {
    const std::size_t lastLoad = image.size() - 16;
    unsigned flags = base[p];
    while (true) {
      std::uint64_t following;
      std::memcpy(&following, base + p + 2, sizeof following);
      if constexpr (std::endian::native == std::endian::big) {
        following = __builtin_bswap64(following);
      }
      const uint8x16_t group = vld1q_u8(base + p);
      // groupIndex picks the fill byte (lane 1) or the literal (lane 2 + r) for each position.
      const uint8x16_t index = vld1q_u8(kCodecTables.groupIndex[flags]);
      vst1_u8(dst + i, vget_low_u8(vqtbl1q_u8(group, index)));
      i += 8;
      const unsigned literals = kCodecTables.groupSize[flags] - 2u;
      p += 2 + literals;
      if (i >= fullGroupsEnd || p > lastLoad) {
        break;
      }
      if (__builtin_expect(literals == 8, 0)) {
        flags = base[p];
      } else {
        flags = static_cast<unsigned>(following >> (8 * literals)) & 0xFF;
      }
    }
  }
  return DecodeGroupsCarefully(image, p, i, out);
}

std::vector<std::uint8_t> EncodePackNeon(std::span<const std::uint8_t> data) {
  // Sized for the worst case (9 bytes a group) and cut back at the end, with one byte of room for
  // the last group's literal store.
  std::vector<std::uint8_t> out(MaxPackedSize(data.size()) + 1);
  std::uint8_t* dst = out.data();
  std::size_t start = 0;
  // In bounds: start + 8 <= size for each 8-byte load.
  for (; start + 8 <= data.size(); start += 8) {
    dst += CodeGroup(dst, data.data() + start);
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  if (start < data.size()) {
    AppendGroupPlain(data.data() + start, data.size() - start, out);
  }
  return out;
}

}  // namespace tolvarin::pack_internal

#endif  // defined(__aarch64__)

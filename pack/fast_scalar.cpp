// The portable fast path: whole groups at a time with tables and 64-bit word arithmetic, for CPUs
// that have no vector path here. It gives the same bytes and statuses as the plain codec.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "pack/codec_paths.h"

namespace tolvarin::pack_internal {
namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
constexpr std::uint64_t kHigh = 0x8080808080808080;
// Multiplying the 0/1 bytes of a word by this gathers byte k's bit into bit 63 - k: each byte
// lands on its own bit of the top byte and no two partial products meet, so nothing carries.
constexpr std::uint64_t kGatherBits = 0x8040201008040201;

// The eight bytes at `bytes` as a word with bytes[0] in the low byte, on any byte order.
std::uint64_t LoadWord(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    word = __builtin_bswap64(word);
  }
  return word;
}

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

}  // namespace

DecodeStatus TryDecodePackScalar(std::span<const std::uint8_t> image, std::int32_t offset,
                                 std::int32_t length, std::vector<std::uint8_t>& out) {
  if (DecodeStatus status; !BeginDecode(image.size(), offset, length, out, status)) {
    return status;
  }
  const std::uint8_t* const base = image.data();
  std::uint8_t* const dst = out.data();
  const std::size_t fullGroupsEnd = out.size() & ~std::size_t{7};
  std::size_t p = static_cast<std::size_t>(offset);
  std::size_t i = 0;
  // In bounds: a group takes at most 10 bytes and every index of groupIndex is below its group's
  // size, so p + 10 <= image.size() keeps all its reads inside the image; i + 8 <= out.size()
  // keeps the writes inside `out`. Such a group is one the plain decoder reads whole, so stopping
  // here and going on carefully gives the same bytes and status.
  if (image.size() >= 10) {
    const std::size_t lastStart = image.size() - 10;
    while (i < fullGroupsEnd && p <= lastStart) {
      const std::uint8_t* group = base + p;
      const std::uint8_t* index = kCodecTables.groupIndex[group[0]];
      for (int k = 0; k < 8; ++k) {
        dst[i + k] = group[index[k]];
      }
      p += kCodecTables.groupSize[group[0]];
      i += 8;
    }
  }
  return DecodeGroupsCarefully(image, p, i, out);
}

std::vector<std::uint8_t> EncodePackScalar(std::span<const std::uint8_t> data) {
  // Sized for the worst case and cut back at the end; the literal loop below stores every byte of
  // a group before knowing whether it is kept, so one group may write one byte past its own end.
  std::vector<std::uint8_t> out(MaxPackedSize(data.size()) + 1);
  std::uint8_t* dst = out.data();
  const std::size_t fullGroupsEnd = data.size() & ~std::size_t{7};
  std::size_t start = 0;
  for (; start < fullGroupsEnd; start += 8) {
    const std::uint8_t* group = data.data() + start;
    const GroupCode code = CodeGroup(LoadWord(group));
    dst[0] = code.flags;
    dst[1] = code.fill;
    std::size_t q = 2;
    for (int k = 0; k < 8; ++k) {
      dst[q] = group[k];
      q += (code.flags >> (7 - k)) & 1;
    }
    dst += q;
  }
  out.resize(static_cast<std::size_t>(dst - out.data()));
  if (start < data.size()) {
    AppendGroupPlain(data.data() + start, data.size() - start, out);
  }
  return out;
}

}  // namespace tolvarin::pack_internal

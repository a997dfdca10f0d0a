// The plain reference decoder: the format followed literally, a byte and a branch at a time. The
// fast paths start with its request check and end with its careful loop.
#include <cstdint>

#include "pack/codec_internal.h"
#include "pack/pack.h"

namespace tolvarin {

namespace pack_internal {

// The order of checks matters. A zero length is kOk even when the offset lies outside the image,
// but a negative length is always rejected first.
DecodeStatus CheckDecodeRequest(std::size_t imageSize, std::int32_t offset, std::int32_t length) {
  if (length < 0) {
    return DecodeStatus::kNegativeLength;
  }
  if (length == 0) {
    return DecodeStatus::kOk;
  }
  if (offset < 0 || static_cast<std::size_t>(offset) >= imageSize) {
    return DecodeStatus::kOffsetOutsideImage;
  }
  // Each group needs at least its flag and fill bytes. For example, length 17 gives 3 groups and
  // so needs 6 bytes; with imageSize 100 and offset 95 only 5 remain, giving kLengthTooLong. The
  // 64-bit sum cannot overflow for any int32 length.
  const std::uint64_t groups = (static_cast<std::uint64_t>(length) + 7) / 8;
  if (2 * groups > imageSize - static_cast<std::size_t>(offset)) {
    return DecodeStatus::kLengthTooLong;
  }
  return DecodeStatus::kOk;
}

DecodeStatus DecodeGroupsCarefully(std::span<const std::uint8_t> image, std::size_t& position,
                                   std::size_t produced, ByteBuffer& out) {
  const std::size_t end = image.size();
  std::size_t p = position;
  std::size_t i = produced;
  // A short last group stops the inner loop at out.size(). The literals of its unused positions
  // are never read, so they may lie past the image's end.
  while (i < out.size()) {
    if (p + 2 > end) {
      out.clear();
      return DecodeStatus::kRunsPastEnd;
    }
    const std::uint8_t flags = image[p];
    const std::uint8_t fill = image[p + 1];
    p += 2;
    for (int k = 0; k < 8 && i < out.size(); ++k) {
      if ((flags >> (7 - k)) & 1) {
        if (p >= end) {
          out.clear();
          return DecodeStatus::kRunsPastEnd;
        }
        out[i++] = image[p++];
      } else {
        out[i++] = fill;
      }
    }
  }
  // `position` moves only on success; on failure `out` is empty and `position` is unchanged.
  position = p;
  return DecodeStatus::kOk;
}

void DecodeWholeGroupsPlain(std::span<const std::uint8_t> image, std::size_t& position,
                            std::uint8_t* out, std::size_t& produced, std::size_t fullGroupsEnd) {
  std::size_t p = position;
  std::size_t i = produced;
  // Testing size >= 16 first keeps size - 16 from wrapping. When i starts at a multiple of 8 like
  // fullGroupsEnd, i < fullGroupsEnd means the eight writes fit.
  while (i < fullGroupsEnd && image.size() >= 16 && p <= image.size() - 16) {
    const std::uint8_t flags = image[p];
    const std::uint8_t fill = image[p + 1];
    p += 2;
    for (int k = 0; k < 8; ++k) {
      out[i++] = ((flags >> (7 - k)) & 1) != 0 ? image[p++] : fill;
    }
  }
  position = p;
  produced = i;
}

}  // namespace pack_internal

DecodeStatus TryDecodePackPlain(std::span<const std::uint8_t> image, std::int32_t offset,
                                std::int32_t length, ByteBuffer& out) {
  // `out` is cleared first, so every early return leaves it empty.
  out.clear();
  if (DecodeStatus status = pack_internal::CheckDecodeRequest(image.size(), offset, length);
      status != DecodeStatus::kOk || length == 0) {
    return status;
  }
  out.resize(static_cast<std::size_t>(length));
  std::size_t position = static_cast<std::size_t>(offset);
  // The careful loop decodes the whole length itself, starting from output byte 0.
  return pack_internal::DecodeGroupsCarefully(image, position, 0, out);
}

}  // namespace tolvarin

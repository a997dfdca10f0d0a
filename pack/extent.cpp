#include <cstdint>

#include "pack/codec_internal.h"
#include "pack/pack.h"

namespace tolvarin {

PackExtentResult PackExtent(std::span<const std::uint8_t> image, std::int32_t offset,
                            std::int32_t length) {
  PackExtentResult result;
  result.status = pack_internal::CheckDecodeRequest(image.size(), offset, length);
  result.readEnd = offset;
  result.groupEnd = offset;
  if (result.status != DecodeStatus::kOk || length == 0) {
    return result;
  }
  const std::uint8_t* const groupSize = pack_internal::kCodecTables.groupSize;
  const std::size_t end = image.size();
  std::size_t p = static_cast<std::size_t>(offset);
  // The group at p, `size` bytes long, does not fit: the decoder stops at p when even its flag
  // and fill bytes are missing, else at the image's end after reading what there is.
  const auto runsPastEnd = [&](std::size_t size) {
    result.status = DecodeStatus::kRunsPastEnd;
    result.readEnd = static_cast<std::int64_t>(p + 2 > end ? p : end);
    result.groupEnd = static_cast<std::int64_t>(p + size);
    return result;
  };
  // Every group but the last is read whole. While p + 10 <= end the group at p (at most 10
  // bytes) lies inside the image, so its size is all there is to look at.
  std::size_t groupsLeft = (static_cast<std::size_t>(length) + 7) / 8;
  if (end >= 10) {
    const std::size_t lastStart = end - 10;
    while (groupsLeft > 1 && p <= lastStart) {
      p += groupSize[image[p]];
      --groupsLeft;
    }
  }
  for (; groupsLeft > 1; --groupsLeft) {
    if (p >= end) {
      return runsPastEnd(2);
    }
    const std::size_t size = groupSize[image[p]];
    if (p + size > end) {
      return runsPastEnd(size);
    }
    p += size;
  }
  // The last group: the decoder needs only the literals of its first `used` positions.
  if (p >= end) {
    return runsPastEnd(2);
  }
  const unsigned flags = image[p];
  const unsigned used = (static_cast<unsigned>(length) - 1) % 8 + 1;
  const std::size_t needed = groupSize[flags & (0xFF00u >> used) & 0xFF];
  if (p + needed > end) {
    return runsPastEnd(groupSize[flags]);
  }
  result.readEnd = static_cast<std::int64_t>(p + needed);
  result.groupEnd = static_cast<std::int64_t>(p + groupSize[flags]);
  return result;
}

}  // namespace tolvarin

// A strict IPS applier for the tests, written from the format's description and kept apart from
// the program's writer: "PATCH", then records (3-byte big-endian offset, 2-byte big-endian size,
// the bytes; size 0 means a 2-byte count and one byte to repeat), then "EOF". Beyond applying, it
// refuses what our writer promises never to produce, so a test fails when a promise breaks:
// records out of order or overlapping, and RLE records no shorter than the plain bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvarin::testing {

struct IpsApplied {
  std::vector<std::uint8_t> target;
  std::vector<std::uint32_t> recordStarts;
  std::vector<std::uint32_t> recordSizes;  // bytes each record writes
  std::string fault;                       // empty when the patch was well formed
};

inline IpsApplied ApplyIps(std::span<const std::uint8_t> source,
                           std::span<const std::uint8_t> patch) {
  IpsApplied result;
  result.target.assign(source.begin(), source.end());
  auto fail = [&](std::string why) {
    result.fault = std::move(why);
    return result;
  };
  static constexpr char kHeader[] = "PATCH";
  if (patch.size() < 8 || !std::equal(kHeader, kHeader + 5, patch.begin())) {
    return fail("no PATCH header");
  }
  std::size_t p = 5;
  std::uint64_t lastEnd = 0;
  bool first = true;
  for (;;) {
    if (p + 3 > patch.size()) {
      return fail("no EOF marker");
    }
    const std::uint32_t offset = (patch[p] << 16) | (patch[p + 1] << 8) | patch[p + 2];
    p += 3;
    if (offset == 0x454F46) {
      if (p != patch.size()) {
        return fail("bytes after EOF");
      }
      return result;
    }
    if (p + 2 > patch.size()) {
      return fail("record header cut short");
    }
    std::uint32_t size = (patch[p] << 8) | patch[p + 1];
    p += 2;
    std::vector<std::uint8_t> bytes;
    if (size == 0) {
      if (p + 3 > patch.size()) {
        return fail("RLE record cut short");
      }
      const std::uint32_t count = (patch[p] << 8) | patch[p + 1];
      if (count == 0) {
        return fail("empty RLE record");
      }
      if (count <= 3) {  // 8 bytes of RLE record against 5 + count of plain record
        return fail("RLE record that saves nothing");
      }
      bytes.assign(count, patch[p + 2]);
      p += 3;
    } else {
      if (p + size > patch.size()) {
        return fail("record bytes cut short");
      }
      bytes.assign(patch.begin() + static_cast<std::ptrdiff_t>(p),
                   patch.begin() + static_cast<std::ptrdiff_t>(p + size));
      p += size;
    }
    if (!first && offset < lastEnd) {
      return fail("records out of order or overlapping at " + std::to_string(offset));
    }
    first = false;
    lastEnd = offset + bytes.size();
    if (result.target.size() < lastEnd) {
      result.target.resize(lastEnd, 0);
    }
    std::copy(bytes.begin(), bytes.end(), result.target.begin() + offset);
    result.recordStarts.push_back(offset);
    result.recordSizes.push_back(static_cast<std::uint32_t>(bytes.size()));
  }
}

}  // namespace tolvarin::testing

// The plain reference encoder, the format's rules followed literally; the fast paths code a
// short last group with its group coder.
#include <algorithm>
#include <cstdint>
#include <string>

#include "pack/codec_internal.h"
#include "pack/pack.h"

namespace tolvarin {

int BinToInt(std::string_view text) {
  int value = 0;
  for (char c : text) {
    value = value * 2 + (c == '1' ? 1 : 0);
  }
  return value;
}

namespace pack_internal {

void AppendGroupPlain(const std::uint8_t* group, std::size_t count, ByteBuffer& out) {
  // Count every pair; the first position with the largest count wins, a later one only when
  // strictly larger, so ties go to the value that occurs first.
  std::size_t fillPosition = 0;
  int best = 0;
  for (std::size_t k = 0; k < count; ++k) {
    int same = 0;
    for (std::size_t j = 0; j < count; ++j) {
      same += group[j] == group[k] ? 1 : 0;
    }
    if (same > best) {
      best = same;
      fillPosition = k;
    }
  }
  const std::uint8_t fill = group[fillPosition];
  // Positions past the input's end count as the fill byte: their bits stay 0.
  std::string flagText(8, '0');
  for (std::size_t k = 0; k < count; ++k) {
    if (group[k] != fill) {
      flagText[k] = '1';
    }
  }
  out.push_back(static_cast<std::uint8_t>(BinToInt(flagText)));
  out.push_back(fill);
  for (std::size_t k = 0; k < count; ++k) {
    if (group[k] != fill) {
      out.push_back(group[k]);
    }
  }
}

void EncodePackIntoPlain(std::span<const std::uint8_t> data, ByteBuffer& out) {
  out.clear();
  out.reserve(data.size() + data.size() / 4 + 2);
  for (std::size_t start = 0; start < data.size(); start += 8) {
    const std::size_t count = std::min<std::size_t>(8, data.size() - start);
    AppendGroupPlain(data.data() + start, count, out);
  }
}

}  // namespace pack_internal

ByteBuffer EncodePackPlain(std::span<const std::uint8_t> data) {
  ByteBuffer out;
  pack_internal::EncodePackIntoPlain(data, out);
  return out;
}

}  // namespace tolvarin

// For any data, decoding its packed form with its size as the length gives the data back
// exactly; the run aborts otherwise. The packed bytes are decoded from an allocation of exactly
// their size, so a decoder that reads past a pack's last group is caught too.
//
// The packed form itself is held to the format's rules, group by group: the fill is the
// group's most frequent byte (ties to the one that occurs first), a set bit marks exactly the
// bytes that differ from it, positions past the data's end are left clear, and the fast encoder
// agrees with the plain one byte for byte.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "app/jobs.h"
#include "fuzz_support.h"
#include "pack/pack.h"

namespace {

using tolvarin::fuzz::Check;

void CheckGroups(std::span<const std::uint8_t> data, const tolvarin::ByteBuffer& packed) {
  std::size_t p = 0;
  for (std::size_t start = 0; start < data.size(); start += 8) {
    const std::size_t count = std::min<std::size_t>(8, data.size() - start);
    const std::span<const std::uint8_t> group = data.subspan(start, count);
    std::array<int, 256> seen{};
    std::uint8_t fill = group[0];
    for (std::uint8_t b : group) {
      ++seen[b];
    }
    for (std::uint8_t b : group) {  // in order, so the first of equal counts wins
      if (seen[b] > seen[fill]) {
        fill = b;
      }
    }
    Check(p + 2 <= packed.size(), "packed data ends inside a group's head");
    const std::uint8_t flags = packed[p];
    Check(packed[p + 1] == fill, "fill byte is not the group's most frequent, first-seen byte");
    p += 2;
    for (std::size_t k = 0; k < 8; ++k) {
      const bool literal = (flags & (0x80 >> k)) != 0;
      Check(literal == (k < count && group[k] != fill), "flag bit does not match the bytes");
      if (literal) {
        Check(p < packed.size() && packed[p] == group[k], "wrong literal");
        ++p;
      }
    }
  }
  Check(p == packed.size(), "bytes left after the last group");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const tolvarin::ByteBuffer packed = tolvarin::EncodePack(input);
  Check(packed == tolvarin::EncodePackPlain(input), "fast and plain encoders differ");
  CheckGroups(input, packed);

  auto exact = std::make_unique<std::uint8_t[]>(packed.size());
  if (!packed.empty()) {
    std::memcpy(exact.get(), packed.data(), packed.size());
  }
  const std::span<const std::uint8_t> image(exact.get(), packed.size());
  const tolvarin::ByteBuffer unpacked =
      tolvarin::DecodePack(image, 0, static_cast<std::int32_t>(size));
  Check(unpacked.size() == size && std::equal(unpacked.begin(), unpacked.end(), data),
        "decoding the packed data does not give the data back");
  return 0;
}

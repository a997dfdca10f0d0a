// Random edits -> repack -> extract gives the edits back, or the job refuses cleanly.
//
// The input builds a small image (packs at chosen offsets, which may overlap one another or the
// table) and a folder of edits (a file missing, equal to the pack, or new bytes of a new length),
// plus free ranges, an expansion and the bank rule. RepackImage must then either throw one of the
// program's errors, or give an image whose own table extracts to exactly the edited bytes (the
// original bytes where nothing was edited), with every byte outside the changed packs' old and
// new places, the table and the internal header's size byte and checksum left as it was.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/repack.h"
#include "base/error.h"
#include "fuzz_support.h"
#include "pack/pack.h"
#include "rom/pointer_table.h"

namespace {

using tolvarin::fuzz::Check;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kImageSize = 0x40000;

// Reads the input a byte at a time; past its end everything is 0.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) {
      return 0;
    }
    --size;
    return *data++;
  }
  std::uint32_t U16() { return Byte() | Byte() << 8; }
};

// Unpacked bytes of `length`: a fill value with some literal positions, as packs of tiles are.
Bytes Data(Reader& in, std::size_t length) {
  const std::uint8_t fill = in.Byte();
  const std::uint8_t literal = in.Byte();
  const std::uint8_t every = 1 + in.Byte() % 8;
  Bytes data(length, fill);
  for (std::size_t i = 0; i < length; i += every) {
    data[i] = static_cast<std::uint8_t>(literal + i);
  }
  return data;
}

tolvarin::RomImage AsRom(const Bytes& bytes) {
  return *tolvarin::RomImage::FromFileBytes(bytes, {}, tolvarin::HeaderMode::kNo);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const int packCount = 1 + in.Byte() % 6;
  const std::uint8_t options = in.Byte();

  // The image: a pattern, the packs, then the table over whatever a pack put there. The pattern
  // is made once: a loop over the whole image per input would cost more than the job itself.
  static const Bytes kPattern = [] {
    Bytes pattern(kImageSize);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      pattern[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    }
    return pattern;
  }();
  Bytes image = kPattern;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> records;
  for (int n = 0; n < packCount; ++n) {
    const std::uint32_t offset = 0x8000 + (in.U16() << 2) % (kImageSize - 0x8000);
    const std::uint16_t length = static_cast<std::uint16_t>(in.U16() % 0x600);
    const tolvarin::ByteBuffer packed = tolvarin::EncodePack(Data(in, length));
    for (std::size_t i = 0; i < packed.size() && offset + i < image.size(); ++i) {
      image[offset + i] = packed[i];
    }
    records.emplace_back(offset, length);
  }
  std::size_t at = tolvarin::kPointerTableOffset;
  for (const auto& [offset, length] : records) {
    const std::uint32_t address = 0x8000 + offset % 0x8000;
    const Bytes record = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                          static_cast<std::uint8_t>(address),
                          static_cast<std::uint8_t>(address >> 8),
                          static_cast<std::uint8_t>(0x80 + offset / 0x8000)};
    std::copy(record.begin(), record.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    at += 5;
  }
  image[at] = image[at + 1] = 0xFF;
  const std::vector<std::string> lines = tolvarin::ReadPointerTable(AsRom(image)).lines;

  // The folder: per line, no file, the pack's own bytes, or an edit.
  std::map<std::string, Bytes> files;
  std::map<std::string, Bytes> expected;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string name = lines[n].substr(0, 6);
    tolvarin::ByteBuffer decoded;
    const auto [offset, length] = records[n];
    const bool decodes = tolvarin::TryDecodePack(image, static_cast<std::int32_t>(offset), length,
                                                 decoded) == tolvarin::DecodeStatus::kOk;
    const Bytes original(decoded.begin(), decoded.end());
    switch (in.Byte() % 4) {
      case 0:
        break;
      case 1:
        if (decodes) {
          files[name] = original;
        }
        break;
      default:
        files[name] = Data(in, in.U16() % 0x700);
    }
    expected[name] = files.count(name) ? files[name] : original;
  }

  tolvarin::RepackOptions repack;
  repack.allowBankCross = (options & 1) != 0;
  if (options & 2) {
    repack.expandTo = kImageSize + 0x8000 * (1 + (options >> 2) % 4);
  }
  repack.checksum = static_cast<tolvarin::ChecksumMode>((options >> 4) % 3);
  for (int k = in.Byte() % 3; k > 0; --k) {
    const std::int64_t start = in.U16() * 4;
    repack.freeRanges.push_back({start, start + 1 + in.U16() % 0x2000});
  }

  tolvarin::RepackResult result;
  try {
    result = tolvarin::RepackImage(
        image, lines,
        [&](const std::string& name) -> std::optional<Bytes> {
          const auto it = files.find(name);
          return it == files.end() ? std::nullopt : std::optional<Bytes>(it->second);
        },
        repack);
  } catch (const tolvarin::Error&) {
    return 0;  // a clean refusal
  }

  Check(static_cast<std::int64_t>(result.image.size()) ==
            repack.expandTo.value_or(static_cast<std::int64_t>(kImageSize)),
        "wrong image size");
  const tolvarin::RomImage out = AsRom(result.image);
  const tolvarin::PointerTableRead newTable = tolvarin::ReadPointerTable(out);
  Check(newTable.status == tolvarin::TableStatus::kOk, "the new table has no end record");
  const std::vector<std::string>& newLines = newTable.lines;
  Check(newLines.size() == lines.size(), "the table lost or gained records");
  for (const std::string& line : newLines) {
    const tolvarin::PointerLine p = tolvarin::ParsePointerLine(line);
    tolvarin::ByteBuffer back;
    const tolvarin::DecodeStatus status = tolvarin::TryDecodePack(
        result.image, tolvarin::SnesToFileOffset(p.bank, p.high, p.low), p.length, back);
    Check(status == tolvarin::DecodeStatus::kOk && back == expected.at(p.name),
          "the new image does not give the edit back");
  }
  // Only the changed packs' places, the table and the header's size byte and checksum differ:
  // every byte between those places is compared.
  std::vector<std::pair<std::int64_t, std::int64_t>> places = {
      {tolvarin::kPointerTableOffset, static_cast<std::int64_t>(at)},
      {0x7FD7, 0x7FD8},
      {0x7FDC, 0x7FE0}};
  for (const tolvarin::RepackedPack& pack : result.changed) {
    places.emplace_back(pack.oldOffset, pack.oldOffset + pack.oldPackedSize);
    places.emplace_back(pack.newOffset, pack.newOffset + pack.newPackedSize);
  }
  std::sort(places.begin(), places.end());
  std::int64_t from = 0;
  places.emplace_back(static_cast<std::int64_t>(image.size()), 0);
  for (const auto& [start, end] : places) {
    if (start > from && from < static_cast<std::int64_t>(kImageSize)) {
      const auto first = static_cast<std::size_t>(from);
      const auto count = static_cast<std::size_t>(std::min<std::int64_t>(start, kImageSize) - from);
      Check(std::memcmp(result.image.data() + first, image.data() + first, count) == 0,
            "a byte outside the changes moved");
    }
    from = std::max(from, end);
  }
  // A pack that was not changed keeps its packed bytes where they were: checked above, since its
  // bytes lie outside every changed pack's places unless two packs overlap.
  return 0;
}

// The repack core on buffers: which packs change, where they go, what is written and what is
// refused. Images are made in the test (repack_fixture.h).
#include <gtest/gtest.h>

#include <numeric>

#include "app/repack.h"
#include "base/error.h"
#include "rom/internal_header.h"
#include "tests/app/repack/repack_fixture.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using testing::ExtractAll;
using testing::MakeTestImage;
using testing::PackAt;
using testing::PackData;
using testing::TestImage;

constexpr std::size_t kImageSize = 0x40000;

// The folder of edited files, as a map: a name missing from it is a missing file.
PackFileSource Folder(const std::map<std::string, Bytes>& files) {
  return [files](const std::string& name) -> std::optional<Bytes> {
    const auto it = files.find(name);
    return it == files.end() ? std::nullopt : std::optional<Bytes>(it->second);
  };
}

std::string Name(const TestImage& image, std::size_t index) {
  return image.lines[index].substr(0, 6);
}

std::int64_t PackedSize(const Bytes& data) {
  return static_cast<std::int64_t>(EncodePack(data).size());
}

// Three packs in bank 1 and one in bank 2, each followed by a gap of filler.
TestImage FourPacks() {
  return MakeTestImage(kImageSize, {{0x8000, PackData(0x400, 3, 1)},
                                    {0x9000, PackData(0x400, 3, 2)},
                                    {0xA000, PackData(0x200, 5, 3)},
                                    {0x10000, PackData(0x100, 2, 4)}});
}

TEST(Repack, FreshExtractionGivesTheSameImage) {
  const TestImage image = FourPacks();
  const RepackResult result = RepackImage(image.bytes, image.lines, Folder(image.unpacked), {});
  EXPECT_TRUE(result.image == image.bytes);
  EXPECT_TRUE(result.changed.empty());
  EXPECT_EQ(result.freeBytesLeft, 0);
  // No files at all: nothing changes either.
  EXPECT_TRUE(RepackImage(image.bytes, image.lines, Folder({}), {}).image == image.bytes);
}

// Round trip: edits that shrink, grow (and so move) and keep the size; then the new image's own
// table must give back exactly the edited files, and only the bytes of changed packs and their
// records may differ from the old image.
TEST(Repack, RoundTripGivesTheEditsBackAndTouchesNothingElse) {
  const TestImage image = FourPacks();
  std::map<std::string, Bytes> files = image.unpacked;
  files[Name(image, 0)] = PackData(0x400, 1, 9);   // shrinks, stays
  files[Name(image, 1)] = PackData(0x480, 7, 10);  // grows past its space, moves
  files[Name(image, 3)].back() ^= 1;               // same length, new bytes
  RepackOptions options;
  options.freeRanges = {{0x20000, 0x28000}};
  const RepackResult result = RepackImage(image.bytes, image.lines, Folder(files), options);

  const std::map<std::string, Bytes> back = ExtractAll(result.image);
  EXPECT_TRUE(back == files);
  ASSERT_EQ(result.changed.size(), 3u);
  EXPECT_EQ(result.changed[0].newOffset, 0x8000);
  EXPECT_EQ(result.changed[1].oldOffset, 0x9000);
  EXPECT_EQ(result.changed[1].newOffset, 0x20000) << "the moved pack goes to the free range";

  // Bytes allowed to change: the changed packs' old and new spaces and the records.
  std::vector<bool> mayChange(result.image.size(), false);
  for (const RepackedPack& pack : result.changed) {
    for (std::int64_t i = 0; i < pack.oldPackedSize; ++i) {
      mayChange[pack.oldOffset + i] = true;
    }
    for (std::int64_t i = 0; i < pack.newPackedSize; ++i) {
      mayChange[pack.newOffset + i] = true;
    }
  }
  for (std::size_t i = 0; i < 4 * 5; ++i) {
    mayChange[testing::kTableOffset + i] = true;
  }
  std::size_t differing = 0;
  for (std::size_t i = 0; i < result.image.size(); ++i) {
    if (!mayChange[i] && result.image[i] != image.bytes[i]) {
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0u);
  // The unchanged pack keeps its bytes; the moved pack's old space keeps its old contents.
  const std::int64_t oldSize1 = PackedSize(image.unpacked.at(Name(image, 1)));
  EXPECT_TRUE(std::equal(result.image.begin() + 0x9000, result.image.begin() + 0x9000 + oldSize1,
                         image.bytes.begin() + 0x9000));
  EXPECT_TRUE(std::equal(result.image.begin() + 0xA000, result.image.begin() + 0xA400,
                         image.bytes.begin() + 0xA000));
  // The moved pack's record: bank 0x84, address 0x8000, the new length.
  const std::size_t record = testing::kTableOffset + 5;
  EXPECT_EQ(result.image[record], 0x80);
  EXPECT_EQ(result.image[record + 1], 0x04);
  EXPECT_EQ(result.image[record + 2], 0x00);
  EXPECT_EQ(result.image[record + 3], 0x80);
  EXPECT_EQ(result.image[record + 4], 0x84);
}

TEST(Repack, PlacementRules) {
  const TestImage image = FourPacks();
  const std::string grown = Name(image, 2);
  const Bytes bigger = PackData(0x600, 6, 11);
  const std::int64_t need = PackedSize(bigger);
  struct Case {
    const char* what;
    std::vector<FileRange> free;
    bool allowBankCross;
    std::int64_t expected;  // new offset, or -1 for a refusal
  };
  const Case cases[] = {
      {"the smallest range that holds it",
       {{0x20000, 0x20000 + need + 100}, {0x28000, 0x28000 + need + 10}, {0x30000, 0x30000 + 50}},
       false,
       0x28000},
      {"equal sizes: the lowest offset",
       {{0x28000, 0x28000 + need}, {0x20000, 0x20000 + need}},
       false,
       0x20000},
      {"a range across a bank boundary is used only inside one bank",
       {{0x2FFF0, 0x2FFF0 + need}, {0x20000, 0x20000 + need + 5000}},
       false,
       0x20000},
      {"no room in one bank: refused", {{0x2FFF0, 0x2FFF0 + need}}, false, -1},
      {"crossing allowed", {{0x2FFF0, 0x2FFF0 + need}}, true, 0x2FFF0},
      {"no free range at all", {}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, Bytes> files = {{grown, bigger}};
    RepackOptions options;
    options.freeRanges = c.free;
    options.allowBankCross = c.allowBankCross;
    if (c.expected < 0) {
      EXPECT_THROW(RepackImage(image.bytes, image.lines, Folder(files), options), DataError);
      continue;
    }
    const RepackResult result = RepackImage(image.bytes, image.lines, Folder(files), options);
    ASSERT_EQ(result.changed.size(), 1u);
    EXPECT_EQ(result.changed[0].newOffset, c.expected);
    EXPECT_TRUE(ExtractAll(result.image).at(grown) == bigger);
  }
}

TEST(Repack, NoRoomNamesTheNeedAndTheLargestRange) {
  const TestImage image = FourPacks();
  const Bytes bigger = PackData(0x600, 6, 11);
  RepackOptions options;
  options.freeRanges = {{0x20000, 0x20000 + 1000}, {0x21000, 0x21080}};
  try {
    RepackImage(image.bytes, image.lines, Folder({{Name(image, 2), bigger}}), options);
    FAIL() << "no refusal";
  } catch (const DataError& e) {
    // The advice names the command line's keys as such: the window has no way to give them.
    EXPECT_EQ(std::string(e.what()),
              "Строка " + Name(image, 2) + " (81:A000): пакету нужно " +
                  std::to_string(PackedSize(bigger)) +
                  " байт, а самый большой свободный участок — 1000 байт. Освободите место (ключ "
                  "--free команды tolvarin repack) или расширьте образ (ключ --expand-to); ничего "
                  "не записано.");
  }
}

// A moved pack frees its old space for the packs placed after it, in list order; a shrunk pack
// frees its tail.
TEST(Repack, FreedSpaceIsReusedInListOrder) {
  const TestImage image =
      MakeTestImage(kImageSize, {{0x8000, PackData(0x100, 2, 1)},    // will move
                                 {0x8100, PackData(0x400, 6, 2)},    // will shrink
                                 {0x10000, PackData(0x40, 3, 3)}});  // will grow a little
  const std::int64_t space0 = PackedSize(image.unpacked.at(Name(image, 0)));
  std::map<std::string, Bytes> files;
  files[Name(image, 0)] = PackData(0x400, 7, 4);  // far bigger: goes to the expansion
  files[Name(image, 1)] = PackData(0x400, 0, 5);  // packs to 0x100 bytes: a long tail
  files[Name(image, 2)] = PackData(0x48, 3, 6);
  RepackOptions options;
  options.expandTo = 0x48000;
  const RepackResult result = RepackImage(image.bytes, image.lines, Folder(files), options);
  ASSERT_EQ(result.changed.size(), 3u);
  EXPECT_EQ(result.changed[0].newOffset, 0x40000) << "only the expansion holds it";
  EXPECT_EQ(result.changed[1].newOffset, 0x8100);
  // The third fits into the moved pack's old space (the smallest range), not into the tail.
  ASSERT_LE(PackedSize(files[Name(image, 2)]), space0);
  EXPECT_EQ(result.changed[2].newOffset, 0x8000);
  EXPECT_TRUE(ExtractAll(result.image) == files);
  EXPECT_EQ(result.image.size(), 0x48000u);
  EXPECT_EQ(result.image[0x47FFF], 0x00) << "the expansion is padded with 00";
}

TEST(Repack, OverlappingPacksAreNeverWrittenOver) {
  // Pack B starts inside pack A's space. A changes: writing it in place would cut into B, so it
  // moves, and its old space is not free (B still lives there).
  const Bytes a = PackData(0x100, 4, 1);
  const Bytes b = PackData(0x40, 4, 2);
  const std::int64_t aSize = PackedSize(a);
  TestImage image = MakeTestImage(kImageSize, {{0x8000, a}, {0x8000 + aSize - 20, b}});
  // The fixture wrote B over A's last bytes; A's file is now what the image decodes to.
  image.unpacked = ExtractAll(image.bytes);
  std::map<std::string, Bytes> files = image.unpacked;
  Bytes edited = files[Name(image, 0)];
  edited[0] ^= 0xFF;
  files[Name(image, 0)] = edited;
  RepackOptions options;
  options.freeRanges = {{0x20000, 0x21000}};
  const RepackResult result = RepackImage(image.bytes, image.lines, Folder(files), options);
  ASSERT_EQ(result.changed.size(), 1u);
  EXPECT_EQ(result.changed[0].newOffset, 0x20000);
  EXPECT_TRUE(ExtractAll(result.image) == files);
  EXPECT_EQ(result.freeBytesLeft, 0x1000 - PackedSize(edited)) << "A's old space was not freed";
}

TEST(Repack, LinesOfOnePackMustAgree) {
  // Two records point at one pack.
  const Bytes data = PackData(0x100, 3, 1);
  TestImage image = MakeTestImage(kImageSize, {{0x8000, data}, {0x8000, data}});
  const Bytes edited = PackData(0x100, 2, 7);
  {
    SCOPED_TRACE("both changed alike: written once, both records follow");
    const RepackResult result = RepackImage(
        image.bytes, image.lines, Folder({{Name(image, 0), edited}, {Name(image, 1), edited}}), {});
    ASSERT_EQ(result.changed.size(), 1u);
    const auto back = ExtractAll(result.image);
    EXPECT_TRUE(back.at(Name(image, 0)) == edited);
    EXPECT_TRUE(back.at(Name(image, 1)) == edited);
  }
  for (const auto& files :
       {std::map<std::string, Bytes>{{Name(image, 0), edited}},
        std::map<std::string, Bytes>{{Name(image, 0), edited}, {Name(image, 1), data}}}) {
    SCOPED_TRACE(
        "one changed, the other unchanged or missing: the changed one gets a pack of its "
        "own, the other keeps the old one");
    RepackOptions options;
    options.freeRanges = {{0x20000, 0x21000}};
    const RepackResult result = RepackImage(image.bytes, image.lines, Folder(files), options);
    ASSERT_EQ(result.changed.size(), 1u);
    EXPECT_EQ(result.changed[0].newOffset, 0x20000);
    const auto back = ExtractAll(result.image);
    EXPECT_TRUE(back.at(Name(image, 0)) == edited);
    EXPECT_TRUE(back.at(Name(image, 1)) == data);
  }
  {
    SCOPED_TRACE("both changed, differently: refused, naming both");
    try {
      RepackImage(image.bytes, image.lines,
                  Folder({{Name(image, 0), edited}, {Name(image, 1), PackData(0x100, 4, 8)}}), {});
      FAIL() << "no refusal";
    } catch (const DataError& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(Name(image, 0)), std::string::npos) << text;
      EXPECT_NE(text.find(Name(image, 1)), std::string::npos) << text;
    }
  }
}

TEST(Repack, Refusals) {
  const TestImage image = FourPacks();
  const std::string first = Name(image, 0);
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::map<std::string, Bytes> files;
    RepackOptions options;
    const char* words;  // a piece of the message
  };
  RepackOptions overPack;
  overPack.freeRanges = {{0x8010, 0x8020}};
  RepackOptions overTable;
  overTable.freeRanges = {{0x37000, 0x37700}};
  RepackOptions overHeader;
  overHeader.freeRanges = {{0x7F00, 0x7FB1}};
  RepackOptions outside;
  outside.freeRanges = {{0x3FF00, 0x40001}};
  RepackOptions tooBig;
  tooBig.expandTo = 0x408000;
  RepackOptions smaller;
  smaller.expandTo = 0x38000;
  RepackOptions notBanks;
  notBanks.expandTo = 0x40001;
  const Case cases[] = {
      {"a file of 0xFFFF bytes", image.lines, {{first, Bytes(0xFFFF, 1)}}, {}, "65535"},
      {"a line whose record holds other values",
       {first + ":818000|0401"},
       {},
       {},
       "запись в образе другая"},
      {"a line that names no record", {"012345:818000|0400"}, {}, {}, "не смещение записи"},
      {"a free range over a pack", image.lines, {}, overPack, "задевает пакет"},
      {"a free range over the table", image.lines, {}, overTable, "таблицу указателей"},
      {"a free range over the internal header", image.lines, {}, overHeader, "заголовок"},
      {"a free range past the end", image.lines, {}, outside, "за конец образа"},
      {"an expansion past 4 MiB", image.lines, {}, tooBig, "4194304 байта"},
      {"an expansion that shrinks", image.lines, {}, smaller, "в нём уже"},
      {"an expansion of part of a bank", image.lines, {}, notBanks, "кратен банку"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      RepackImage(image.bytes, c.lines, Folder(c.files), c.options);
      ADD_FAILURE() << "no refusal";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
    }
  }
}

// The console's sum, computed here the plain way: every byte, the pair taken as FF FF 00 00, the
// part past the largest power of two counted (that power / its size) times.
std::uint16_t PlainChecksum(const Bytes& image) {
  Bytes copy = image;
  copy[0x7FDC] = copy[0x7FDD] = 0xFF;
  copy[0x7FDE] = copy[0x7FDF] = 0x00;
  std::size_t power = 1;
  while (power * 2 <= copy.size()) {
    power *= 2;
  }
  std::uint64_t sum = std::accumulate(copy.begin(), copy.begin() + power, std::uint64_t{0});
  if (power < copy.size()) {
    const std::uint64_t rest = std::accumulate(copy.begin() + power, copy.end(), std::uint64_t{0});
    sum += rest * (power / (copy.size() - power));
  }
  return static_cast<std::uint16_t>(sum);
}

void SetChecksum(Bytes& image, std::uint16_t checksum) {
  image[0x7FDC] = static_cast<std::uint8_t>(~checksum & 0xFF);
  image[0x7FDD] = static_cast<std::uint8_t>(~checksum >> 8 & 0xFF);
  image[0x7FDE] = static_cast<std::uint8_t>(checksum & 0xFF);
  image[0x7FDF] = static_cast<std::uint8_t>(checksum >> 8);
}

std::uint16_t StoredChecksum(const Bytes& image) {
  return static_cast<std::uint16_t>(image[0x7FDE] | image[0x7FDF] << 8);
}

TEST(Repack, ChecksumOnPowerOfTwoAnd3MiBImages) {
  for (std::size_t size : {std::size_t{0x40000}, std::size_t{0x300000}}) {
    SCOPED_TRACE(size);
    TestImage image = MakeTestImage(size, {{0x8000, PackData(0x400, 3, 1)}});
    SetChecksum(image.bytes, PlainChecksum(image.bytes));
    Bytes invalid = image.bytes;
    invalid[0x7FDE] ^= 1;  // pair no longer sums to FFFF
    Bytes stale = image.bytes;
    stale[0x20000] ^= 1;  // pair sums to FFFF but does not match the data
    const std::map<std::string, Bytes> files = {{Name(image, 0), PackData(0x400, 2, 9)}};
    struct Case {
      const Bytes* original;
      ChecksumMode mode;
      bool written;
    };
    for (const Case& c :
         {Case{&image.bytes, ChecksumMode::kAuto, true}, Case{&invalid, ChecksumMode::kAuto, false},
          Case{&stale, ChecksumMode::kAuto, false}, Case{&invalid, ChecksumMode::kFix, true},
          Case{&image.bytes, ChecksumMode::kKeep, false}}) {
      RepackOptions options;
      options.checksum = c.mode;
      const RepackResult result = RepackImage(*c.original, image.lines, Folder(files), options);
      EXPECT_EQ(result.checksumWritten, c.written);
      if (c.written) {
        EXPECT_EQ(StoredChecksum(result.image), PlainChecksum(result.image));
        EXPECT_EQ(result.image[0x7FDC] ^ result.image[0x7FDE], 0xFF);
        EXPECT_EQ(result.image[0x7FDD] ^ result.image[0x7FDF], 0xFF);
        EXPECT_EQ(SnesChecksum(result.image), PlainChecksum(result.image));
      } else {
        EXPECT_EQ(StoredChecksum(result.image), StoredChecksum(*c.original));
      }
    }
  }
}

TEST(Repack, ExpansionSetsTheSizeByte) {
  TestImage image = MakeTestImage(0x200000, {{0x8000, PackData(0x400, 3, 1)}});
  image.bytes[0x7FD7] = 0x0B;  // 2 MiB
  SetChecksum(image.bytes, PlainChecksum(image.bytes));
  const std::map<std::string, std::int64_t> sizes = {{"3M", 0x0C}, {"4M", 0x0C}};
  for (const auto& [text, sizeByte] : sizes) {
    RepackOptions options;
    options.expandTo = ParseImageSize(text);
    const RepackResult result = RepackImage(image.bytes, image.lines, Folder({}), options);
    EXPECT_EQ(result.image.size(), static_cast<std::size_t>(*options.expandTo));
    EXPECT_EQ(result.image[0x7FD7], sizeByte) << text;
    EXPECT_EQ(StoredChecksum(result.image), PlainChecksum(result.image)) << text;
  }
}

TEST(Repack, FreeRangeAndSizeTexts) {
  const struct {
    const char* text;
    FileRange range;
  } good[] = {
      {"0x1F8000-0x1FFFFF", {0x1F8000, 0x200000}},
      {"BF:8000-BF:FFFF", {0x1F8000, 0x200000}},
      {"80:8000-0x00000F", {0, 0x10}},
      {"bf:8000-bf:8000", {0x1F8000, 0x1F8001}},
  };
  for (const auto& c : good) {
    EXPECT_EQ(ParseFreeRange(c.text), c.range) << c.text;
  }
  for (const char* bad : {"", "0x10", "0x20-0x10", "7F:8000-7F:FFFF", "BF:7FFF-BF:FFFF",
                          "1F8000-1FFFFF", "0x1F8000-", "BF:8000-BF:FFFFF"}) {
    EXPECT_THROW(ParseFreeRange(bad), DataError) << bad;
  }
  EXPECT_EQ(ParseImageSize("4194304"), 0x400000);
  EXPECT_EQ(ParseImageSize("0x300000"), 0x300000);
  EXPECT_EQ(ParseImageSize("3072K"), 0x300000);
  EXPECT_EQ(ParseImageSize("4M"), 0x400000);
  for (const char* bad : {"", "M", "4G", "0x", "-1", "12abc"}) {
    EXPECT_THROW(ParseImageSize(bad), DataError) << bad;
  }
}

}  // namespace
}  // namespace tolvarin

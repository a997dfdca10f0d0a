// What repack may never do, each case a reproducer: point a record where no bank reaches, take
// the bytes after the table's FF FF for the table's own, write over a pack the list leaves out or
// over the internal header's pack, place a pack across a bank end unannounced.
#include <gtest/gtest.h>

#include "app/repack.h"
#include "base/error.h"
#include "tests/app/repack/repack_fixture.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using testing::ExtractAll;
using testing::ExtractAllChecked;
using testing::kTableOffset;
using testing::MakeTestImage;
using testing::PackData;
using testing::TestImage;

PackFileSource Folder(const std::map<std::string, Bytes>& files) {
  return [files](const std::string& name) -> std::optional<Bytes> {
    const auto it = files.find(name);
    return it == files.end() ? std::nullopt : std::optional<Bytes>(it->second);
  };
}

std::string Name(const TestImage& image, std::size_t index) {
  return image.lines[index].substr(0, 6);
}

// The words of the refusal, or "" when the job went through.
std::string Refusal(const TestImage& image, const std::map<std::string, Bytes>& files,
                    const RepackOptions& options,
                    const std::optional<std::vector<std::string>>& lines = std::nullopt) {
  try {
    RepackImage(image.bytes, lines ? *lines : image.lines, Folder(files), options);
  } catch (const DataError& e) {
    return e.what();
  }
  return "";
}

// A pack may only go where a record can point: below 0x400000. Room the user names past it is
// refused, naming the range; with crossing allowed, a range running into it is refused as well.
TEST(RepackSafety, NoRecordPointsWhereBanks80ToFFDoNotReach) {
  struct Case {
    const char* what;
    std::size_t imageSize;
    FileRange free;
    bool allowBankCross;
    const char* words;
  };
  const Case cases[] = {
      {"0x460000-byte image, room at 0x454F46",
       0x460000,
       {0x454F46, 0x458000},
       false,
       "0x454F46–0x457FFF лежит за 0x3FFFFF"},
      {"6 MiB image, room at 0x450000",
       0x600000,
       {0x450000, 0x458000},
       false,
       "0x450000–0x457FFF лежит за 0x3FFFFF"},
      {"17 MiB image, room at 0x1000000",
       0x1100000,
       {0x1000000, 0x1008000},
       false,
       "0x1000000–0x1007FFF лежит за 0x3FFFFF"},
      {"room across 0x400000, crossing allowed",
       0x410000,
       {0x3FFF00, 0x400100},
       true,
       "0x3FFF00–0x4000FF лежит за 0x3FFFFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TestImage image = MakeTestImage(c.imageSize, {{0x40000, PackData(0x400, 3, 1)}});
    RepackOptions options;
    options.freeRanges = {c.free};
    options.allowBankCross = c.allowBankCross;
    const std::string refusal = Refusal(image, {{Name(image, 0), PackData(0x1000, 8, 2)}}, options);
    EXPECT_NE(refusal.find(c.words), std::string::npos) << refusal;
  }
  // Room on both sides of 0x400000 the job can use only below it: the pack goes there.
  const TestImage image = MakeTestImage(0x410000, {{0x40000, PackData(0x400, 3, 1)}});
  RepackOptions options;
  options.freeRanges = {{0x3F0000, 0x3F8000}};
  const Bytes grown = PackData(0x1000, 8, 2);
  const RepackResult result =
      RepackImage(image.bytes, image.lines, Folder({{Name(image, 0), grown}}), options);
  ASSERT_EQ(result.changed.size(), 1u);
  EXPECT_EQ(result.changed[0].newOffset, 0x3F0000);
  EXPECT_EQ(result.image[kTableOffset + 4], 0xFE) << "bank FE, never a bank cut to its low byte";
  EXPECT_TRUE(ExtractAllChecked(result.image).at(Name(image, 0)) == grown);
}

// The table is its records and the 2 bytes FF FF, as check and the docs count it: a pack right
// after FF FF stays in place when it changes, and the 3 bytes after FF FF are free room.
TEST(RepackSafety, TheTableEndsAfterFFFF) {
  const std::size_t tableEnd = kTableOffset + 2 * 5 + 2;
  {
    const Bytes data = PackData(0x100, 6, 1);
    const TestImage image =
        MakeTestImage(0x40000, {{static_cast<std::int64_t>(tableEnd), data}, {0x30000, data}});
    const Bytes smaller = PackData(0x100, 2, 3);
    const RepackResult result =
        RepackImage(image.bytes, image.lines, Folder({{Name(image, 0), smaller}}), {});
    ASSERT_EQ(result.changed.size(), 1u);
    EXPECT_EQ(result.changed[0].newOffset, static_cast<std::int64_t>(tableEnd)) << "kept in place";
    EXPECT_TRUE(ExtractAll(result.image).at(Name(image, 0)) == smaller);
  }
  {
    const TestImage image =
        MakeTestImage(0x40000, {{0x30000, PackData(0x100, 6, 1)}, {0x31000, PackData(0x10, 1, 1)}});
    RepackOptions options;
    options.freeRanges = {
        {static_cast<std::int64_t>(tableEnd), static_cast<std::int64_t>(tableEnd) + 3}};
    EXPECT_EQ(Refusal(image, {}, options), "");
    options.freeRanges = {
        {static_cast<std::int64_t>(tableEnd) - 1, static_cast<std::int64_t>(tableEnd) + 3}};
    EXPECT_NE(Refusal(image, {}, options).find("задевает таблицу указателей"), std::string::npos);
  }
}

// A list that names only some lines: the packs it leaves out still hold their bytes. A moving pack
// whose old space another (unlisted) pack shares leaves that space alone, and room the user names
// over an unlisted pack is refused.
TEST(RepackSafety, PacksTheListLeavesOutKeepTheirBytes) {
  const Bytes a = PackData(0x200, 4, 1);
  const Bytes b = PackData(0x100, 4, 2);
  const Bytes c = PackData(0x100, 4, 3);
  // B starts inside A's groups; C lies in the room the user would name.
  TestImage image = MakeTestImage(0x40000, {{0x8000, a}, {0x8100, b}, {0x20000, c}});
  const std::map<std::string, Bytes> before = ExtractAll(image.bytes);
  const std::vector<std::string> part = {image.lines[0]};
  const Bytes grown = PackData(0x300, 8, 9);

  RepackOptions overC;
  overC.freeRanges = {{0x20000, 0x28000}};
  EXPECT_NE(Refusal(image, {{Name(image, 0), grown}}, overC, part).find(Name(image, 2)),
            std::string::npos);

  RepackOptions room;
  room.freeRanges = {{0x28000, 0x30000}};
  const RepackResult result =
      RepackImage(image.bytes, part, Folder({{Name(image, 0), grown}}), room);
  ASSERT_EQ(result.changed.size(), 1u);
  EXPECT_EQ(result.changed[0].newOffset, 0x28000);
  std::map<std::string, Bytes> expected = before;
  expected[Name(image, 0)] = grown;
  EXPECT_TRUE(ExtractAll(result.image) == expected);
}

// A pack over the checksum (0x7FDC-0x7FDF) keeps its bytes: the checksum is left alone and the
// result says so; --checksum fix is refused rather than changing the pack.
TEST(RepackSafety, APackOverTheHeaderKeepsItsBytes) {
  const Bytes held = PackData(0x100, 6, 1);
  TestImage image = MakeTestImage(0x40000, {{0x7F80, held}, {0x10000, PackData(0x100, 6, 2)}});
  // A valid checksum pair over the packs as they are (over the pack's bytes at 0x7FDC).
  const std::uint16_t complement = image.bytes[0x7FDC] | image.bytes[0x7FDD] << 8;
  ASSERT_NE(complement, 0);
  const Bytes edited = PackData(0x100, 3, 7);
  const std::map<std::string, Bytes> files = {{Name(image, 1), edited}};

  RepackOptions fix;
  fix.checksum = ChecksumMode::kFix;
  EXPECT_NE(Refusal(image, files, fix).find(Name(image, 0)), std::string::npos);

  const RepackResult result = RepackImage(image.bytes, image.lines, Folder(files), {});
  EXPECT_FALSE(result.checksumWritten);
  EXPECT_TRUE(std::equal(result.image.begin() + 0x7F80, result.image.begin() + 0x8000,
                         image.bytes.begin() + 0x7F80));
  EXPECT_TRUE(ExtractAll(result.image).at(Name(image, 0)) == held);
  // Only when the old pair was valid would auto have written it; make it valid and look again.
  Bytes valid = image.bytes;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < valid.size(); ++i) {
    sum += i >= 0x7FDC && i < 0x7FDE ? 0xFF : i >= 0x7FDE && i < 0x7FE0 ? 0 : valid[i];
  }
  const auto checksum = static_cast<std::uint16_t>(sum);
  // The pair lies inside the pack; write it and re-encode the pack's file to match.
  valid[0x7FDC] = static_cast<std::uint8_t>(~checksum & 0xFF);
  valid[0x7FDD] = static_cast<std::uint8_t>(~checksum >> 8);
  valid[0x7FDE] = static_cast<std::uint8_t>(checksum & 0xFF);
  valid[0x7FDF] = static_cast<std::uint8_t>(checksum >> 8);
  image.bytes = valid;
  const RepackResult kept = RepackImage(image.bytes, image.lines, Folder(files), {});
  EXPECT_FALSE(kept.checksumWritten);
  ASSERT_TRUE(kept.checksumKeptFor.has_value());
  EXPECT_NE(kept.checksumKeptFor->find(Name(image, 0)), std::string::npos);
  EXPECT_TRUE(
      std::equal(kept.image.begin() + 0x7F80, kept.image.begin() + 0x8000, valid.begin() + 0x7F80));
}

// A pack placed across a bank end is announced, with whether the old table held one already.
TEST(RepackSafety, APackAcrossABankEndIsAnnounced) {
  for (const bool evidence : {false, true}) {
    SCOPED_TRACE(evidence ? "the table already crosses" : "nothing crosses yet");
    std::vector<testing::PackAt> packs = {{0x40000, PackData(0x100, 3, 1)}};
    if (evidence) {
      packs.push_back({0x47FF0, PackData(0x100, 3, 2)});
    }
    const TestImage image = MakeTestImage(0x80000, packs);
    RepackOptions options;
    options.freeRanges = {{0x5FE00, 0x60200}};
    options.allowBankCross = true;
    const RepackResult result = RepackImage(
        image.bytes, image.lines, Folder({{Name(image, 0), PackData(0x300, 8, 5)}}), options);
    ASSERT_EQ(result.changed.size(), 1u);
    EXPECT_TRUE(result.changed[0].crossesBank);
    ASSERT_TRUE(result.tableBankCrossing.has_value());
    EXPECT_EQ(result.tableBankCrossing->empty(), !evidence);
    if (evidence) {
      EXPECT_NE(result.tableBankCrossing->find(Name(image, 1)), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tolvarin

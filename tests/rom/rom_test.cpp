/*
 * Checks reading the pointer table of a ROM image into text lines and the bounds that reading
 * keeps. It also checks parsing and formatting a single line, the LoROM mapping between bank
 * addresses and file offsets in both directions, and how RomImage separates a 512-byte copier
 * header from the cartridge bytes. Images are built by ImageWithTable, which puts records at
 * kPointerTableOffset followed by the end marker, and MakeRom wraps bytes as a RomImage.
 * FindPointerTableEnd is required to succeed on exactly the cut images that ReadPointerTable reads
 * as kOk, and FormatPointerLine is checked against ParsePointerLine for every byte value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "rom/pointer_table.h"
#include "tests/support/images.h"
#include "tests/support/rom_image.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using testing::ImageWithTable;
using testing::MakeRom;

TEST(ReadPointerTable, ListsRecordsInOrderUntilFFFF) {
  // Records are 5 bytes apart, so the three lines are named by the offsets 0x376F7, 0x376FC and
  // 0x37701.
  RomImage rom = MakeRom(ImageWithTable({{0xC3, 0xA2, 0xB0, 0x0800},
                                         {0x80, 0x80, 0x00, 0x00FF},  // FF 00: an ordinary record
                                         {0x81, 0x90, 0x12, 0xFF00}}));
  // Each line is the record's offset in six hex digits, then its bank, high and low bytes, then
  // its four-digit length.
  const PointerTableRead read = ReadPointerTable(rom);
  EXPECT_EQ(read.status, TableStatus::kOk);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"0376F7:C3A2B0|0800", "0376FC:808000|00FF",
                                                  "037701:819012|FF00"}));
}

TEST(ReadPointerTable, EndRecordFirstGivesEmptyList) {
  const PointerTableRead read = ReadPointerTable(MakeRom(ImageWithTable({})));
  EXPECT_EQ(read.status, TableStatus::kOk);
  EXPECT_TRUE(read.lines.empty());
}

TEST(ReadPointerTable, StaysInsideTheImage) {
  // Too short to hold the first end test.
  for (std::size_t size :
       {std::size_t{0}, std::size_t{100}, std::size_t{kPointerTableOffset + 1}}) {
    // At kPointerTableOffset + 1 only one byte of the first end marker fits, so even an all-FF
    // image is reported as too short rather than as an empty table.
    const PointerTableRead read = ReadPointerTable(MakeRom(Bytes(size, 0xFF)));
    EXPECT_EQ(read.status, TableStatus::kImageTooShort) << "size " << size;
    EXPECT_TRUE(read.lines.empty());
  }
  // A table that runs into the image's end, at every cut inside its last record and end record.
  Bytes full = ImageWithTable({{0xC3, 0xA2, 0xB0, 0x0800}, {0xC3, 0xA2, 0xB0, 0x0800}});
  // Cuts start two bytes into the first record and go up to one byte short of the full image, so
  // each one loses part of a record or of the end marker.
  for (std::size_t cut = kPointerTableOffset + 2; cut < full.size(); ++cut) {
    Bytes image(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    const PointerTableRead read = ReadPointerTable(MakeRom(image));
    EXPECT_EQ(read.status, TableStatus::kNoEndRecord) << "cut " << cut;
    EXPECT_TRUE(read.lines.empty());
    // Every whole record before the cut is counted as read.
    EXPECT_EQ(read.recordsRead,
              static_cast<std::int32_t>((cut - kPointerTableOffset) / kPointerRecordSize))
        << "cut " << cut;
  }
}

TEST(FindPointerTableEnd, FindsTheEndExactlyWhenReadPointerTableDoes) {
  const Bytes full = ImageWithTable({{0xC3, 0xA2, 0xB0, 0x0800}, {0x80, 0x80, 0x00, 0xFF00}});
  // Two 5-byte records put the end marker 10 bytes past the table's start, and that is the offset
  // returned.
  EXPECT_EQ(FindPointerTableEnd(MakeRom(full)), kPointerTableOffset + 10);
  // Below the table every cut is alike (too short to hold it); cut only around the table itself.
  for (std::size_t cut = kPointerTableOffset - 2; cut <= full.size(); ++cut) {
    const RomImage rom =
        MakeRom(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut)));
    const bool read = ReadPointerTable(rom).status == TableStatus::kOk;
    EXPECT_EQ(FindPointerTableEnd(rom).has_value(), read) << cut;
  }
}

// A null name marks a failing case: the numeric fields are then unused and message is the expected
// ConvertError text.
struct ParseCase {
  const char* line;
  const char* name;  // nullptr: the parse fails with `message`
  std::int32_t bank, high, low, length;
  const char* message;
};

TEST(ParsePointerLine, FieldsAndConversionRules) {
  // Fields are taken by character position: the name is the first six, bank, high and low are two
  // each starting at position 7, and the length is everything from position 14; a failure quotes
  // the failing field after a $.
  const ParseCase cases[] = {
      {"0376F7:C3A2B0|0800", "0376F7", 0xC3, 0xA2, 0xB0, 0x800, nullptr},
      // Separators are not examined; case is kept in the name and accepted in the digits.
      {"0376f7xc3a2b0x800", "0376f7", 0xC3, 0xA2, 0xB0, 0x800, nullptr},
      // The length runs to the line's end: leading zeros in any number, up to 8 significant digits.
      {"AAAAAA:808000|0000000000FFFFFFF", "AAAAAA", 0x80, 0x80, 0x00, 0x0FFFFFFF, nullptr},
      {"AAAAAA:808000|7FFFFFFF", "AAAAAA", 0x80, 0x80, 0x00, 0x7FFFFFFF, nullptr},
      {"AAAAAA:808000|80000000", "AAAAAA", 0x80, 0x80, 0x00, INT32_MIN, nullptr},
      {"AAAAAA:808000|FFFFFFFF", "AAAAAA", 0x80, 0x80, 0x00, -1, nullptr},
      {"AAAAAA:808000|1", "AAAAAA", 0x80, 0x80, 0x00, 1, nullptr},
      {"", nullptr, 0, 0, 0, 0, "'$' is not a valid integer value"},
      {"0376F7:C3A2B0|0800 ", nullptr, 0, 0, 0, 0, "'$0800 ' is not a valid integer value"},
      {"0376F7:C3A2B0|", nullptr, 0, 0, 0, 0, "'$' is not a valid integer value"},
      {"0376F7:C3A2B0|100000000", nullptr, 0, 0, 0, 0, "'$100000000' is not a valid integer value"},
      {"0376F7:C3A2B0|-800", nullptr, 0, 0, 0, 0, "'$-800' is not a valid integer value"},
      {"0376F7:C3A2B0|+800", nullptr, 0, 0, 0, 0, "'$+800' is not a valid integer value"},
      {"0376F7: 3A2B0|0800", nullptr, 0, 0, 0, 0, "'$ 3' is not a valid integer value"},
      {"0376F7:C3AG20|0800", nullptr, 0, 0, 0, 0, "'$AG' is not a valid integer value"},
      {"0376F7:C3", nullptr, 0, 0, 0, 0, "'$' is not a valid integer value"},
      {"0376F7:C3A2B", nullptr, 0, 0, 0, 0, "'$' is not a valid integer value"},
      // Positions count characters: a Cyrillic name still leaves the fields where they were.
      {"ПАКЕТ1:C3A2B0|0800", "ПАКЕТ1", 0xC3, 0xA2, 0xB0, 0x800, nullptr},
      {"0376F7:C3A2B0|08Ж0", nullptr, 0, 0, 0, 0, "'$08Ж0' is not a valid integer value"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.line);
    if (c.name != nullptr) {
      PointerLine line = ParsePointerLine(c.line);
      EXPECT_EQ(line.name, c.name);
      EXPECT_EQ(line.bank, c.bank);
      EXPECT_EQ(line.high, c.high);
      EXPECT_EQ(line.low, c.low);
      EXPECT_EQ(line.length, c.length);
    } else {
      try {
        ParsePointerLine(c.line);
        ADD_FAILURE() << "parsed";
      } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
}

TEST(FormatPointerLine, RoundTripsThroughTheParserForEveryByte) {
  Bytes image(kPointerTableOffset + 5 + 2);
  for (int v = 0; v < 256; ++v) {
    const auto b = static_cast<std::uint8_t>(v);
    const auto c = static_cast<std::uint8_t>(255 - v);
    // Record bytes are length low, length high, then low, high and bank, so writing b c c b b must
    // parse back as bank b, high b, low c and length c*256+b; with v = 1 that is bank 01, high 01,
    // low FE and length FE01.
    std::copy_n(std::begin({b, c, c, b, b}), 5, image.begin() + kPointerTableOffset);
    std::string text = FormatPointerLine(MakeRom(image), kPointerTableOffset);
    // 18 characters: six for the offset, the colon, six for the address, the bar, and four for the
    // length.
    ASSERT_EQ(text.size(), 18u);
    PointerLine line = ParsePointerLine(text);
    EXPECT_EQ(line.name, "0376F7");
    EXPECT_EQ(line.bank, b);
    EXPECT_EQ(line.high, b);
    EXPECT_EQ(line.low, c);
    EXPECT_EQ(line.length, (c << 8) | b);
  }
}

TEST(FormatPointerLine, PadsToSixDigitsAndNeverCuts) {
  // The image is longer than 0x1000000 bytes, so the second offset needs seven hex digits, and the
  // line widens instead of cutting it to six.
  Bytes image(0x1000010, 0);
  EXPECT_EQ(FormatPointerLine(MakeRom(image), 0x123), "000123:000000|0000");
  EXPECT_EQ(FormatPointerLine(MakeRom(image), 0x1000000), "1000000:000000|0000");
}

TEST(SnesToFileOffset, MapsLoRomBanks) {
  struct Case {
    std::int32_t bank, high, low, offset;
  };
  // Example: C3:A2B0 is (C3 - 80) * 8000 + A2B0 - 8000 = 218000 + 22B0 = 21A2B0.
  const Case cases[] = {
      {0x80, 0x80, 0x00, 0},         {0x81, 0x80, 0x00, 0x8000}, {0xC3, 0xA2, 0xB0, 0x21A2B0},
      {0xFF, 0xFF, 0xFF, 0x3FFFFF},  {0x81, 0x00, 0x00, 0},  // below 8000: the bank before
      {0x80, 0x7F, 0xFF, -1},                                // before the image's start
      {0x7F, 0x12, 0x34, 0x1234},                            // bank 7F gives the address itself
      {0x00, 0x80, 0x00, -0x400000},  // truncating div: (0 - 0x80) div 2 = -0x40
      {0x01, 0x80, 0x00, -0x3E8000},  // truncating div and mod: -0x3F, then +0x8000
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SnesToFileOffset(c.bank, c.high, c.low), c.offset)
        << std::hex << c.bank << ":" << c.high << c.low;
  }
  // Both forms of the mapping agree for every address in banks 80-FF.
  for (std::int32_t bank = 0x80; bank <= 0xFF; ++bank) {
    for (std::int32_t address = 0; address <= 0xFFFF; address += 0x3F) {
      EXPECT_EQ(SnesToFileOffset(bank, address >> 8, address & 0xFF),
                (bank - 0x80) * 0x8000 + address - 0x8000);
    }
  }
}

TEST(FileOffsetToSnes, InvertsTheMappingOverTheWholeBankRange) {
  struct Case {
    std::int32_t offset;
    std::uint8_t bank;
    std::uint16_t address;
  };
  const Case cases[] = {{0, 0x80, 0x8000},
                        {0x7FFF, 0x80, 0xFFFF},
                        {0x8000, 0x81, 0x8000},
                        {0x21A2B0, 0xC3, 0xA2B0},
                        {0x3FFFFF, 0xFF, 0xFFFF}};
  for (const Case& c : cases) {
    EXPECT_EQ(FileOffsetToSnes(c.offset), (SnesAddress{c.bank, c.address})) << c.offset;
  }
  // Banks 80-FF cover 0x80 * 0x8000 = 0x400000 bytes, so every sampled offset below that must map
  // to an address that maps back to it.
  for (std::int32_t offset = 0; offset < 0x400000; offset += 0x1F3) {
    const std::optional<SnesAddress> address = FileOffsetToSnes(offset);
    ASSERT_TRUE(address.has_value()) << offset;
    EXPECT_EQ(SnesToFileOffset(*address), offset);
  }
  // No bank reaches before the image or past bank FF.
  for (std::int32_t offset : {-1, 0x400000, INT32_MAX, INT32_MIN}) {
    EXPECT_FALSE(FileOffsetToSnes(offset).has_value()) << offset;
  }
}

TEST(RomImage, KeepsTheCopierHeaderApartFromTheCartridge) {
  struct Case {
    std::size_t fileSize;
    HeaderMode mode;
    bool header;  // whether the first 512 bytes are taken as a copier header
  };
  // In kAuto a header is found in files of 0x10200 and 512 bytes, which leave 512 over a multiple
  // of 0x8000, but not in 0x10000 or 0x8000 + 511; kYes and kNo override the size.
  const Case cases[] = {
      {0x8000 * 2 + 512, HeaderMode::kAuto, true},
      {512, HeaderMode::kAuto, true},
      {0x8000 * 2, HeaderMode::kAuto, false},
      {0x8000 + 511, HeaderMode::kAuto, false},
      {0, HeaderMode::kAuto, false},
      {0x8000 * 2 + 512, HeaderMode::kNo, false},
      {0x8000 * 2, HeaderMode::kYes, true},
      {512, HeaderMode::kYes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileSize);
    Bytes file(c.fileSize);
    // Bytes vary with position so that a split in the wrong place makes the header and ROM halves
    // compare unequal.
    for (std::size_t i = 0; i < file.size(); ++i) {
      file[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    }
    // The folder is passed in here and must come back unchanged from RomFolder.
    const std::optional<RomImage> image = RomImage::FromFileBytes(file, "/games", c.mode);
    ASSERT_TRUE(image.has_value());
    const auto cut = static_cast<std::ptrdiff_t>(c.header ? 512 : 0);
    EXPECT_EQ(image->HasCopierHeader(), c.header);
    EXPECT_EQ(image->CopierHeader(), Bytes(file.begin(), file.begin() + cut));
    EXPECT_EQ(image->RomBytes(), Bytes(file.begin() + cut, file.end()));
    EXPECT_EQ(image->RomSize(), static_cast<std::int32_t>(file.size()) - cut);
    EXPECT_EQ(image->RomFolder(), "/games");
  }
  // Told that there is a header, a file shorter than one is no image.
  EXPECT_FALSE(RomImage::FromFileBytes(Bytes(511), "/games", HeaderMode::kYes).has_value());
}

TEST(RomFolderOf, KeepsTheRootSeparator) {
  // A bare file name resolves against the current directory.
  EXPECT_EQ(RomFolderOf("x.smc"), Utf8Of(std::filesystem::current_path()));
  if (PathOf("C:\\").has_root_name()) {
    GTEST_SKIP() << "Windows: '/' is the current drive's root there; drive roots are tested apart";
  }
  // The root keeps its separator instead of becoming an empty folder name, while a deeper folder
  // has no trailing one.
  EXPECT_EQ(RomFolderOf("/x.smc"), "/");
  EXPECT_EQ(RomFolderOf("/a/b/x.smc"), "/a/b");
}

}  // namespace
}  // namespace tolvarin

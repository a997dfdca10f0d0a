// The table's extent and its records, read and written; the internal header's checksum and size
// byte. Expected bytes are literals or come from the tests' own image builder.
#include <gtest/gtest.h>

#include <numeric>

#include "rom/internal_header.h"
#include "rom/pointer_table.h"
#include "tests/support/images.h"

namespace tolvarin {
namespace {

using testing::ImageWithTable;
using testing::kTableOffset;
using Bytes = std::vector<std::uint8_t>;

TEST(PointerTableExtent, IsTheRecordsAndTheTwoEndBytes) {
  // Two records, FF FF, then 3 bytes a pack may start at: the extent stops after FF FF.
  const Bytes image = ImageWithTable({{0x88, 0x80, 0x00, 0x10}, {0x89, 0x80, 0x00, 0x20}}, 3);
  EXPECT_EQ(PointerTableExtent(image), (FileRange{0x376F7, 0x376F7 + 10 + 2}));
  EXPECT_EQ(PointerTableRecords(image), (FileRange{0x376F7, 0x376F7 + 10}));
  // An empty table is its end marker alone.
  EXPECT_EQ(PointerTableExtent(ImageWithTable({})), (FileRange{0x376F7, 0x376F9}));
  // No end marker before the image ends: no extent at all.
  EXPECT_FALSE(PointerTableExtent(ImageWithTable({{0x88, 0x80, 0x00, 0x10}}, 0, false)));
  EXPECT_FALSE(PointerTableExtent(Bytes(100, 0xFF)));
}

TEST(ReadPointerRecord, ReadsTheFiveBytesInTheirOrder) {
  const Bytes image = ImageWithTable({{0xC3, 0xA2, 0xB0, 0x0800}});
  EXPECT_EQ(ReadPointerRecord(image, 0x376F7), (PointerRecord{0x0800, {0xC3, 0xA2B0}}));
}

TEST(WritePointerRecord, MapsThroughTheBanksAndRefusesWhatNoBankReaches) {
  struct Case {
    std::int64_t packOffset;
    std::int64_t length;
    RecordWriteStatus status;
    std::array<std::uint8_t, 5> bytes;  // the record afterwards
  };
  const std::array<std::uint8_t, 5> untouched = {0x11, 0x22, 0x33, 0x44, 0x55};
  const Case cases[] = {
      {0x0, 0x10, RecordWriteStatus::kOk, {0x10, 0x00, 0x00, 0x80, 0x80}},
      {0x3D4F46, 0x1000, RecordWriteStatus::kOk, {0x00, 0x10, 0x46, 0xCF, 0xFA}},
      {0x3FFFFF, 0xFFFE, RecordWriteStatus::kOk, {0xFE, 0xFF, 0xFF, 0xFF, 0xFF}},
      {0x88000, 0, RecordWriteStatus::kOk, {0x00, 0x00, 0x00, 0x80, 0x91}},
      // What a cut bank byte would have made 0A:CF46, 80:8000 or worse.
      {0x454F46, 0x1000, RecordWriteStatus::kNotAddressable, untouched},
      {0x400000, 0x10, RecordWriteStatus::kNotAddressable, untouched},
      {0x1000000, 0x10, RecordWriteStatus::kNotAddressable, untouched},
      {-1, 0x10, RecordWriteStatus::kNotAddressable, untouched},
      {0x8000, 0xFFFF, RecordWriteStatus::kLengthTooLarge, untouched},
      {0x8000, -1, RecordWriteStatus::kLengthTooLarge, untouched},
  };
  for (const Case& c : cases) {
    Bytes image(16, 0xEE);
    std::copy(untouched.begin(), untouched.end(), image.begin() + 4);
    EXPECT_EQ(WritePointerRecord(image, 4, c.packOffset, c.length), c.status) << c.packOffset;
    Bytes expected(16, 0xEE);
    std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + 4);
    EXPECT_EQ(image, expected) << std::hex << c.packOffset;
  }
}

// The checksum as the console's description says, summed the slow way: the pair as FF FF 00 00,
// a size that is not a power of two mirrored up to the next one.
std::uint16_t PlainChecksum(Bytes image) {
  if (image.size() >= 0x7FE0) {
    image[0x7FDC] = image[0x7FDD] = 0xFF;
    image[0x7FDE] = image[0x7FDF] = 0x00;
  }
  std::size_t power = 1;
  while (power * 2 <= image.size()) {
    power *= 2;
  }
  Bytes mirrored(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(power));
  const std::size_t rest = image.size() - power;
  for (std::size_t copy = 0; rest > 0 && copy < power / rest; ++copy) {
    mirrored.insert(mirrored.end(), image.begin() + static_cast<std::ptrdiff_t>(power),
                    image.end());
  }
  return static_cast<std::uint16_t>(std::accumulate(mirrored.begin(), mirrored.end(), 0u));
}

TEST(InternalHeader, ChecksumAgreesWithThePlainSumAndIsWrittenValid) {
  for (const std::size_t size :
       {std::size_t{0x8000}, std::size_t{0x40000}, std::size_t{0x60000}, std::size_t{0x48000}}) {
    Bytes image = testing::SeededBytes(size, static_cast<std::uint32_t>(size));
    EXPECT_EQ(SnesChecksum(image), PlainChecksum(image)) << size;
    EXPECT_FALSE(ChecksumPairValid(image)) << size;
    const std::uint16_t written = WriteChecksum(image);
    EXPECT_EQ(written, PlainChecksum(image));
    EXPECT_EQ(image[0x7FDE] | image[0x7FDF] << 8, written);
    EXPECT_EQ(image[0x7FDC] | image[0x7FDD] << 8, written ^ 0xFFFF);
    EXPECT_TRUE(ChecksumPairValid(image));
    EXPECT_EQ(StoredChecksum(image), written);
  }
  EXPECT_FALSE(ChecksumPairValid(Bytes(0x7FFF, 0)));
  EXPECT_FALSE(HoldsInternalHeader(0x7FFF));
  EXPECT_TRUE(HoldsInternalHeader(0x8000));
  EXPECT_EQ(kInternalHeaderArea, (FileRange{0x7FB0, 0x8000}));
}

TEST(InternalHeader, SizeByteIsTheLogOfTheKibibytesRoundedUp) {
  const std::pair<std::int64_t, int> cases[] = {{0x8000, 5},    {0x100000, 10}, {0x180000, 11},
                                                {0x200000, 11}, {0x208000, 12}, {0x400000, 12}};
  for (const auto& [size, byte] : cases) {
    EXPECT_EQ(SizeByteFor(size), byte) << std::hex << size;
  }
}

}  // namespace
}  // namespace tolvarin

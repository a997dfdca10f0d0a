#include <gtest/gtest.h>

#include <random>
#include <string>

#include "app/jobs.h"
#include "base/error.h"
#include "pack/pack.h"

namespace tolvarin {
namespace {

using Bytes = ByteBuffer;

// The eight binary digits of a byte value, most significant first: 0x22 -> "00100010". The
// inverse of BinToInt, which the plain encoder builds its flag bytes with.
std::string IntToBin(int value) {
  std::string digits;
  while (value >= 1) {
    digits.insert(digits.begin(), (value % 2) != 0 ? '1' : '0');
    value /= 2;
  }
  digits.insert(0, "00000000");
  return digits.substr(digits.size() - 8);
}

Bytes Decode(const Bytes& image, std::int32_t offset, std::int32_t length) {
  return DecodePack(image, offset, length);
}

TEST(DecodePack, WorkedExamplesAndEdges) {
  struct Case {
    Bytes image;
    std::int32_t offset, length;
    Bytes out;
  };
  const Case cases[] = {
      {{0x22, 0x00, 0x05, 0x07}, 0, 8, {0, 0, 5, 0, 0, 0, 7, 0}},
      {{0x22, 0x00, 0x05, 0x07}, 0, 3, {0, 0, 5}},  // stops mid-group
      {{0x00, 0xAA}, 0, 8, Bytes(8, 0xAA)},
      {{0xFF, 0x99, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 8, {1, 2, 3, 4, 5, 6, 7, 8}},  // fill unused
      {{0x01, 0x10, 0xEE, 0x80, 0x20, 0xDD},
       0,
       16,
       {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0xEE, 0xDD, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20,
        0x20}},
      {{0x22, 0x00, 0x05, 0x07}, 0, 0, {}},
      // A later pack from a neighbouring offset: nothing before its offset is read.
      {{0x00, 0x11, 0x00, 0x22}, 2, 8, Bytes(8, 0x22)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.image, c.offset, c.length), c.out);
  }
}

TEST(DecodePack, LengthZeroReadsNothing) {
  Bytes none;
  EXPECT_TRUE(DecodePack(none, 0, 0).empty());
  EXPECT_TRUE(DecodePack(none, -5, 0).empty());
}

TEST(DecodePack, EveryReadStaysInsideTheImage) {
  struct Case {
    Bytes image;
    std::int32_t offset, length;
    DecodeStatus status;
  };
  const Case cases[] = {
      {{0x00, 0xAA}, 0, -1, DecodeStatus::kNegativeLength},
      {{0x00, 0xAA}, -1, 8, DecodeStatus::kOffsetOutsideImage},
      {{0x00, 0xAA}, 2, 8, DecodeStatus::kOffsetOutsideImage},
      {{0x00, 0xAA}, 0, 9, DecodeStatus::kLengthTooLong},  // two groups need at least 4 bytes
      {{0x00, 0xAA}, 0, 0x7FFFFFFF, DecodeStatus::kLengthTooLong},
      {{0x80, 0xAA}, 0, 1, DecodeStatus::kRunsPastEnd},  // literal missing
      {{0x00}, 0, 1, DecodeStatus::kLengthTooLong},
      {{0x01, 0xAA, 0x00, 0x00}, 0, 16, DecodeStatus::kRunsPastEnd},
  };
  for (const Case& c : cases) {
    Bytes out{1, 2, 3};
    EXPECT_EQ(TryDecodePack(c.image, c.offset, c.length, out), c.status);
    EXPECT_TRUE(out.empty());
  }
  EXPECT_THROW(Decode({0x00, 0xAA}, 0, -1), RangeError);
  try {
    Decode({0x00, 0xAA}, 0, -1);
  } catch (const RangeError& e) {
    EXPECT_STREQ(e.what(), "Range check error");
  }
  EXPECT_THROW(Decode({0x80, 0xAA}, 0, 1), DataError);
  try {
    Decode({0x80, 0xAA, 0x00}, -5, 8);
    ADD_FAILURE() << "no error for an offset before the image";
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(),
                 "Пакет начинается до начала файла (смещение -0x000005, длина 0x0008, размер "
                 "файла 0x000003).");
  }
}

TEST(PackExtent, WalksTheGroupsAsTheDecoderDoes) {
  struct Case {
    Bytes image;
    std::int32_t offset, length;
    DecodeStatus status;
    std::int64_t readEnd, groupEnd;
  };
  const Bytes two = {0x00, 0x11, 0xFF, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 0x00};
  const Case cases[] = {
      {{0x22, 0x00, 0x05, 0x07}, 0, 8, DecodeStatus::kOk, 4, 4},
      {{0x22, 0x00, 0x05, 0x07}, 0, 3, DecodeStatus::kOk, 3, 4},  // last literal not needed
      {{0x22, 0x00, 0x05, 0x07}, 0, 2, DecodeStatus::kOk, 2, 4},
      // The last group's unneeded literals may lie past the image's end.
      {{0xC0, 0x00, 0x11}, 0, 1, DecodeStatus::kOk, 3, 4},
      {two, 2, 8, DecodeStatus::kOk, 12, 12},  // nothing before the offset counts
      {two, 0, 16, DecodeStatus::kOk, 12, 12},
      // Nothing read: the extent is empty at the offset, wherever that is.
      {{0x22, 0x00, 0x05, 0x07}, 2, 0, DecodeStatus::kOk, 2, 2},
      {{}, -5, 0, DecodeStatus::kOk, -5, -5},
      {{0x00, 0xAA}, 0, -1, DecodeStatus::kNegativeLength, 0, 0},
      {{0x00, 0xAA}, -1, 8, DecodeStatus::kOffsetOutsideImage, -1, -1},
      {{0x00, 0xAA}, 2, 8, DecodeStatus::kOffsetOutsideImage, 2, 2},
      {{0x00, 0xAA}, 0, 9, DecodeStatus::kLengthTooLong, 0, 0},
      // Running out: read up to where the decoder stops; the group as its flag says.
      {{0x80, 0xAA}, 0, 1, DecodeStatus::kRunsPastEnd, 2, 3},                // literal missing
      {{0x01, 0xAA, 0x00, 0x00}, 0, 16, DecodeStatus::kRunsPastEnd, 3, 5},   // fill missing
      {{0x80, 0xAA, 0x01, 0xFF}, 0, 16, DecodeStatus::kRunsPastEnd, 3, 13},  // only the flag
      {{0x80, 0xAA, 0x01, 0x80, 0xBB, 0x02}, 0, 17, DecodeStatus::kRunsPastEnd, 6, 8},  // no flag
      {two, 0, 24, DecodeStatus::kRunsPastEnd, 12, 14},
  };
  for (const Case& c : cases) {
    const PackExtentResult extent = PackExtent(c.image, c.offset, c.length);
    const std::string label = "offset " + std::to_string(c.offset) + " length " +
                              std::to_string(c.length) + " size " + std::to_string(c.image.size());
    EXPECT_EQ(extent.status, c.status) << label;
    EXPECT_EQ(extent.readEnd, c.readEnd) << label;
    EXPECT_EQ(extent.groupEnd, c.groupEnd) << label;
    Bytes out;
    EXPECT_EQ(TryDecodePackPlain(c.image, c.offset, c.length, out), c.status) << label;
  }
}

TEST(PackExtent, EndsWhereTheEncoderStopped) {
  // The encoder writes whole groups and no literal for the missing positions of a short last
  // group, so both ends of what it wrote are its size, whatever follows in the image.
  std::mt19937 rng(7);
  for (std::size_t size = 0; size <= 400; ++size) {
    Bytes data(size);
    for (auto& b : data) {
      b = static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0);
    }
    Bytes image(3, 0xFF);
    const Bytes packed = EncodePack(data);
    image.insert(image.end(), packed.begin(), packed.end());
    image.insert(image.end(), rng() % 16, 0xFF);
    const PackExtentResult extent = PackExtent(image, 3, static_cast<std::int32_t>(size));
    ASSERT_EQ(extent.status, DecodeStatus::kOk) << size;
    EXPECT_EQ(extent.readEnd, static_cast<std::int64_t>(3 + packed.size())) << size;
    EXPECT_EQ(extent.groupEnd, static_cast<std::int64_t>(3 + packed.size())) << size;
  }
}

// The format read literally, one bit at a time, written here independently of the program's own
// encoder: every group takes a random flag byte and fill, so flag values the program's encoder
// never makes (FF, all literals) are covered too.
Bytes ReferenceEncode(const Bytes& data, std::mt19937& rng) {
  Bytes out;
  for (std::size_t start = 0; start < data.size(); start += 8) {
    std::uint8_t flags = 0;
    const std::uint8_t fill = data[start];
    for (std::size_t k = 0; k < 8; ++k) {
      bool literal = start + k < data.size() && (data[start + k] != fill || rng() % 4 == 0);
      flags |= static_cast<std::uint8_t>(literal ? 0x80 >> k : 0);
    }
    out.push_back(flags);
    out.push_back(fill);
    for (std::size_t k = 0; k < 8 && start + k < data.size(); ++k) {
      if (flags & (0x80 >> k)) {
        out.push_back(data[start + k]);
      }
    }
  }
  return out;
}

TEST(DecodePack, DecodesWhatAnIndependentEncoderWrites) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    Bytes data(rng() % 300);
    const int alphabet = 1 + static_cast<int>(rng() % 4) * 85;
    for (auto& b : data) {
      b = static_cast<std::uint8_t>(rng() % alphabet);
    }
    Bytes packed = ReferenceEncode(data, rng);
    // Neighbouring packs: put garbage before and after; the decoder must use only its own bytes.
    Bytes image(7, 0x5A);
    image.insert(image.end(), packed.begin(), packed.end());
    image.insert(image.end(), 11, 0xA5);
    ASSERT_EQ(DecodePack(image, 7, static_cast<std::int32_t>(data.size())), data) << round;
  }
}

TEST(IntToBinAndBinToInt, AreInverse) {
  EXPECT_EQ(IntToBin(0), "00000000");
  EXPECT_EQ(IntToBin(0x22), "00100010");
  EXPECT_EQ(IntToBin(0xFF), "11111111");
  for (int v = 0; v < 256; ++v) {
    EXPECT_EQ(BinToInt(IntToBin(v)), v);
  }
  EXPECT_EQ(BinToInt("1x1"), 5);  // anything but '1' counts as 0
}

TEST(EncodePack, WorkedExamplesAndTies) {
  struct Case {
    Bytes in, out;
  };
  const Case cases[] = {
      {{0, 0, 5, 0, 0, 0, 7, 0}, {0x22, 0x00, 0x05, 0x07}},
      {Bytes(8, 0xAA), {0x00, 0xAA}},
      {{0, 1, 2, 3, 4, 5, 6, 7}, {0x7F, 0x00, 1, 2, 3, 4, 5, 6, 7}},
      {{1, 2, 2, 1, 3, 3, 4, 4}, {0x6F, 0x01, 2, 2, 3, 3, 4, 4}},
      {{5, 1, 1, 2, 2, 2, 1, 3}, {0x9D, 0x01, 5, 2, 2, 2, 3}},
      {{9, 1, 1, 9, 1, 9, 5, 5}, {0x6B, 0x09, 1, 1, 1, 5, 5}},  // first occurrence, not value
      {{1, 9, 9, 1, 9, 1, 5, 5}, {0x6B, 0x01, 9, 9, 9, 5, 5}},
      {{}, {}},
      {Bytes(16, 0x42), {0x00, 0x42, 0x00, 0x42}},
      // The last group: missing positions take the fill and are not counted.
      {{0xAA, 0xAA, 0xBB}, {0x20, 0xAA, 0xBB}},
      {{0xBB, 0xAA, 0xAA}, {0x80, 0xAA, 0xBB}},
      {{0x07}, {0x00, 0x07}},
      {{0, 0, 0, 0, 0, 0, 0, 0, 1, 2}, {0x00, 0x00, 0x40, 0x01, 0x02}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodePack(c.in), c.out);
  }
}

TEST(EncodePack, RoundTripsEverySizeAndKindOfContent) {
  std::mt19937 rng(99);
  for (std::size_t size = 0; size <= 3000; size += (size < 100 ? 1 : 37)) {
    for (int kind = 0; kind < 3; ++kind) {
      Bytes data(size);
      for (auto& b : data) {
        b = kind == 0   ? 0x3C
            : kind == 1 ? static_cast<std::uint8_t>(rng())
                        : static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0);
      }
      Bytes packed = EncodePack(data);
      EXPECT_LE(packed.size(), (size + 7) / 8 * 9);
      ASSERT_EQ(DecodePack(packed, 0, static_cast<std::int32_t>(size)), data)
          << "size " << size << " kind " << kind;
    }
  }
}

}  // namespace
}  // namespace tolvarin

// The fast codec paths must be indistinguishable from the plain reference: the same bytes and the
// same status for every input, and no read outside the image (AddressSanitizer watches the exact-
// size buffers made here).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pack/codec_paths.h"
#include "pack/pack.h"

namespace tolvarin {
namespace {

using Bytes = ByteBuffer;

// The paths under test: every fast path this CPU runs, and the public entry points, which must
// pick one of them.
struct PathUnderTest {
  std::string name;
  DecodeStatus (*decode)(std::span<const std::uint8_t>, std::int32_t, std::int32_t, Bytes&);
  void (*encodeInto)(std::span<const std::uint8_t>, Bytes&);

  Bytes encode(std::span<const std::uint8_t> data) const {
    Bytes out;
    encodeInto(data, out);
    return out;
  }
};

// Names the path in failure messages instead of dumping the struct's bytes.
void PrintTo(const PathUnderTest& path, std::ostream* out) {
  *out << path.name;
}

std::vector<PathUnderTest> PathsUnderTest() {
  std::vector<PathUnderTest> paths = {{"public", &TryDecodePack, &EncodePackInto}};
  for (const pack_internal::CodecPath& path : pack_internal::AvailableCodecPaths()) {
    if (path.name != "plain") {
      paths.push_back({std::string(path.name), path.decode, path.encode});
    }
  }
  return paths;
}

enum class Content { kRandom, kSparse, kConstant, kFewValues };

// Sparse is tile-like: about three bytes in four are zero. FewValues draws from three values, so
// groups are full of ties.
Bytes MakeData(Content content, std::size_t size, std::mt19937& random) {
  Bytes data(size);
  std::uniform_int_distribution<int> byte(0, 255);
  const auto constant = static_cast<std::uint8_t>(byte(random));
  for (std::uint8_t& b : data) {
    switch (content) {
      case Content::kRandom:
        b = static_cast<std::uint8_t>(byte(random));
        break;
      case Content::kSparse:
        b = byte(random) < 192 ? 0 : static_cast<std::uint8_t>(byte(random));
        break;
      case Content::kConstant:
        b = constant;
        break;
      case Content::kFewValues:
        b = static_cast<std::uint8_t>(0x40 + byte(random) % 3);
        break;
    }
  }
  return data;
}

// `packed` between unrelated bytes, as a pack stands in an image: five before it (so it starts at
// offset 5) and eleven after it.
Bytes AmongOtherBytes(const Bytes& packed, std::mt19937& random) {
  Bytes image = MakeData(Content::kRandom, 5, random);
  image.insert(image.end(), packed.begin(), packed.end());
  const Bytes tail = MakeData(Content::kRandom, 11, random);
  image.insert(image.end(), tail.begin(), tail.end());
  return image;
}

std::string Label(const PathUnderTest& path, const char* what, std::size_t size,
                  std::int32_t length = -1) {
  return path.name + " " + what + " size " + std::to_string(size) +
         (length >= 0 ? " length " + std::to_string(length) : "");
}

// Decodes with the path and with the plain reference and expects the same status and bytes.
// The path's output vector starts full of junk, which must not leak into the result.
void ExpectSameDecode(const PathUnderTest& path, const Bytes& image, std::int32_t offset,
                      std::int32_t length, const std::string& label) {
  Bytes expected;
  const DecodeStatus expectedStatus = TryDecodePackPlain(image, offset, length, expected);
  Bytes actual(7, 0xEE);
  const DecodeStatus actualStatus = path.decode(image, offset, length, actual);
  ASSERT_EQ(actualStatus, expectedStatus) << label << " offset " << offset;
  ASSERT_EQ(actual, expected) << label << " offset " << offset;
}

class PackFastPath : public ::testing::TestWithParam<PathUnderTest> {};

TEST_P(PackFastPath, DecodesEncodedDataOfEverySizeLikePlain) {
  const PathUnderTest& path = GetParam();
  std::mt19937 random(1);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 300; ++size) {
    sizes.push_back(size);
  }
  for (std::size_t size : {1021u, 4096u, 4099u, 65536u, 65541u}) {
    sizes.push_back(size);
  }
  for (Content content :
       {Content::kRandom, Content::kSparse, Content::kConstant, Content::kFewValues}) {
    for (std::size_t size : sizes) {
      const Bytes data = MakeData(content, size, random);
      // The pack sits between unrelated bytes, as in an image; then alone, ending the buffer.
      const Bytes packed = EncodePackPlain(data);
      const Bytes image = AmongOtherBytes(packed, random);
      const auto length = static_cast<std::int32_t>(size);
      ExpectSameDecode(path, image, 5, length, Label(path, "between", size));
      ExpectSameDecode(path, packed, 0, length, Label(path, "alone", size));
      Bytes decoded;
      ASSERT_EQ(path.decode(packed, 0, length, decoded), DecodeStatus::kOk);
      ASSERT_EQ(decoded, data) << Label(path, "round trip", size);
    }
  }
}

TEST_P(PackFastPath, DecodesArbitraryBytesLikePlain) {
  // Random images decode to something (or run past their end) whatever they hold; every
  // length, offset and image size must give what the plain decoder gives.
  const PathUnderTest& path = GetParam();
  std::mt19937 random(2);
  for (std::size_t size = 0; size <= 300; ++size) {
    const Bytes image = MakeData(Content::kRandom, size, random);
    for (std::int32_t offset :
         {-1, 0, 1, 7, 16, static_cast<std::int32_t>(size) - 1, static_cast<std::int32_t>(size)}) {
      for (std::int32_t length : {-5, 0, 1, 7, 8, 9, 63, 64, 65, 120, 200, 400, 2400}) {
        ExpectSameDecode(path, image, offset, length, Label(path, "random image", size, length));
      }
    }
  }
}

TEST_P(PackFastPath, DecodesEveryFlagValueLikePlain) {
  const PathUnderTest& path = GetParam();
  std::mt19937 random(3);
  for (int flags = 0; flags < 256; ++flags) {
    // Forty groups of this flag value with random fill and literals, so the fast loop handles
    // most of them and the careful end the rest.
    Bytes image;
    for (int group = 0; group < 40; ++group) {
      image.push_back(static_cast<std::uint8_t>(flags));
      const Bytes rest = MakeData(Content::kRandom, 1 + std::popcount(unsigned(flags)), random);
      image.insert(image.end(), rest.begin(), rest.end());
    }
    for (std::int32_t length : {8, 39 * 8, 40 * 8 - 3, 40 * 8}) {
      ExpectSameDecode(
          path, image, 0, length,
          Label(path, "flag", image.size(), length) + " flag " + std::to_string(flags));
    }
  }
}

TEST_P(PackFastPath, ReportsTruncatedPacksLikePlainAtEveryCut) {
  // The image ends at every possible point of a pack: before a flag, between flag and fill, and
  // inside the literals. The statuses must match, kRunsPastEnd included.
  const PathUnderTest& path = GetParam();
  std::mt19937 random(4);
  for (Content content : {Content::kRandom, Content::kSparse, Content::kConstant}) {
    const Bytes data = MakeData(content, 333, random);
    Bytes full = MakeData(Content::kRandom, 3, random);
    const Bytes packed = EncodePackPlain(data);
    full.insert(full.end(), packed.begin(), packed.end());
    for (std::size_t cut = 0; cut <= full.size(); ++cut) {
      const Bytes image(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
      for (std::int32_t length : {333, 328, 5}) {
        ExpectSameDecode(path, image, 3, length, Label(path, "cut", cut, length));
      }
    }
    // Random bytes cut everywhere: flag bytes of every kind meet the end.
    const Bytes noise = MakeData(Content::kRandom, 400, random);
    for (std::size_t cut = 0; cut <= noise.size(); ++cut) {
      const Bytes image(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(cut));
      ExpectSameDecode(path, image, 0, 320, Label(path, "noise cut", cut, 320));
    }
  }
}

TEST_P(PackFastPath, WritesEveryByteOfAReusedBuffer) {
  // Output buffers grow without zero-filling, so a byte a path forgot to write would show what
  // the buffer held before. Each round fills the buffer's storage with a marker, empties it with
  // a refused request, and decodes into it again.
  const PathUnderTest& path = GetParam();
  std::mt19937 random(7);
  const Bytes marker = EncodePackPlain(Bytes(700, 0xEE));
  Bytes out;
  for (int round = 0; round < 300; ++round) {
    ASSERT_EQ(path.decode(marker, 0, 700, out), DecodeStatus::kOk);
    ASSERT_EQ(path.decode(marker, 0, -1, out), DecodeStatus::kNegativeLength);
    const std::size_t size = 1 + random() % 700;
    const Bytes data = MakeData(round % 2 == 0 ? Content::kSparse : Content::kRandom, size, random);
    ASSERT_EQ(path.decode(EncodePackPlain(data), 0, static_cast<std::int32_t>(size), out),
              DecodeStatus::kOk);
    ASSERT_EQ(out, data) << Label(path, "reused buffer", size);
  }
}

TEST_P(PackFastPath, EncodesLikePlain) {
  const PathUnderTest& path = GetParam();
  std::mt19937 random(5);
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 300; ++size) {
    sizes.push_back(size);
  }
  for (std::size_t size : {4096u, 65536u + 1, 65536u + 7}) {
    sizes.push_back(size);
  }
  // One buffer reused for every size: what a longer pack left in it must not show.
  Bytes reused;
  for (Content content :
       {Content::kRandom, Content::kSparse, Content::kConstant, Content::kFewValues}) {
    for (std::size_t size : sizes) {
      const Bytes data = MakeData(content, size, random);
      const Bytes packed = path.encode(data);
      ASSERT_EQ(packed, EncodePackPlain(data)) << Label(path, "encode", size);
      path.encodeInto(data, reused);
      ASSERT_EQ(reused, packed) << Label(path, "encode into a used buffer", size);
      Bytes decoded;
      ASSERT_EQ(TryDecodePackPlain(packed, 0, static_cast<std::int32_t>(size), decoded),
                DecodeStatus::kOk);
      ASSERT_EQ(decoded, data) << Label(path, "encode round trip", size);
    }
  }
}

TEST_P(PackFastPath, EncodesEveryFlagPatternAndTieLikePlain) {
  // One group per flag pattern: position k takes a value of its own where bit 7 - k is set and a
  // shared value elsewhere. Patterns with four or more bits set make ties and majorities of the
  // "literal" values, which the tie rule must settle as the plain encoder does.
  const PathUnderTest& path = GetParam();
  std::mt19937 random(6);
  for (int pattern = 0; pattern < 256; ++pattern) {
    for (int variant = 0; variant < 4; ++variant) {
      Bytes data;
      for (int copy = 0; copy < 3; ++copy) {  // 24 bytes: a vector pair and a single group
        const auto shared = static_cast<std::uint8_t>(random());
        for (int k = 0; k < 8; ++k) {
          const bool own = (pattern >> (7 - k)) & 1;
          // Variants 2 and 3 draw the own values from two or three symbols, so they repeat and tie.
          const auto value = static_cast<std::uint8_t>(
              variant < 2 ? shared + 1 + k + 8 * variant : shared + 1 + (k + copy) % variant);
          data.push_back(own ? value : shared);
        }
      }
      ASSERT_EQ(path.encode(data), EncodePackPlain(data))
          << path.name << " pattern " << pattern << " variant " << variant;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, PackFastPath, ::testing::ValuesIn(PathsUnderTest()),
                         [](const ::testing::TestParamInfo<PathUnderTest>& info) {
                           return info.param.name;
                         });

// --- Decoding piece by piece
// ----------------------------------------------------------------------

// DecodePackPiecesWith on `path` over `image`, read in pieces of random size (1 to what is asked),
// against TryDecodePackPlain on the whole image: the same status and, on success, the same bytes,
// in output pieces no larger than asked. The reader fails the test if asked for bytes the image
// does not have, and the request's own failures must neither read nor write.
void ExpectSamePieceDecode(const pack_internal::CodecPath& path, std::size_t windowSize,
                           std::size_t pieceSize, const Bytes& image, std::int32_t offset,
                           std::int32_t length, std::mt19937& random, const std::string& label) {
  Bytes expected;
  const DecodeStatus expectedStatus = TryDecodePackPlain(image, offset, length, expected);
  std::size_t next = static_cast<std::size_t>(offset);
  bool readPastEnd = false;
  bool pieceTooLarge = false;
  int calls = 0;
  Bytes written;
  const DecodeStatus status = pack_internal::DecodePackPiecesWith(
      path, windowSize, pieceSize, image.size(), offset, length,
      [&](std::span<std::uint8_t> into) -> std::size_t {
        ++calls;
        if (into.empty() || next + into.size() > image.size()) {
          readPastEnd = true;
          return 0;
        }
        const std::size_t count = 1 + random() % into.size();
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(next), count, into.begin());
        next += count;
        return count;
      },
      [&](std::span<const std::uint8_t> piece) {
        ++calls;
        pieceTooLarge = pieceTooLarge || piece.size() > pieceSize;
        written.insert(written.end(), piece.begin(), piece.end());
      });
  const std::string where = label + " " + std::string(path.name) + " window " +
                            std::to_string(windowSize) + " piece " + std::to_string(pieceSize) +
                            " offset " + std::to_string(offset) + " length " +
                            std::to_string(length);
  ASSERT_EQ(status, expectedStatus) << where;
  ASSERT_FALSE(readPastEnd) << where;
  ASSERT_FALSE(pieceTooLarge) << where;
  if (status == DecodeStatus::kOk) {
    ASSERT_EQ(written, expected) << where;
  } else if (status != DecodeStatus::kRunsPastEnd) {
    ASSERT_EQ(calls, 0) << where;
  }
}

TEST(PackPieces, DecodeLikeTheWholeImageOnEveryPath) {
  std::mt19937 random(8);
  const std::pair<std::size_t, std::size_t> sizes[] = {
      {16, 8}, {17, 16}, {40, 24}, {333, 1024}, {kPackWindow, kPackPiece}};
  for (const pack_internal::CodecPath& path : pack_internal::AvailableCodecPaths()) {
    for (const auto& [windowSize, pieceSize] : sizes) {
      for (Content content : {Content::kRandom, Content::kSparse, Content::kConstant}) {
        for (std::size_t size : {1u, 7u, 8u, 9u, 100u, 1000u, 5003u}) {
          // The pack between unrelated bytes, as in an image, then cut at several points inside.
          const Bytes data = MakeData(content, size, random);
          const Bytes packed = EncodePackPlain(data);
          const Bytes image = AmongOtherBytes(packed, random);
          const auto length = static_cast<std::int32_t>(size);
          for (std::int32_t asked : {length, length - 1, 0, -1, length + 8 * 40}) {
            ExpectSamePieceDecode(path, windowSize, pieceSize, image, 5, asked, random, "between");
          }
          for (std::int32_t offset : {-1, 0, static_cast<std::int32_t>(image.size())}) {
            ExpectSamePieceDecode(path, windowSize, pieceSize, image, offset, length, random,
                                  "offset");
          }
          for (std::size_t cut : {std::size_t{6}, image.size() / 2, image.size() - 12,
                                  image.size() - 11 - packed.size() / 7}) {
            const Bytes shorter(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(cut));
            ExpectSamePieceDecode(path, windowSize, pieceSize, shorter, 5, length, random, "cut");
          }
        }
      }
    }
  }
}

TEST(PackPieces, PublicDecoderSpansPiecesOfItsOwnSize) {
  // More than two output pieces and windows of sparse data, so both slide several times.
  std::mt19937 random(9);
  const std::size_t size = 2 * kPackPiece + 8 * 1000 + 5;
  const Bytes data = MakeData(Content::kSparse, size, random);
  const Bytes image = EncodePack(data);
  std::size_t next = 0;
  std::size_t pieces = 0;
  Bytes written;
  ASSERT_EQ(DecodePackPieces(
                image.size(), 0, static_cast<std::int32_t>(size),
                [&](std::span<std::uint8_t> into) {
                  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(next), into.size(),
                              into.begin());
                  next += into.size();
                  return into.size();
                },
                [&](std::span<const std::uint8_t> piece) {
                  ++pieces;
                  written.insert(written.end(), piece.begin(), piece.end());
                }),
            DecodeStatus::kOk);
  EXPECT_EQ(pieces, 3u);
  EXPECT_TRUE(written == data);
}

TEST(PackFastPath, TheBestPathIsAvailableAndFast) {
  // The public functions must never fall back to the plain loop on a CPU that has a fast path.
  const auto paths = pack_internal::AvailableCodecPaths();
  const pack_internal::CodecPath& best = pack_internal::BestCodecPath();
  EXPECT_NE(best.name, "plain");
  EXPECT_NE(std::find_if(paths.begin(), paths.end(),
                         [&](const pack_internal::CodecPath& path) {
                           return path.decode == best.decode && path.encode == best.encode;
                         }),
            paths.end())
      << best.name;
}

}  // namespace
}  // namespace tolvarin

// The PNG writer, read back through the tests' PNG reader: the indices, the palette and the
// transparency a viewer sees must be exactly the sheet's.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gfx/palette.h"
#include "gfx/png.h"
#include "gfx/tiles.h"
#include "tests/gfx/png_reader.h"

namespace tolvarin {
namespace {

using testing::DecodedPng;
using testing::PngColor;
using testing::ReadPng;

// A fixed seed makes every run draw the same bytes, so a failure repeats. The cast keeps the low 8
// bits of each 32-bit draw.
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes(size);
  for (auto& b : bytes) {
    b = static_cast<std::uint8_t>(random());
  }
  return bytes;
}

// Turns the sheet's palette into the reader's colour type so the two compare with ==.
std::vector<PngColor> AsPng(const std::vector<Rgb>& palette) {
  std::vector<PngColor> colors;
  for (const Rgb& c : palette) {
    colors.push_back({c.r, c.g, c.b});
  }
  return colors;
}

TEST(Png, RoundTripsTheIndicesOfEveryDepth) {
  for (int bpp : {1, 2, 4, 8}) {
    SCOPED_TRACE(::testing::Message() << bpp << " bpp");
    // Seven tiles and a part of one, five columns: a ragged last row and a padded tile.
    const auto data = RandomBytes(static_cast<std::size_t>(TileBytes(bpp)) * 7 + 3, 40u + bpp);
    IndexedImage sheet;
    ASSERT_EQ(TryDecodeTileSheet(data, {.bpp = bpp, .columns = 5, .skip = 0}, sheet),
              TileStatus::kOk);
    const std::vector<Rgb> palette = GreyRamp(bpp);
    std::vector<std::uint8_t> file;
    // The false asks for no transparency, which the empty tRNS check below confirms.
    ASSERT_EQ(TryEncodeIndexedPng(sheet, palette, false, 1, file), PngStatus::kOk);

    const DecodedPng png = ReadPng(file);
    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.colorType, 3);  // indexed colour
    EXPECT_EQ(png.bitDepth, bpp);
    EXPECT_FALSE(png.interlaced);
    EXPECT_EQ(png.width, 40u);
    EXPECT_EQ(png.height, 16u);
    EXPECT_EQ(png.palette, AsPng(palette));
    EXPECT_TRUE(png.transparency.empty());
    EXPECT_EQ(png.indices, sheet.pixels);
  }
}

TEST(Png, MakesIndexZeroTransparentWithATrnsChunk) {
  // 32 bytes are one whole 4 bpp tile, which the 4 bpp plane offsets reach up to byte 31. One
  // column gives an 8x8 sheet.
  const auto data = RandomBytes(32, 7);
  IndexedImage sheet;
  ASSERT_EQ(TryDecodeTileSheet(data, {.bpp = 4, .columns = 1, .skip = 0}, sheet), TileStatus::kOk);
  std::vector<Rgb> palette(16, Rgb{10, 20, 30});
  // Every entry but index 0 is the same colour, so a palette written shifted or reordered would
  // not match.
  palette[0] = {255, 0, 255};
  std::vector<std::uint8_t> file;
  ASSERT_EQ(TryEncodeIndexedPng(sheet, palette, true, 1, file), PngStatus::kOk);
  const DecodedPng png = ReadPng(file);
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.transparency, std::vector<std::uint8_t>{0});  // index 0 clear, the rest opaque
  EXPECT_EQ(png.palette, AsPng(palette));
  EXPECT_EQ(png.indices, sheet.pixels);
}

TEST(Png, ScalesEveryPixelToASquare) {
  // Scale 3 makes the image 9x6, and output pixel (x, y) takes source pixel (x / 3, y / 3). For
  // example, (4, 5) takes source index (5 / 3) × 3 + 4 / 3 = 4, which holds 2.
  IndexedImage image{.width = 3, .height = 2, .pixels = {0, 1, 2, 3, 2, 1}};
  std::vector<std::uint8_t> file;
  ASSERT_EQ(TryEncodeIndexedPng(image, GreyRamp(2), false, 3, file), PngStatus::kOk);
  const DecodedPng png = ReadPng(file);
  ASSERT_EQ(png.error, "");
  ASSERT_EQ(png.width, 9u);
  ASSERT_EQ(png.height, 6u);
  for (std::uint32_t y = 0; y < 6; ++y) {
    for (std::uint32_t x = 0; x < 9; ++x) {
      EXPECT_EQ(png.indices[y * 9 + x], image.pixels[(y / 3) * 3 + x / 3]) << x << ',' << y;
    }
  }
}

TEST(Png, RefusesWhatItCannotWrite) {
  // Index 3 needs four colours, so a palette of 2 fails on the index rather than on the palette.
  const IndexedImage small{.width = 2, .height = 1, .pixels = {0, 3}};
  // 125001 rows times scale 8 are 1,000,008 rows, just past a million, while unscaled the image is
  // written.
  const IndexedImage tall{
      .width = 1, .height = 125001, .pixels = std::vector<std::uint8_t>(125001)};
  struct Case {
    const char* what;
    const IndexedImage* image;
    std::size_t colors;
    int scale;
    PngStatus status;
  };
  const IndexedImage empty;
  const Case cases[] = {
      {"three colours", &small, 3, 1, PngStatus::kBadPalette},
      {"no colours", &small, 0, 1, PngStatus::kBadPalette},
      {"an index past the palette", &small, 2, 1, PngStatus::kIndexTooLarge},
      {"scale 0", &small, 4, 0, PngStatus::kBadScale},
      {"scale 9", &small, 4, kMaxPngScale + 1, PngStatus::kBadScale},
      {"no pixels", &empty, 4, 1, PngStatus::kEmpty},
      {"taller than a million once scaled", &tall, 4, 8, PngStatus::kTooLarge},
  };
  for (const Case& c : cases) {
    // The output starts non-empty, so the check below shows a refusal clears it.
    std::vector<std::uint8_t> file = {1, 2, 3};
    // The palette holds c.colors default colours, and only its size matters to these cases.
    EXPECT_EQ(TryEncodeIndexedPng(*c.image, std::vector<Rgb>(c.colors), false, c.scale, file),
              c.status)
        << c.what;
    EXPECT_TRUE(file.empty()) << c.what;
  }
  // The tall image itself is fine unscaled.
  std::vector<std::uint8_t> file;
  EXPECT_EQ(TryEncodeIndexedPng(tall, GreyRamp(2), false, 1, file), PngStatus::kOk);
  EXPECT_EQ(ReadPng(file).height, 125001u);
}

}  // namespace
}  // namespace tolvarin

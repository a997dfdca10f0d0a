// The tile formats, the sheet layout and the palettes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/palette.h"
#include "gfx/tiles.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Row = std::array<int, 8>;

// One row of a tile that is otherwise all zero bytes: `bytes` are (offset, value) pairs inside the
// tile, `row` the row they make and `pixels` what it must read as. Every other row must read 0.
struct FormatCase {
  int bpp;
  std::vector<std::pair<int, std::uint8_t>> bytes;
  int row;
  Row pixels;
};

const FormatCase kFormats[] = {
    // 1 bpp: byte r is row r.
    {1, {{5, 0xA5}}, 5, {1, 0, 1, 0, 0, 1, 0, 1}},
    // 2 bpp: the known vector, row bytes 1D 55, here on row 3 (bytes 6 and 7) and on row 0.
    {2, {{6, 0x1D}, {7, 0x55}}, 3, {0, 2, 0, 3, 1, 3, 0, 3}},
    {2, {{0, 0x1D}, {1, 0x55}}, 0, {0, 2, 0, 3, 1, 3, 0, 3}},
    // 4 bpp: planes 0 and 1 at 2r and 2r + 1, planes 2 and 3 at 16 + 2r and 17 + 2r.
    {4, {{4, 0x1D}, {5, 0x55}, {20, 0x0F}, {21, 0xF0}}, 2, {8, 10, 8, 11, 5, 7, 4, 7}},
    {4, {{30, 0x80}}, 7, {4, 0, 0, 0, 0, 0, 0, 0}},
    {4, {{31, 0x01}}, 7, {0, 0, 0, 0, 0, 0, 0, 8}},
    // 8 bpp: plane pairs in four 16-byte blocks.
    {8,
     {{14, 0x1D},
      {15, 0x55},
      {30, 0x0F},
      {31, 0xF0},
      {46, 0x33},
      {47, 0xCC},
      {62, 0x01},
      {63, 0x80}},
     7,
     {168, 42, 24, 27, 37, 39, 20, 87}},
    {8,
     {{32, 0xFF}, {33, 0xFF}, {48, 0xFF}, {49, 0xFF}},
     0,
     {240, 240, 240, 240, 240, 240, 240, 240}},
};

TEST(TileFormat, EachDepthReadsItsPlanesFromTheirBytes) {
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(::testing::Message() << c.bpp << " bpp, row " << c.row);
    Bytes tile(static_cast<std::size_t>(TileBytes(c.bpp)), 0);
    for (auto [offset, value] : c.bytes) {
      tile.at(static_cast<std::size_t>(offset)) = value;
    }
    std::array<std::uint8_t, 64> pixels{};
    pixels.fill(0xEE);
    DecodeTile(tile.data(), c.bpp, pixels.data(), 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int want = y == c.row ? c.pixels[static_cast<std::size_t>(x)] : 0;
        EXPECT_EQ(pixels[static_cast<std::size_t>(y * 8 + x)], want) << "x " << x << " y " << y;
      }
    }
  }
}

TEST(TileFormat, AllOnesGiveTheHighestIndexAtEveryDepth) {
  for (int bpp : {1, 2, 4, 8}) {
    Bytes tile(static_cast<std::size_t>(TileBytes(bpp)), 0xFF);
    std::array<std::uint8_t, 64> pixels{};
    DecodeTile(tile.data(), bpp, pixels.data(), 8);
    for (std::uint8_t p : pixels) {
      ASSERT_EQ(p, (1 << bpp) - 1) << bpp << " bpp";
    }
  }
}

// The pixel at (x, y) of a sheet.
int At(const IndexedImage& sheet, int x, int y) {
  return sheet.pixels.at(static_cast<std::size_t>(y * sheet.width + x));
}

TEST(TileSheet, LaysTilesOutByColumnsAndLeavesEmptyPlacesZero) {
  // Three 1 bpp tiles whose every row byte is 0x80, 0x40 and 0x20: one lit column each.
  Bytes data;
  for (std::uint8_t byte : {0x80, 0x40, 0x20}) {
    data.insert(data.end(), 8, byte);
  }
  IndexedImage sheet;
  ASSERT_EQ(TryDecodeTileSheet(data, {.bpp = 1, .columns = 2, .skip = 0}, sheet), TileStatus::kOk);
  ASSERT_EQ(sheet.width, 16);
  ASSERT_EQ(sheet.height, 16);
  ASSERT_EQ(sheet.pixels.size(), 256u);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const int tile = (y / 8) * 2 + x / 8;
      const int lit = tile < 3 ? tile : -1;  // tile 3 is an empty place
      EXPECT_EQ(At(sheet, x, y), x % 8 == lit ? 1 : 0) << "x " << x << " y " << y;
    }
  }
}

TEST(TileSheet, PadsATrailingPartOfATileWithZero) {
  // A whole 2 bpp tile of 0xFF, then three bytes: row 0's two planes and row 1's plane 0.
  Bytes data(16, 0xFF);
  data.insert(data.end(), {0xFF, 0xFF, 0xF0});
  IndexedImage sheet;
  ASSERT_EQ(TryDecodeTileSheet(data, {.bpp = 2, .columns = 4, .skip = 0}, sheet), TileStatus::kOk);
  ASSERT_EQ(sheet.width, 32);
  ASSERT_EQ(sheet.height, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(At(sheet, x, y), 3);
      const int partial = y == 0 ? 3 : (y == 1 && x < 4 ? 1 : 0);
      EXPECT_EQ(At(sheet, 8 + x, y), partial) << "x " << x << " y " << y;
    }
  }
}

TEST(TileSheet, SkipsBytesBeforeTheFirstTile) {
  Bytes data = {0x11, 0x22, 0x33, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  IndexedImage sheet;
  ASSERT_EQ(TryDecodeTileSheet(data, {.bpp = 1, .columns = 1, .skip = 3}, sheet), TileStatus::kOk);
  ASSERT_EQ(sheet.height, 8);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(At(sheet, 0, y), 1);
    EXPECT_EQ(At(sheet, 1, y), 0);
  }
}

TEST(TileSheet, RefusesLayoutsItCannotDraw) {
  const Bytes eight(8, 0);
  struct Case {
    const char* what;
    std::size_t size;
    TileLayout layout;
    TileStatus status;
  };
  const Case cases[] = {
      {"depth 3", 8, {.bpp = 3, .columns = 16, .skip = 0}, TileStatus::kBadDepth},
      {"depth 0", 8, {.bpp = 0, .columns = 16, .skip = 0}, TileStatus::kBadDepth},
      {"no columns", 8, {.bpp = 1, .columns = 0, .skip = 0}, TileStatus::kBadColumns},
      {"too many columns",
       8,
       {.bpp = 1, .columns = kMaxTileColumns + 1, .skip = 0},
       TileStatus::kBadColumns},
      {"negative skip", 8, {.bpp = 1, .columns = 16, .skip = -1}, TileStatus::kSkipPastEnd},
      {"skip past the end", 8, {.bpp = 1, .columns = 16, .skip = 9}, TileStatus::kSkipPastEnd},
      {"skip to the end", 8, {.bpp = 1, .columns = 16, .skip = 8}, TileStatus::kNoTiles},
      {"no data", 0, {.bpp = 1, .columns = 16, .skip = 0}, TileStatus::kNoTiles},
  };
  for (const Case& c : cases) {
    IndexedImage sheet{.width = 1, .height = 1, .pixels = {7}};
    EXPECT_EQ(TryDecodeTileSheet(std::span(eight).first(c.size), c.layout, sheet), c.status)
        << c.what;
    EXPECT_TRUE(sheet.pixels.empty()) << c.what;
    EXPECT_EQ(sheet.width, 0) << c.what;
  }
}

TEST(TileSheet, RefusesASheetPastThePixelLimitBeforeMakingIt) {
  // 1024 columns are 8192 pixels wide; one tile more than 4096 full rows passes 2^28 pixels.
  const Bytes data(std::size_t{4096} * kMaxTileColumns * 8 + 1, 0);
  IndexedImage sheet;
  EXPECT_EQ(TryDecodeTileSheet(data, {.bpp = 1, .columns = kMaxTileColumns, .skip = 0}, sheet),
            TileStatus::kTooLarge);
  EXPECT_TRUE(sheet.pixels.empty());
  // One byte less is exactly the limit (not made here: 256 MiB), which SheetSizeOf shows.
  const SheetSize size = SheetSizeOf(static_cast<std::int64_t>(data.size()) - 1, 1, 1024);
  EXPECT_EQ(size.width * size.height, kMaxSheetPixels);
}

TEST(Palette, WidensEachFiveBitChannelOfBgr555) {
  struct Case {
    std::uint16_t bgr555;
    Rgb rgb;
  };
  const Case cases[] = {
      {0x0000, {0, 0, 0}},   {0x7FFF, {255, 255, 255}}, {0x001F, {255, 0, 0}},
      {0x03E0, {0, 255, 0}}, {0x7C00, {0, 0, 255}},     {0x8000, {0, 0, 0}},
      {0x0421, {8, 8, 8}},   {0x4210, {132, 132, 132}}, {0x5CA7, {57, 41, 189}},
  };
  for (const Case& c : cases) {
    const Rgb got = SnesColor(c.bgr555);
    EXPECT_EQ(got, c.rgb) << std::hex << c.bgr555 << std::dec << " gave " << int{got.r} << ' '
                          << int{got.g} << ' ' << int{got.b};
  }
}

TEST(Palette, GreyRampRunsFromBlackToWhiteAtEveryDepth) {
  const std::vector<std::vector<int>> ramps = {
      {0, 255},
      {0, 85, 170, 255},
      {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255},
  };
  const int depths[] = {1, 2, 4};
  for (std::size_t i = 0; i < ramps.size(); ++i) {
    const std::vector<Rgb> ramp = GreyRamp(depths[i]);
    ASSERT_EQ(ramp.size(), ramps[i].size());
    for (std::size_t k = 0; k < ramp.size(); ++k) {
      const auto v = static_cast<std::uint8_t>(ramps[i][k]);
      EXPECT_EQ(ramp[k], (Rgb{v, v, v})) << depths[i] << " bpp, index " << k;
    }
  }
  const std::vector<Rgb> ramp8 = GreyRamp(8);
  ASSERT_EQ(ramp8.size(), 256u);
  for (int k = 0; k < 256; ++k) {
    const auto v = static_cast<std::uint8_t>(k);
    EXPECT_EQ(ramp8[static_cast<std::size_t>(k)], (Rgb{v, v, v}));
  }
}

TEST(Palette, ReadsTheChosenRowLittleEndian) {
  // Two rows of four colours; row 1 holds red, green, blue and white, low byte first.
  Bytes file(8, 0);
  for (std::uint16_t c : {0x001F, 0x03E0, 0x7C00, 0x7FFF}) {
    file.push_back(static_cast<std::uint8_t>(c & 0xFF));
    file.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  std::vector<Rgb> row;
  ASSERT_EQ(TryPaletteRow(file, 2, 1, row), PaletteStatus::kOk);
  EXPECT_EQ(row, (std::vector<Rgb>{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}));
  ASSERT_EQ(TryPaletteRow(file, 1, 3, row), PaletteStatus::kOk);
  EXPECT_EQ(row, (std::vector<Rgb>{{0, 0, 255}, {255, 255, 255}}));

  struct Refused {
    const char* what;
    std::size_t size;
    int bpp;
    int row;
    PaletteStatus status;
  };
  const Refused refused[] = {
      {"a row past the file", 16, 2, 2, PaletteStatus::kRowPastEnd},
      {"a row the file holds only in part", 15, 2, 1, PaletteStatus::kRowPastEnd},
      {"a negative row", 16, 2, -1, PaletteStatus::kRowPastEnd},
      {"more colours than the file holds", 16, 4, 0, PaletteStatus::kRowPastEnd},
      {"depth 3", 16, 3, 0, PaletteStatus::kBadDepth},
  };
  for (const Refused& r : refused) {
    row = {Rgb{1, 2, 3}};
    EXPECT_EQ(TryPaletteRow(std::span(file).first(r.size), r.bpp, r.row, row), r.status) << r.what;
    EXPECT_TRUE(row.empty()) << r.what;
  }
}

}  // namespace
}  // namespace tolvarin

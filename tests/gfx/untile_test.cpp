// The way back from a sheet to tiles: the planar layouts from literal bytes, the colour rules,
// every refusal with its figures, and the round trip through the PNG writer and reader over
// random tile data.

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "gfx/png.h"
#include "gfx/png_read.h"
#include "gfx/sheet_settings.h"
#include "gfx/tiles.h"
#include "gfx/untile.h"
#include "tests/support/images.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(std::initializer_list<std::uint8_t> pattern, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) {
    out.insert(out.end(), pattern);
  }
  return out;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// An 8-bit RGBA image made here, pixel by pixel: the reader's output form, built without it.
PngImage RgbaImage(std::uint32_t width, std::uint32_t height,
                   const std::function<Rgba8(std::uint32_t, std::uint32_t)>& pixel) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.bitDepth = 8;
  image.colorType = PngColorType::kRgba;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const Rgba8 c = pixel(x, y);
      image.rows.insert(image.rows.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return image;
}

// An 8-bit indexed image with `palette` (alpha as given).
PngImage IndexedPngImage(std::uint32_t width, std::uint32_t height, std::vector<Rgba8> palette,
                         const std::function<std::uint8_t(std::uint32_t, std::uint32_t)>& value) {
  PngImage image;
  image.width = width;
  image.height = height;
  image.bitDepth = 8;
  image.colorType = PngColorType::kPalette;
  image.palette = std::move(palette);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      image.rows.push_back(value(x, y));
    }
  }
  return image;
}

std::vector<Rgba8> Opaque(std::span<const Rgb> colors) {
  std::vector<Rgba8> out;
  for (const Rgb& c : colors) {
    out.push_back({c.r, c.g, c.b, 255});
  }
  return out;
}

Rgba8 OfRgb(const Rgb& c) {
  return {c.r, c.g, c.b, 255};
}

// One tile's indices as an image in the grey ramp's colours, read by colour (rule 2), and the
// same values as an indexed image with the ramp as its palette (rule 1).
Bytes UntileOneTile(int bpp, const std::function<int(int, int)>& index, bool byColor) {
  const std::vector<Rgb> ramp = GreyRamp(bpp);
  const PngImage image =
      byColor ? RgbaImage(8, 8,
                          [&](std::uint32_t x, std::uint32_t y) {
                            return OfRgb(ramp[static_cast<std::size_t>(
                                index(static_cast<int>(x), static_cast<int>(y)))]);
                          })
              : IndexedPngImage(8, 8, Opaque(ramp), [&](std::uint32_t x, std::uint32_t y) {
                  return static_cast<std::uint8_t>(index(static_cast<int>(x), static_cast<int>(y)));
                });
  Bytes out;
  const UntileFault fault = TryUntile(image,
                                      {.bpp = bpp,
                                       .columns = 1,
                                       .scale = 1,
                                       .colors = ramp,
                                       .transparent = false,
                                       .areaBytes = TileBytes(bpp)},
                                      out);
  EXPECT_EQ(fault.status, UntileStatus::kOk);
  return out;
}

TEST(Untile, GivesTheLayoutsByteVectors) {
  const auto ramp = [](int x, int y) { return (x + 2 * y) % 16; };
  struct Case {
    const char* what;
    int bpp;
    std::function<int(int, int)> index;
    Bytes bytes;
  };
  const Bytes ramp4 = {0x55, 0x33, 0x55, 0xCC, 0x55, 0x33, 0x55, 0xCC, 0x55, 0x33, 0x55,
                       0xCC, 0x55, 0x33, 0x55, 0xCC, 0x0F, 0x00, 0x3C, 0x03, 0xF0, 0x0F,
                       0xC3, 0x3F, 0x0F, 0xFF, 0x3C, 0xFC, 0xF0, 0xF0, 0xC3, 0xC0};
  const Case cases[] = {
      {"4 bpp, pixel = x", 4, [](int x, int) { return x; },
       Concat({Repeat({0x55, 0x33}, 8), Repeat({0x0F, 0x00}, 8)})},
      {"4 bpp, (x + 2y) mod 16", 4, ramp, ramp4},
      {"2 bpp, its low 2 bits", 2, [&](int x, int y) { return ramp(x, y) & 3; },
       Bytes(ramp4.begin(), ramp4.begin() + 16)},
      {"1 bpp, its low bit", 1, [&](int x, int y) { return ramp(x, y) & 1; }, Repeat({0x55}, 8)},
      {"8 bpp, 4(x + 8y) mod 256", 8, [](int x, int y) { return 4 * (x + 8 * y) % 256; },
       Concat({Repeat({0x00}, 16),
               Repeat({0x55, 0x33}, 8),
               Repeat({0x0F, 0x00, 0x0F, 0xFF}, 4),
               {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0xFF, 0xFF,
                0xFF, 0xFF}})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UntileOneTile(c.bpp, c.index, false), c.bytes) << c.what << ", by index";
    if (c.bpp != 8) {  // 256 greys fall into 32 SNES levels: only indices can tell them apart
      EXPECT_EQ(UntileOneTile(c.bpp, c.index, true), c.bytes) << c.what << ", by colour";
    }
    // And DecodeTile, the other way, gives the same indices back.
    std::uint8_t pixels[64];
    DecodeTile(c.bytes.data(), c.bpp, pixels, 8);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        ASSERT_EQ(pixels[y * 8 + x], c.index(x, y)) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(Untile, ReducesColoursByDroppingTheLowThreeBits) {
  EXPECT_EQ(SnesValue(Rgb{52, 39, 42}), 0x1486);
  EXPECT_EQ(SnesValue(Rgb{55, 39, 47}), 0x1486);
  EXPECT_EQ(SnesValue(Rgb{255, 255, 255}), 0x7FFF);
  // Every level survives widening and reduction, where rounding to nearest would lose 15 of 32.
  for (unsigned c = 0; c < 32; ++c) {
    const auto value = static_cast<std::uint16_t>(c | (c << 5) | (c << 10));
    EXPECT_EQ(SnesValue(SnesColor(value)), value) << c;
  }
  // The SNES value 1486 stored low byte first reads as that colour from a dump.
  std::vector<Rgb> row;
  ASSERT_EQ(TryPaletteRow(Bytes{0x86, 0x14, 0xFF, 0x7F}, 1, 0, row), PaletteStatus::kOk);
  EXPECT_EQ(SnesValue(row[0]), 0x1486);
  EXPECT_EQ(row[1], (Rgb{255, 255, 255}));
}

// A 2 bpp row, two columns of tiles, and the image every refusal below starts from.
class UntileRefusal : public ::testing::Test {
 protected:
  std::vector<Rgb> colors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  UntileRequest request{
      .bpp = 2, .columns = 2, .scale = 1, .colors = colors, .transparent = false, .areaBytes = 48};

  UntileFault Run(const PngImage& image) {
    Bytes out = {1};
    const UntileFault fault = TryUntile(image, request, out);
    if (fault.status != UntileStatus::kOk) {
      EXPECT_TRUE(out.empty());
    }
    return fault;
  }

  // 16 x 16: three tiles of index (x + y) % 4 and the fourth place empty.
  static Rgba8 Plain(const std::vector<Rgb>& colors, std::uint32_t x, std::uint32_t y) {
    if (x >= 8 && y >= 8) {
      return OfRgb(colors[0]);
    }
    return OfRgb(colors[(x + y) % 4]);
  }
  PngImage Image(const std::function<Rgba8(std::uint32_t, std::uint32_t)>& change = nullptr) {
    return RgbaImage(16, 16, [&](std::uint32_t x, std::uint32_t y) {
      return change ? change(x, y) : Plain(colors, x, y);
    });
  }
};

TEST_F(UntileRefusal, NamesEachFaultWithItsPlace) {
  ASSERT_EQ(Run(Image()).status, UntileStatus::kOk);
  const auto at = [&](std::uint32_t px, std::uint32_t py, Rgba8 color) {
    return [=, this](std::uint32_t x, std::uint32_t y) {
      return x == px && y == py ? color : Plain(colors, x, y);
    };
  };
  struct Case {
    const char* what;
    PngImage image;
    UntileStatus status;
    std::int64_t x, y;
  };
  const Case cases[] = {
      {"a colour not in the row", Image(at(5, 3, {52, 39, 42, 255})), UntileStatus::kNotInPalette,
       5, 3},
      {"partial alpha", Image(at(6, 2, {255, 0, 0, 0x80})), UntileStatus::kPartAlpha, 6, 2},
      {"alpha 0xEF is not opaque", Image(at(1, 1, {255, 0, 0, 0xEF})), UntileStatus::kPartAlpha, 1,
       1},
      {"transparent without --transparent", Image(at(7, 9, {9, 9, 9, 0x0F})),
       UntileStatus::kTransparent, 7, 9},
      {"a drawing after the last tile", Image(at(12, 10, OfRgb(colors[2]))),
       UntileStatus::kPaddingNotZero, 12, 10},
  };
  for (const Case& c : cases) {
    const UntileFault fault = Run(c.image);
    EXPECT_EQ(fault.status, c.status) << c.what;
    EXPECT_EQ(fault.x, c.x) << c.what;
    EXPECT_EQ(fault.y, c.y) << c.what;
  }
  const UntileFault missing = Run(cases[0].image);
  EXPECT_EQ(missing.snes, 0x1486);
  EXPECT_EQ(missing.color, (Rgba8{52, 39, 42, 255}));
  EXPECT_EQ(Run(cases[4].image).tile, 3);

  // Alpha 0xF0 counts as opaque, and below 0x10 as index 0 once transparency is allowed.
  EXPECT_EQ(Run(Image(at(1, 1, {0, 255, 0, 0xF0}))).status, UntileStatus::kOk);
  request.transparent = true;
  EXPECT_EQ(Run(Image(at(7, 9, {9, 9, 9, 0x0F}))).status, UntileStatus::kOk);
}

TEST_F(UntileRefusal, RefusesASizeThatIsNotTheSheets) {
  struct Case {
    const char* what;
    std::uint32_t width, height;
    std::int64_t areaBytes;
    UntileStatus status;
    std::int64_t actual, expected;
  };
  const Case cases[] = {
      {"one pixel too wide", 17, 16, 48, UntileStatus::kWrongWidth, 17, 16},
      {"half a tile row", 16, 12, 48, UntileStatus::kPartRow, 12, 8},
      {"fewer tiles than the pack", 16, 16, 80, UntileStatus::kTooFewTiles, 4, 5},
  };
  for (const Case& c : cases) {
    request.areaBytes = c.areaBytes;
    const UntileFault fault = Run(RgbaImage(
        c.width, c.height, [&](std::uint32_t, std::uint32_t) { return OfRgb(colors[0]); }));
    EXPECT_EQ(fault.status, c.status) << c.what;
    EXPECT_EQ(fault.actual, c.actual) << c.what;
    EXPECT_EQ(fault.expected, c.expected) << c.what;
  }
}

TEST_F(UntileRefusal, RefusesAnIndexPastTheRowAndAnAmbiguousRow) {
  // Rule 1: an indexed image whose palette starts with the row, grown to 5 entries by an editor.
  std::vector<Rgba8> grown = Opaque(colors);
  grown.push_back({200, 200, 200, 255});
  const auto indexImage = [&](std::uint8_t odd) {
    return IndexedPngImage(16, 16, grown, [&](std::uint32_t x, std::uint32_t y) {
      return x == 3 && y == 4 ? odd : static_cast<std::uint8_t>(x >= 8 && y >= 8 ? 0 : (x + y) % 4);
    });
  };
  EXPECT_EQ(Run(indexImage(3)).status, UntileStatus::kOk);
  const UntileFault tooLarge = Run(indexImage(4));
  EXPECT_EQ(tooLarge.status, UntileStatus::kIndexTooLarge);
  EXPECT_EQ(tooLarge.index, 4);
  EXPECT_EQ(std::pair(tooLarge.x, tooLarge.y), std::pair(std::int64_t{3}, std::int64_t{4}));

  // Two entries with one SNES value: by colour it cannot be told which is meant.
  colors[3] = {3, 2, 1};  // the SNES value of black, as entry 0
  request.colors = colors;
  const UntileFault ambiguous = Run(Image());
  EXPECT_EQ(ambiguous.status, UntileStatus::kAmbiguous);
  EXPECT_EQ(std::pair(ambiguous.index, ambiguous.other), std::pair(0, 3));
  EXPECT_EQ(std::pair(ambiguous.x, ambiguous.y), std::pair(std::int64_t{0}, std::int64_t{0}));
  // …but an indexed image whose palette is the row says which by its values (rule 1).
  EXPECT_EQ(
      Run(IndexedPngImage(16, 16, Opaque(colors),
                          [](std::uint32_t x, std::uint32_t y) {
                            return static_cast<std::uint8_t>(x >= 8 && y >= 8 ? 0 : (x + y) % 4);
                          }))
          .status,
      UntileStatus::kOk);
}

TEST_F(UntileRefusal, RefusesASquareOfTwoColoursAndACutThatLosesData) {
  request.scale = 3;
  const auto scaled = [&](std::uint32_t oddX, std::uint32_t oddY) {
    return RgbaImage(48, 48, [=, this](std::uint32_t x, std::uint32_t y) {
      return x == oddX && y == oddY ? OfRgb(colors[1]) : Plain(colors, x / 3, y / 3);
    });
  };
  EXPECT_EQ(Run(scaled(1000, 1000)).status, UntileStatus::kOk);
  // Cell (4, 2) is index 2; its pixel (14, 8) drawn as index 1.
  const UntileFault mixed = Run(scaled(14, 8));
  EXPECT_EQ(mixed.status, UntileStatus::kMixedSquare);
  EXPECT_EQ(std::pair(mixed.x, mixed.y), std::pair(std::int64_t{14}, std::int64_t{8}));
  EXPECT_EQ(std::pair(mixed.cellX, mixed.cellY), std::pair(std::int64_t{12}, std::int64_t{6}));
  EXPECT_EQ(mixed.tile, 0);

  // 40 bytes: the third tile is cut to 8 bytes, rows 0-3; its row 4 holds pixels of index 1-3.
  request.scale = 1;
  request.areaBytes = 40;
  const UntileFault cut = Run(Image());
  EXPECT_EQ(cut.status, UntileStatus::kCutDropsData);
  EXPECT_EQ(cut.tile, 2);
  // With the tile's rows 4-7 all index 0, the cut loses nothing.
  Bytes out;
  ASSERT_EQ(TryUntile(Image([&](std::uint32_t x, std::uint32_t y) {
                        return y >= 12 || (x >= 8 && y >= 8) ? OfRgb(colors[0])
                                                             : Plain(colors, x, y);
                      }),
                      request, out)
                .status,
            UntileStatus::kOk);
  EXPECT_EQ(out.size(), 40u);
}

// tiles' writer, then the reader and the way back, over random data: every depth, column count,
// scale, a partial last tile, the grey ramp and random rows, with and without transparency.
TEST(Untile, TakesBackWhatTilesDrewForRandomPacks) {
  std::mt19937 random(23);
  for (int round = 0; round < 120; ++round) {
    const int bpp = std::array{1, 2, 4, 8}[round % 4];
    const int columns = 1 + static_cast<int>(random() % 20);
    const int scale = 1 + static_cast<int>(random() % 4);
    const std::size_t length = 1 + random() % 700;
    const Bytes pack = testing::SeededBytes(length, static_cast<std::uint32_t>(round));
    const bool grey = round % 3 == 0;
    const bool transparent = round % 5 == 0;
    std::vector<Rgb> colors = GreyRamp(bpp);
    if (!grey) {
      for (Rgb& c : colors) {
        c = SnesColor(static_cast<std::uint16_t>(random() & 0x7FFF));
      }
    }
    const std::string what = std::to_string(bpp) + " bpp, " + std::to_string(columns) +
                             " columns, scale " + std::to_string(scale) + ", " +
                             std::to_string(length) + " bytes, round " + std::to_string(round);
    IndexedImage sheet;
    ASSERT_EQ(TryDecodeTileSheet(pack, {.bpp = bpp, .columns = columns, .skip = 0}, sheet),
              TileStatus::kOk);
    Bytes png;
    ASSERT_EQ(TryEncodeIndexedPng(sheet, colors, transparent, scale, png), PngStatus::kOk);
    PngImage image;
    ASSERT_EQ(TryReadPng(png, image).status, PngReadStatus::kOk) << what;
    Bytes back;
    const UntileFault fault = TryUntile(image,
                                        {.bpp = bpp,
                                         .columns = columns,
                                         .scale = scale,
                                         .colors = colors,
                                         .transparent = transparent,
                                         .areaBytes = static_cast<std::int64_t>(length)},
                                        back);
    ASSERT_EQ(fault.status, UntileStatus::kOk) << what;
    ASSERT_EQ(back, pack) << what;
  }
}

TEST(SheetSettings, ReadBackAsWrittenAndRefuseMalformedValues) {
  SheetSettings grey;
  grey.bpp = 2;
  grey.columns = 7;
  grey.skip = 3;
  grey.scale = 2;
  grey.transparent = true;
  grey.length = 1234;
  SheetSettings coloured = grey;
  coloured.bpp = 1;
  coloured.hasPalette = true;
  coloured.paletteRow = 5;
  coloured.palette = {0x1486, 0x7FFF};
  for (const SheetSettings& s : {grey, coloured}) {
    EXPECT_EQ(ParseSheetSettings(SheetSettingsText(s)), s);
  }
  EXPECT_EQ(SheetSettingsText(coloured),
            "bpp=1\ncolumns=7\nskip=3\nscale=2\ntransparent=1\nlength=1234\npalette-row=5\n"
            "palette=1486 7FFF\n");
  const char* malformed[] = {
      "bpp=3\ncolumns=7\nskip=3\nscale=2\ntransparent=1\nlength=1\n",
      "bpp=1\ncolumns=7\nskip=3\nscale=2\ntransparent=1\n",
      "bpp=1\ncolumns=0\nskip=3\nscale=2\ntransparent=1\nlength=1\n",
      "bpp=1\ncolumns=7\nskip=-3\nscale=2\ntransparent=1\nlength=1\n",
      "bpp=1\ncolumns=7\nskip=3\nscale=9\ntransparent=1\nlength=1\n",
      "bpp=1\ncolumns=7\nskip=3\nscale=2\ntransparent=yes\nlength=1\n",
      "bpp=1\ncolumns=7\nskip=3\nscale=2\ntransparent=1\nlength=1\npalette=0000 7FFF\n",
      // One element on two lines: the parentheses tell clang the joined literal is meant.
      ("bpp=1\ncolumns=7\nskip=3\nscale=2\ntransparent=1\nlength=1\npalette-row=0\n"
       "palette=0000 7FFF 0000\n"),
  };
  for (const char* text : malformed) {
    EXPECT_EQ(ParseSheetSettings(text), std::nullopt) << text;
  }
  // A key this version does not know is passed over.
  EXPECT_EQ(ParseSheetSettings(SheetSettingsText(grey) + "dither=none\n"), grey);
}

TEST(Palette, ReadsGimpAndJascPalettesByTheirContent) {
  const auto text = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
  const std::vector<Rgb> expected = {SnesColor(0x1486), SnesColor(0x7FFF), SnesColor(0x0000),
                                     SnesColor(0x001F)};
  const std::string gimp =
      "GIMP Palette\r\nName: font\r\nColumns: 4\r\n#\r\n# a comment\r\n 52  39  42\tfirst\r\n"
      "255 255 255\r\n\r\n  0   0   0 Black\r\n255   0   0\r\n";
  const std::string jasc = "JASC-PAL\n0100\n4\n55 39 47\n255 255 255\n0 0 0\n255 0 0\n";
  for (const std::string& file : {gimp, jasc, "\xEF\xBB\xBF" + jasc}) {
    std::vector<Rgb> row;
    ASSERT_EQ(TryPaletteRow(text(file), 2, 0, row), PaletteStatus::kOk) << file;
    EXPECT_EQ(row, expected) << file;
  }
  // The row the GIMP palette we write holds, read back.
  PaletteColors written;
  std::int64_t badLine = 0;
  ASSERT_EQ(TryReadPalette(text(GimpPaletteText(expected, "pack")), written, badLine),
            PaletteStatus::kOk);
  EXPECT_EQ(written.format, PaletteFormat::kGimp);
  EXPECT_EQ(written.colors, (std::vector<std::uint16_t>{0x1486, 0x7FFF, 0x0000, 0x001F}));

  struct Bad {
    std::string file;
    std::int64_t line;
  };
  const Bad bad[] = {
      {"GIMP Palette\n0 0 0\n256 0 0\n", 3},
      {"GIMP Palette\n0 0\n", 2},
      {"GIMP Palette\n0 0 0x\n", 2},
      {"JASC-PAL\n0200\n1\n0 0 0\n", 2},
      {"JASC-PAL\n0100\nmany\n0 0 0\n", 3},
      {"JASC-PAL\n0100\n3\n0 0 0\n1 1 1\n", 6},
      {"JASC-PAL\n0100\n1\n0 0 0\n1 1 1\n", 5},
  };
  for (const Bad& b : bad) {
    PaletteColors palette;
    EXPECT_EQ(TryReadPalette(text(b.file), palette, badLine), PaletteStatus::kBadLine) << b.file;
    EXPECT_EQ(badLine, b.line) << b.file;
    EXPECT_TRUE(palette.colors.empty());
  }
}

}  // namespace
}  // namespace tolvarin

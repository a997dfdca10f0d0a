// The way back from a drawn tile sheet to tile bytes: a PNG's pixels to palette indices, cells of
// K x K pixels to one index each, and indices to SNES planar tiles (the layouts of gfx/tiles.h).
// Pure functions: a status with its figures says why an image cannot be taken back exactly.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/palette.h"
#include "gfx/png_read.h"
#include "gfx/tiles.h"

namespace tolvarin {

// Encodes 8 rows of 8 indices (row r starts at pixels[r * stride]; each index below 1 << bpp) as
// one tile of TileBytes(bpp) bytes at `tile`, at a valid depth. DecodeTile's exact inverse.
void EncodeTile(const std::uint8_t* pixels, std::size_t stride, int bpp, std::uint8_t* tile);

// What an imported sheet must be.
struct UntileRequest {
  int bpp = 4;
  int columns = 16;
  int scale = 1;                // every pixel of the sheet a scale x scale square
  std::span<const Rgb> colors;  // the palette row, 1 << bpp colours (or the grey ramp)
  bool transparent = false;     // a transparent pixel may stand for index 0
  std::int64_t areaBytes = 0;   // the bytes the tile area must come out as, at least 1
};

enum class UntileStatus {
  kOk,
  kBadDepth,        // bpp is not 1, 2, 4 or 8
  kBadColumns,      // columns is not 1 to kMaxTileColumns
  kBadScale,        // scale is not 1 to kMaxPngScale
  kBadPalette,      // colors does not hold 1 << bpp colours
  kNoTiles,         // areaBytes is below 1
  kWrongWidth,      // width is not columns * 8 * scale (figures: actual, expected)
  kPartRow,         // height is not a whole number of tile rows (actual, expected = row height)
  kTooFewTiles,     // the image holds fewer tiles than the area needs (actual, expected)
  kIndexTooLarge,   // an indexed pixel's value is 1 << bpp or more, or past PLTE (x, y, index)
  kTransparent,     // a transparent pixel without `transparent` (x, y, color)
  kPartAlpha,       // alpha between 0x10 and 0xEF (x, y, color)
  kNotInPalette,    // a colour not in the row (x, y, color, snes)
  kAmbiguous,       // the colour of two or more row entries (x, y, color, snes, index, other)
  kMixedSquare,     // a scale x scale square of two colours (x, y of the odd pixel; cellX,
                    // cellY: the square's top-left pixel; tile)
  kPaddingNotZero,  // a place after the last tile that is not index 0 (x, y, tile, index)
  kCutDropsData,    // the partial last tile has a non-zero byte past the area's end (tile)
};

struct UntileFault {
  UntileStatus status = UntileStatus::kOk;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t cellX = 0;
  std::int64_t cellY = 0;
  std::int64_t tile = 0;
  Rgba8 color;
  std::uint16_t snes = 0;
  int index = 0;
  int other = 0;
  std::int64_t actual = 0;
  std::int64_t expected = 0;
};

// How an image's pixels become indices.
enum class ColorRule {
  kIndices,  // an indexed PNG whose palette starts with the row: its values are the indices
  kColors,   // every pixel's colour looked up in the row
};

// The rule `image` is read with: kIndices when it is indexed and its first 1 << bpp palette
// entries, each channel reduced to five bits (c >> 3), are the row's; otherwise kColors.
ColorRule ColorRuleOf(const PngImage& image, std::span<const Rgb> colors);

// Takes `image` back to the tile area's bytes: the image's width must be columns * 8 * scale and
// its height whole tile rows, every scale x scale square one index, the places after the last
// tile index 0, and the areaBytes-long result's partial last tile (when areaBytes is not a whole
// number of tiles) must lose only zero bytes to the cut. Faults are found in the order of
// UntileStatus's groups: the request, the size, then the pixels top to bottom and left to right
// (the first pixel at fault is named), then the places after the last tile, then the cut. On
// failure `out` is left empty.
UntileFault TryUntile(const PngImage& image, const UntileRequest& request,
                      std::vector<std::uint8_t>& out);

}  // namespace tolvarin

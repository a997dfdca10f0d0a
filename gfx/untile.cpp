/*
 * Turns a drawn tile sheet back into tile bytes. TryUntile checks the request and the image's
 * size, then uses ColorRuleOf to choose between reading an indexed image's values as indices and
 * looking up each colour through a ColorMap. It reduces each scale x scale square to one index and
 * checks the places after the last tile. Last, it packs the indices with EncodeTile and cuts the
 * result to areaBytes. Each check returns at its first fault.
 */
#include "gfx/untile.h"

#include <algorithm>
#include <array>
#include <memory>

#include "gfx/png.h"

namespace tolvarin {

void EncodeTile(const std::uint8_t* pixels, std::size_t stride, int bpp, std::uint8_t* tile) {
  std::fill_n(tile, TileBytes(bpp), std::uint8_t{0});
  for (int row = 0; row < kTileSide; ++row) {
    const std::uint8_t* pixel = pixels + static_cast<std::size_t>(row) * stride;
    std::array<std::uint8_t, 8> planes{};
    for (int x = 0; x < kTileSide; ++x) {
      const int bit = 7 - x;
      for (int plane = 0; plane < bpp; ++plane) {
        // Bit p of the pixel's index goes to plane p at bit 7 - x, as DecodeTile reads it. Index
        // bits at or above bpp are dropped.
        planes[plane] =
            static_cast<std::uint8_t>(planes[plane] | (((pixel[x] >> plane) & 1) << bit));
      }
    }
    // Planes are stored in DecodeTile's layout: one byte a row at 1 bpp, 16-byte plane-pair blocks
    // otherwise.
    if (bpp == 1) {
      tile[row] = planes[0];
    } else {
      for (int pair = 0; pair < bpp / 2; ++pair) {
        tile[16 * pair + 2 * row] = planes[2 * pair];
        tile[16 * pair + 2 * row + 1] = planes[2 * pair + 1];
      }
    }
  }
}

ColorRule ColorRuleOf(const PngImage& image, std::span<const Rgb> colors) {
  // A non-indexed image, or a palette shorter than the row, can only be read by colour.
  if (image.colorType != PngColorType::kPalette || image.palette.size() < colors.size()) {
    return ColorRule::kColors;
  }
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Rgba8& entry = image.palette[i];
    // Entries are compared as SNES values. A palette whose channels differ from the row's only in
    // their low three bits still counts as the row.
    if (SnesValue(Rgb{entry.r, entry.g, entry.b}) != SnesValue(colors[i])) {
      return ColorRule::kColors;
    }
  }
  return ColorRule::kIndices;
}

namespace {

// A pixel's fate, as one value: an index (0-255) or, below 0, why it has none.
enum Mapped : int {
  kTransparentPixel = -1,
  kPartAlphaPixel = -2,
  kMissingColor = -3,
  kAmbiguousColor = -4,
  kIndexPastRow = -5,
};

// Alpha below 0x10 is transparent and alpha from 0xF0 up is opaque. Alpha from 0x10 to 0xEF is
// rejected as partial.
constexpr std::uint8_t kTransparentBelow = 0x10;
constexpr std::uint8_t kOpaqueFrom = 0xF0;

class ColorMap {
 public:
  // Gives each 15-bit SNES value one slot. A value that two row entries share is marked ambiguous
  // and stays so for any further entry. Only pixels of that value fail; the rest of the row still
  // maps.
  ColorMap(std::span<const Rgb> colors, bool transparent) : transparent_(transparent) {
    bySnes_.fill(kMissingColor);
    for (std::size_t i = 0; i < colors.size(); ++i) {
      int& entry = bySnes_[SnesValue(colors[i])];
      entry = entry == kMissingColor ? static_cast<int>(i) : kAmbiguousColor;
    }
  }

  // The alpha rules first: a transparent pixel is index 0 when that is allowed, a half-transparent
  // one has no index; then the colour, reduced to SNES, looked up in the row.
  int Map(const Rgba8& color) const {
    if (color.a < kTransparentBelow) {
      return transparent_ ? 0 : kTransparentPixel;
    }
    if (color.a < kOpaqueFrom) {
      return kPartAlphaPixel;
    }
    // An opaque colour that no row entry has gives kMissingColor.
    return bySnes_[SnesValue(Rgb{color.r, color.g, color.b})];
  }

 private:
  bool transparent_;
  // Indexed by SNES value; each slot holds a row index, kMissingColor or kAmbiguousColor.
  std::array<int, 0x8000> bySnes_;
};

}  // namespace

UntileFault TryUntile(const PngImage& image, const UntileRequest& request,
                      std::vector<std::uint8_t>& out) {
  out.clear();
  UntileFault fault;
  // Sets the status on the shared fault, keeping any figures already filled in, and returns a
  // copy.
  auto fail = [&](UntileStatus status) {
    fault.status = status;
    return fault;
  };
  const int bpp = request.bpp;
  if (!IsTileDepth(bpp)) {
    return fail(UntileStatus::kBadDepth);
  }
  if (request.columns < 1 || request.columns > kMaxTileColumns) {
    return fail(UntileStatus::kBadColumns);
  }
  if (request.scale < 1 || request.scale > kMaxPngScale) {
    return fail(UntileStatus::kBadScale);
  }
  if (request.colors.size() != static_cast<std::size_t>(PaletteRowColors(bpp))) {
    return fail(UntileStatus::kBadPalette);
  }
  if (request.areaBytes < 1) {
    return fail(UntileStatus::kNoTiles);
  }
  const std::int64_t scale = request.scale;
  const std::int64_t width = std::int64_t{request.columns} * kTileSide * scale;
  // For example, 16 columns at scale 2 must be 256 pixels wide.
  if (image.width != width) {
    fault.actual = image.width;
    fault.expected = width;
    return fail(UntileStatus::kWrongWidth);
  }
  const std::int64_t rowHeight = kTileSide * scale;
  // The height must be whole tile rows of 8 * scale pixels each.
  if (image.height % rowHeight != 0) {
    fault.actual = image.height;
    fault.expected = rowHeight;
    return fail(UntileStatus::kPartRow);
  }
  const std::int64_t tileBytes = TileBytes(bpp);
  // Ceiling: 100 bytes at 4 bpp need 4 tiles. The image may hold more tiles than that; the extra
  // places are checked as padding below.
  const std::int64_t tilesNeeded = (request.areaBytes + tileBytes - 1) / tileBytes;
  const std::int64_t imageTiles = std::int64_t{request.columns} * (image.height / rowHeight);
  if (imageTiles < tilesNeeded) {
    fault.actual = imageTiles;
    fault.expected = tilesNeeded;
    return fail(UntileStatus::kTooFewTiles);
  }

  // One index for every scale x scale square: the sheet as tiles drew it.
  const auto cellsWide = static_cast<std::size_t>(width / scale);
  const auto cellsHigh = static_cast<std::size_t>(image.height / scale);
  // cells is the sheet at scale 1, one index per square; cellsWide is columns * 8.
  std::vector<std::uint8_t> cells(cellsWide * cellsHigh, 0);
  const ColorRule rule = ColorRuleOf(image, request.colors);
  const int indexCount = PaletteRowColors(bpp);
  // An indexed image's pixels have at most 256 values: each is mapped once.
  std::array<int, 256> byValue{};
  // The map is made only for kColors. ColorRuleOf gives kColors for every non-indexed image, so
  // the per-pixel colour path below always has a map.
  std::unique_ptr<ColorMap> colorMap;
  if (rule == ColorRule::kColors) {
    colorMap = std::make_unique<ColorMap>(request.colors, request.transparent);
  }
  if (image.colorType == PngColorType::kPalette) {
    for (std::size_t value = 0; value < byValue.size(); ++value) {
      // Values past PLTE have no index. Under kIndices, neither do values at or above the row's
      // size: with a 16-entry row, value 16 fails even when PLTE lists it.
      if (value >= image.palette.size() ||
          (rule == ColorRule::kIndices && value >= static_cast<std::size_t>(indexCount))) {
        byValue[value] = kIndexPastRow;
        continue;
      }
      const Rgba8& entry = image.palette[value];
      if (rule == ColorRule::kIndices) {
        // The value is the index, and the alpha rules still hold.
        byValue[value] = entry.a < kTransparentBelow
                             ? (request.transparent ? 0 : kTransparentPixel)
                             : (entry.a < kOpaqueFrom ? kPartAlphaPixel : static_cast<int>(value));
      } else {
        // A palette entry's colour goes through the same lookup as a truecolour pixel's.
        byValue[value] = colorMap->Map(entry);
      }
    }
  }

  const bool indexed = image.colorType == PngColorType::kPalette;
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::size_t cellY = y / static_cast<std::size_t>(scale);
    std::uint8_t* cellRow = cells.data() + cellY * cellsWide;
    // The top-left pixel of each square sets the cell, and every other pixel of that square must
    // map to the same index.
    const bool squareTop = y % scale == 0;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const int mapped =
          indexed ? byValue[PngSample(image, x, y)] : colorMap->Map(PngColor(image, x, y));
      if (mapped < 0) {
        fault.x = x;
        fault.y = y;
        fault.color = PngColor(image, x, y);
        fault.snes = SnesValue(Rgb{fault.color.r, fault.color.g, fault.color.b});
        switch (mapped) {
          case kTransparentPixel:
            return fail(UntileStatus::kTransparent);
          case kPartAlphaPixel:
            return fail(UntileStatus::kPartAlpha);
          case kMissingColor:
            return fail(UntileStatus::kNotInPalette);
          case kIndexPastRow:
            fault.index = PngSample(image, x, y);
            return fail(UntileStatus::kIndexTooLarge);
          default: {  // ambiguous: name the first two entries of that colour
            std::vector<int> entries;
            for (std::size_t i = 0; i < request.colors.size(); ++i) {
              if (SnesValue(request.colors[i]) == fault.snes) {
                entries.push_back(static_cast<int>(i));
              }
            }
            // An ambiguous value has at least two row entries, so both are found.
            fault.index = entries.size() > 0 ? entries[0] : 0;
            fault.other = entries.size() > 1 ? entries[1] : 0;
            return fail(UntileStatus::kAmbiguous);
          }
        }
      }
      const std::size_t cellX = x / static_cast<std::size_t>(scale);
      // At scale 3, pixel (4, 7) lies in cell (1, 2), which pixel (3, 6) set.
      if (squareTop && x % scale == 0) {
        cellRow[cellX] = static_cast<std::uint8_t>(mapped);
      } else if (cellRow[cellX] != mapped) {
        fault.x = x;
        fault.y = y;
        fault.cellX = static_cast<std::int64_t>(cellX) * scale;
        fault.cellY = static_cast<std::int64_t>(cellY) * scale;
        // Tiles are counted row-major: at 16 columns, cell (9, 17) is in tile 2 * 16 + 1 = 33.
        fault.tile = static_cast<std::int64_t>(cellY / kTileSide) * request.columns +
                     static_cast<std::int64_t>(cellX / kTileSide);
        fault.color = PngColor(image, x, y);
        return fail(UntileStatus::kMixedSquare);
      }
    }
  }

  // The places after the last tile: tiles draws them as index 0, so anything else is a drawing
  // that would be lost.
  for (std::size_t cy = 0; cy < cellsHigh; ++cy) {
    const std::int64_t tileRow = static_cast<std::int64_t>(cy / kTileSide) * request.columns;
    // A tile row whose last tile is still needed holds no padding and is skipped.
    if (tileRow + request.columns <= tilesNeeded) {
      continue;
    }
    for (std::size_t cx = 0; cx < cellsWide; ++cx) {
      const std::int64_t tile = tileRow + static_cast<std::int64_t>(cx / kTileSide);
      const std::uint8_t index = cells[cy * cellsWide + cx];
      // With 4 tiles needed at 16 columns, the places of row 0's tiles 4 to 15 must be index 0, as
      // must all places in any later tile row.
      if (tile >= tilesNeeded && index != 0) {
        // The fault is reported at the square's top-left pixel in image coordinates.
        fault.x = static_cast<std::int64_t>(cx) * scale;
        fault.y = static_cast<std::int64_t>(cy) * scale;
        fault.tile = tile;
        fault.index = index;
        return fail(UntileStatus::kPaddingNotZero);
      }
    }
  }

  // Whole tiles are encoded first. 100 bytes at 4 bpp encode to 128, and bytes 100 to 127 must be
  // zero: the tile decoder pads a partial tile with zeros, so a non-zero byte there would be lost
  // by the cut.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(tilesNeeded * tileBytes));
  for (std::int64_t tile = 0; tile < tilesNeeded; ++tile) {
    const auto column = static_cast<std::size_t>(tile % request.columns);
    const auto row = static_cast<std::size_t>(tile / request.columns);
    EncodeTile(cells.data() + row * kTileSide * cellsWide + column * kTileSide, cellsWide, bpp,
               bytes.data() + tile * tileBytes);
  }
  const auto area = static_cast<std::size_t>(request.areaBytes);
  if (std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(area), bytes.end(),
                  [](std::uint8_t b) { return b != 0; })) {
    fault.tile = tilesNeeded - 1;
    return fail(UntileStatus::kCutDropsData);
  }
  bytes.resize(area);
  out = std::move(bytes);
  // fault still holds kOk here.
  return fault;
}

}  // namespace tolvarin

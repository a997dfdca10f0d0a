/*
 * Decodes SNES planar tile data into an image of one-byte indices. TryDecodeTileSheet checks the
 * layout and sizes the sheet with SheetSizeOf. It then places each tile left to right and top to
 * bottom with DecodeTile, padding a trailing partial tile with zeros.
 */
#include "gfx/tiles.h"

#include <algorithm>
#include <array>

namespace tolvarin {

bool IsTileDepth(int bpp) {
  return bpp == 1 || bpp == 2 || bpp == 4 || bpp == 8;
}

void DecodeTile(const std::uint8_t* tile, int bpp, std::uint8_t* out, std::size_t stride) {
  for (int row = 0; row < kTileSide; ++row) {
    // The row's byte of each plane, plane 0 first.
    std::array<std::uint8_t, 8> planes{};
    // At 1 bpp a row is one byte. Otherwise each plane pair has its own 16-byte block: at 4 bpp,
    // row 3 reads bytes 6 and 7 for planes 0 and 1, and bytes 22 and 23 for planes 2 and 3.
    if (bpp == 1) {
      planes[0] = tile[row];
    } else {
      for (int pair = 0; pair < bpp / 2; ++pair) {
        planes[2 * pair] = tile[16 * pair + 2 * row];
        planes[2 * pair + 1] = tile[16 * pair + 2 * row + 1];
      }
    }
    std::uint8_t* pixel = out + static_cast<std::size_t>(row) * stride;
    for (int x = 0; x < kTileSide; ++x) {
      const int bit = 7 - x;
      unsigned index = 0;
      // Only bpp planes are read, so each index is below 1 << bpp.
      for (int plane = 0; plane < bpp; ++plane) {
        index |= ((planes[plane] >> bit) & 1u) << plane;
      }
      pixel[x] = static_cast<std::uint8_t>(index);
    }
  }
}

SheetSize SheetSizeOf(std::int64_t byteCount, int bpp, int columns) {
  SheetSize size;
  const std::int64_t tileBytes = TileBytes(bpp);
  // Ceiling divisions: 100 bytes at 4 bpp (32 bytes a tile) are 3 whole tiles plus 4 bytes, so 4
  // tiles. At 16 columns that is one row, a 128 x 8 sheet. bpp must be valid and columns at least
  // 1, since both end up as divisors.
  size.tiles = byteCount / tileBytes + (byteCount % tileBytes != 0 ? 1 : 0);
  const std::int64_t rows = size.tiles / columns + (size.tiles % columns != 0 ? 1 : 0);
  size.width = std::int64_t{columns} * kTileSide;
  size.height = rows * kTileSide;
  return size;
}

TileStatus TryDecodeTileSheet(std::span<const std::uint8_t> data, const TileLayout& layout,
                              IndexedImage& out) {
  // Reset first, so that every failure return leaves out empty.
  out = IndexedImage{};
  if (!IsTileDepth(layout.bpp)) {
    return TileStatus::kBadDepth;
  }
  if (layout.columns < 1 || layout.columns > kMaxTileColumns) {
    return TileStatus::kBadColumns;
  }
  const auto dataSize = static_cast<std::int64_t>(data.size());
  // A skip equal to the data's size passes here and then fails as kNoTiles.
  if (layout.skip < 0 || layout.skip > dataSize) {
    return TileStatus::kSkipPastEnd;
  }
  const std::span<const std::uint8_t> tiles = data.subspan(static_cast<std::size_t>(layout.skip));
  if (tiles.empty()) {
    return TileStatus::kNoTiles;
  }
  const SheetSize size =
      SheetSizeOf(static_cast<std::int64_t>(tiles.size()), layout.bpp, layout.columns);
  // The width is at most 8 * kMaxTileColumns, so the height alone decides: no product below
  // can overflow once height <= kMaxSheetPixels / width.
  if (size.height > kMaxSheetPixels / size.width) {
    return TileStatus::kTooLarge;
  }

  IndexedImage sheet;
  // The checks above bound the width to 8192 and the pixel count to kMaxSheetPixels, so these int
  // casts hold.
  sheet.width = static_cast<int>(size.width);
  sheet.height = static_cast<int>(size.height);
  sheet.pixels.assign(static_cast<std::size_t>(size.width * size.height), 0);
  const auto tileBytes = static_cast<std::size_t>(TileBytes(layout.bpp));
  const auto stride = static_cast<std::size_t>(sheet.width);
  for (std::int64_t tile = 0; tile < size.tiles; ++tile) {
    const auto column = static_cast<std::size_t>(tile % layout.columns);
    const auto row = static_cast<std::size_t>(tile / layout.columns);
    // The tile's top-left pixel. At 16 columns, tile 17 is row 1, column 1: 8 pixel rows down and
    // 8 pixels right.
    std::uint8_t* origin = sheet.pixels.data() + row * kTileSide * stride + column * kTileSide;
    const std::size_t start = static_cast<std::size_t>(tile) * tileBytes;
    // Only the last tile can be partial, since the tile count is a ceiling. With 100 bytes at 4
    // bpp, tile 3 starts at byte 96 and has 4 bytes.
    if (start + tileBytes <= tiles.size()) {
      DecodeTile(tiles.data() + start, layout.bpp, origin, stride);
    } else {
      // The trailing part of a tile: what is there, then zeros.
      std::array<std::uint8_t, 64> padded{};
      // 64 bytes hold one 8 bpp tile, the largest depth. Bytes past the data's end stay zero.
      std::copy(tiles.begin() + static_cast<std::ptrdiff_t>(start), tiles.end(), padded.begin());
      DecodeTile(padded.data(), layout.bpp, origin, stride);
    }
  }
  out = std::move(sheet);
  return TileStatus::kOk;
}

}  // namespace tolvarin

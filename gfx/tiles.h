// SNES planar tiles as pixel indices.
//
// A tile is 8x8 pixels, rows top to bottom; in each plane's byte, pixel x of the row is bit 7 - x,
// and a pixel's index has plane p's bit as its bit p.
//   1 bpp  8 bytes a tile: byte r is row r.
//   2 bpp  16 bytes: row r is byte 2r (plane 0) and byte 2r + 1 (plane 1).
//   4 bpp  32 bytes: planes 0 and 1 as 2 bpp in bytes 0-15, planes 2 and 3 in bytes 16 + 2r and
//          17 + 2r.
//   8 bpp  64 bytes: plane pairs (0,1) (2,3) (4,5) (6,7) in four 16-byte blocks, each laid out as
//          2 bpp.
// Example (2 bpp): row bytes 1D 55 give the pixels 0 2 0 3 1 3 0 3.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvarin {

inline constexpr int kTileSide = 8;

// The most tile columns a sheet may have, and the most pixels (before any zoom) it may hold:
// 256 Mi one-byte indices, the whole of a 32 MiB file at 1 bpp.
inline constexpr int kMaxTileColumns = 1024;
inline constexpr std::int64_t kMaxSheetPixels = std::int64_t{1} << 28;

// True for the depths the console draws: 1, 2, 4 and 8 bits per pixel.
bool IsTileDepth(int bpp);

// Bytes a tile takes at a valid depth: 8 * bpp.
inline constexpr int TileBytes(int bpp) {
  return 8 * bpp;
}

// Decodes one whole tile (TileBytes(bpp) bytes at `tile`) at a valid depth into 8 rows of 8
// indices: row r starts at out[r * stride]. Each index is below 1 << bpp.
void DecodeTile(const std::uint8_t* tile, int bpp, std::uint8_t* out, std::size_t stride);

// An image of one-byte pixel indices, row after row, `width` pixels a row.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height indices
};

// How a run of bytes is laid out as a sheet of tiles.
struct TileLayout {
  int bpp = 4;
  int columns = 16;       // tiles a row, 1 to kMaxTileColumns
  std::int64_t skip = 0;  // bytes before the first tile
};

enum class TileStatus {
  kOk,
  kBadDepth,     // bpp is not 1, 2, 4 or 8
  kBadColumns,   // columns is not 1 to kMaxTileColumns
  kSkipPastEnd,  // skip is negative or past the data's end
  kNoTiles,      // nothing is left after skip
  kTooLarge,     // the sheet would hold more than kMaxSheetPixels
};

// The tile count and the sheet's size in pixels for `byteCount` bytes of tile data (after the
// skip): every started tile counts (a trailing part of a tile is padded with 0), `columns` tiles
// a row, the last row filled up with empty (index 0) places. The width is always columns * 8.
struct SheetSize {
  std::int64_t tiles = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};
SheetSize SheetSizeOf(std::int64_t byteCount, int bpp, int columns);

// Lays data[skip ..] out as tiles, left to right and then top to bottom, into `out`. Checks the
// layout in the order of TileStatus and leaves `out` empty on any failure; reads nothing outside
// `data`.
TileStatus TryDecodeTileSheet(std::span<const std::uint8_t> data, const TileLayout& layout,
                              IndexedImage& out);

}  // namespace tolvarin

// PNG encoding of an image of palette indices, through libpng. Bytes in memory in, bytes out: the
// caller writes them to a file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/palette.h"
#include "gfx/png_read.h"
#include "gfx/tiles.h"

namespace tolvarin {

// The widest and tallest PNG written, in pixels: the limit libpng (and most readers built on it)
// refuses to read beyond.
inline constexpr std::int64_t kMaxPngSide = 1000000;

// The largest zoom: every pixel becomes a square of at most this many pixels a side.
inline constexpr int kMaxPngScale = 8;

enum class PngStatus {
  kOk,
  kBadPalette,     // the palette does not hold 2, 4, 16 or 256 colours
  kIndexTooLarge,  // a pixel's index is not below the palette's size
  kBadScale,       // scale is not 1 to kMaxPngScale
  kEmpty,          // the image has no pixels
  kTooLarge,       // the scaled width or height would pass kMaxPngSide
  kLibraryFailed,  // libpng gave up (out of memory)
};

// Encodes `image` as an indexed-colour PNG: bit depth 1, 2, 4 or 8 as the palette's size asks
// (2, 4, 16 or 256 colours), a PLTE chunk with the palette, and with `transparentZero` a tRNS
// chunk making index 0 fully transparent. Every pixel becomes a `scale` x `scale` square. The
// indices read back from the file are exactly the image's. Each of `texts` (keyword 1-79
// printable Latin-1 bytes, ASCII text) becomes a tEXt chunk before the image data. On failure
// `out` is left empty.
PngStatus TryEncodeIndexedPng(const IndexedImage& image, std::span<const Rgb> palette,
                              bool transparentZero, int scale, std::vector<std::uint8_t>& out,
                              std::span<const PngText> texts = {});

}  // namespace tolvarin

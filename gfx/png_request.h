// What both PNG writers (libpng's and the zlib-only one) check before they write a byte, so that
// they refuse the same requests with the same status.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/palette.h"
#include "gfx/png.h"
#include "gfx/tiles.h"

namespace tolvarin::png_internal {

// The PNG bit depth for a palette of that many colours; 0 for a size PNG cannot index exactly.
inline int BitDepthFor(std::size_t paletteSize) {
  switch (paletteSize) {
    case 2:
      return 1;
    case 4:
      return 2;
    case 16:
      return 4;
    case 256:
      return 8;
    default:
      return 0;
  }
}

// kOk when the image can be written with this palette and scale; otherwise why not.
inline PngStatus CheckPngRequest(const IndexedImage& image, std::span<const Rgb> palette,
                                 int scale) {
  if (BitDepthFor(palette.size()) == 0) {
    return PngStatus::kBadPalette;
  }
  if (std::any_of(image.pixels.begin(), image.pixels.end(),
                  [&](std::uint8_t index) { return index >= palette.size(); })) {
    return PngStatus::kIndexTooLarge;
  }
  if (scale < 1 || scale > kMaxPngScale) {
    return PngStatus::kBadScale;
  }
  if (image.width <= 0 || image.height <= 0) {
    return PngStatus::kEmpty;
  }
  if (std::int64_t{image.width} * scale > kMaxPngSide ||
      std::int64_t{image.height} * scale > kMaxPngSide) {
    return PngStatus::kTooLarge;
  }
  return PngStatus::kOk;
}

}  // namespace tolvarin::png_internal

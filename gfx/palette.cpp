#include "gfx/palette.h"

#include "gfx/tiles.h"

namespace tolvarin {
namespace {

std::uint8_t Widen(unsigned channel) {
  return static_cast<std::uint8_t>((channel << 3) | (channel >> 2));
}

}  // namespace

Rgb SnesColor(std::uint16_t bgr555) {
  return Rgb{Widen(bgr555 & 0x1Fu), Widen((bgr555 >> 5) & 0x1Fu), Widen((bgr555 >> 10) & 0x1Fu)};
}

std::vector<Rgb> GreyRamp(int bpp) {
  const int count = PaletteRowColors(bpp);
  std::vector<Rgb> ramp(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto grey = static_cast<std::uint8_t>(i * 255 / (count - 1));
    ramp[static_cast<std::size_t>(i)] = Rgb{grey, grey, grey};
  }
  return ramp;
}

PaletteStatus TryPaletteRow(std::span<const std::uint8_t> file, int bpp, int row,
                            std::vector<Rgb>& out) {
  out.clear();
  if (!IsTileDepth(bpp)) {
    return PaletteStatus::kBadDepth;
  }
  const std::int64_t count = PaletteRowColors(bpp);
  const std::int64_t first = std::int64_t{row} * count;
  if (row < 0 || first + count > PaletteFileColors(file.size())) {
    return PaletteStatus::kRowPastEnd;
  }
  out.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = first; i < first + count; ++i) {
    const auto at = static_cast<std::size_t>(2 * i);
    out.push_back(SnesColor(static_cast<std::uint16_t>(file[at] | (file[at + 1] << 8))));
  }
  return PaletteStatus::kOk;
}

}  // namespace tolvarin

// Colours for tile indices: a grey ramp, or SNES colours read from a palette file.
//
// A SNES colour is two bytes, little-endian, 0BBBBBGG GGGRRRRR (BGR555). Each five-bit channel c
// is widened to eight bits as (c << 3) | (c >> 2), so 0 stays 0 and 31 becomes 255. The top bit is
// not part of the colour and is ignored.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tolvarin {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The colour of one BGR555 value.
Rgb SnesColor(std::uint16_t bgr555);

// Colours a row of a palette holds at a tile depth: 1 << bpp (2, 4, 16 or 256).
inline constexpr int PaletteRowColors(int bpp) {
  return 1 << bpp;
}

// The default palette at a valid depth: 1 << bpp greys, index 0 black and the highest white,
// evenly spaced (i * 255 / (n - 1), exact for every depth).
std::vector<Rgb> GreyRamp(int bpp);

enum class PaletteStatus {
  kOk,
  kBadDepth,    // bpp is not 1, 2, 4 or 8
  kRowPastEnd,  // the row is negative or the file does not hold all of its colours
};

// Row `row` of a palette file at depth bpp: colours row * n .. row * n + n - 1 of the file, where
// n = PaletteRowColors(bpp). A trailing odd byte is not a colour. On failure `out` is left empty.
PaletteStatus TryPaletteRow(std::span<const std::uint8_t> file, int bpp, int row,
                            std::vector<Rgb>& out);

// The number of whole colours a palette file holds.
inline constexpr std::int64_t PaletteFileColors(std::size_t fileBytes) {
  return static_cast<std::int64_t>(fileBytes / 2);
}

}  // namespace tolvarin

// Colours for tile indices: a grey ramp, or SNES colours read from a palette file: a dump of
// SNES colours, a GIMP palette (.gpl) or a JASC palette, told apart by their content.
//
// A SNES colour is two bytes, little-endian, 0BBBBBGG GGGRRRRR (BGR555). Each five-bit channel c
// is widened to eight bits as (c << 3) | (c >> 2), so 0 stays 0 and 31 becomes 255. The top bit is
// not part of the colour and is ignored.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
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

// The SNES colour nearest below an eight-bit colour: each channel's low three bits dropped
// (c >> 3), which gives back exactly the value SnesColor widened, for all 32 levels.
std::uint16_t SnesValue(const Rgb& color);

enum class PaletteStatus {
  kOk,
  kBadDepth,    // bpp is not 1, 2, 4 or 8
  kRowPastEnd,  // the row is negative or the file does not hold all of its colours
  kBadLine,     // a text palette's line is not what its format has there (figure: the line)
};

enum class PaletteFormat {
  kSnes,  // two bytes a colour, BGR555, low byte first
  kGimp,  // text starting "GIMP Palette": "R G B [name]" lines, 0-255 each
  kJasc,  // text starting "JASC-PAL", "0100", the count, then that many "R G B" lines
};

// A palette file's colours, as SNES values: a text palette's eight-bit colours are reduced with
// SnesValue, as the console could show them.
struct PaletteColors {
  PaletteFormat format = PaletteFormat::kSnes;
  std::vector<std::uint16_t> colors;
};

// Reads a palette file of any of the formats, recognised by its first line (a UTF-8 byte order
// mark before it is allowed): "GIMP Palette", "JASC-PAL", or else a SNES dump, where a trailing
// odd byte is not a colour. A malformed text palette gives kBadLine with its line number from 1 in
// `badLine` and leaves `out` empty.
PaletteStatus TryReadPalette(std::span<const std::uint8_t> file, PaletteColors& out,
                             std::int64_t& badLine);

// Row `row` at depth bpp: colours row * n .. row * n + n - 1, where n = PaletteRowColors(bpp).
// On failure `out` is left empty.
PaletteStatus TryPaletteRow(const PaletteColors& palette, int bpp, int row, std::vector<Rgb>& out);

// TryReadPalette and TryPaletteRow in one, for a file's bytes.
PaletteStatus TryPaletteRow(std::span<const std::uint8_t> file, int bpp, int row,
                            std::vector<Rgb>& out);

// The number of whole colours a SNES dump of that size holds.
inline constexpr std::int64_t PaletteFileColors(std::size_t fileBytes) {
  return static_cast<std::int64_t>(fileBytes / 2);
}

// `colors` as a GIMP palette named `name`, one colour a line with its index as its name, so that
// an image editor offers exactly those colours in that order.
std::string GimpPaletteText(std::span<const Rgb> colors, std::string_view name);

}  // namespace tolvarin

// How a tile sheet was drawn, written into its PNG as a text chunk, so that the way back needs no
// options the drawing already had.
//
// The chunk is a tEXt chunk with the keyword kSheetSettingsKeyword and ASCII lines "key=value":
//   bpp=4  columns=16  skip=0  scale=2  transparent=0  length=2048
//   palette-row=3  palette=0000 7FFF 001F …   (the row's SNES colours in hex; both absent for the
//                                              grey ramp)
// Unknown keys are skipped, so that a later version may add some; a known key with a value that
// does not parse makes the whole chunk unreadable.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/png_read.h"

namespace tolvarin {

inline constexpr std::string_view kSheetSettingsKeyword = "tolvarin-tiles";

struct SheetSettings {
  int bpp = 4;
  int columns = 16;
  std::int64_t skip = 0;
  int scale = 1;
  bool transparent = false;
  std::int64_t length = 0;  // the drawn file's length in bytes
  bool hasPalette = false;  // false: the grey ramp
  int paletteRow = 0;
  std::vector<std::uint16_t> palette;  // the row's colours, as SNES values
  friend bool operator==(const SheetSettings&, const SheetSettings&) = default;
};

// The chunk's text for `settings`.
std::string SheetSettingsText(const SheetSettings& settings);

// The settings a chunk's text holds; nothing when a key the reader needs is missing or malformed.
std::optional<SheetSettings> ParseSheetSettings(std::string_view text);

enum class SettingsStatus {
  kOk,
  kMissing,    // the PNG has no settings chunk
  kMalformed,  // it has one, and it does not parse
};

// The settings `image` remembers: its first text chunk with kSheetSettingsKeyword.
SettingsStatus FindSheetSettings(const PngImage& image, SheetSettings& out);

}  // namespace tolvarin

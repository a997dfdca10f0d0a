/*
 * Converts sheet settings to the chunk's key=value text and back, and finds that text among a
 * PNG's text chunks. SheetSettingsText writes the six base keys, and adds palette-row and palette
 * only when there is a palette. ParseSheetSettings accepts keys in any order, checks each value as
 * it reads it, then checks the whole set. FindSheetSettings passes the first chunk with the
 * keyword to the parser.
 */
#include "gfx/sheet_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "gfx/palette.h"
#include "gfx/png.h"
#include "gfx/tiles.h"

namespace tolvarin {
namespace {

template <typename Number>
bool ParseNumber(std::string_view text, Number& out, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  // Succeeds only when the whole text is one number that fits Number. An empty text, trailing
  // characters such as "12x", an out-of-range value or a "0x" prefix all fail.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Reads space-separated four-digit hex colours, each at most 0x7FFF, into out. Any other token
// fails, including the empty one that a doubled space makes, and so does a text with no colour.
bool ParseColors(std::string_view text, std::vector<std::uint16_t>& out) {
  out.clear();
  std::size_t at = 0;
  while (at < text.size()) {
    // find gives npos for the last token, so min clips that token's end to the text's end.
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::uint16_t color = 0;
    if (end - at != 4 || !ParseNumber(text.substr(at, 4), color, 16) || color > 0x7FFF) {
      return false;
    }
    out.push_back(color);
    at = end + 1;
  }
  return !out.empty();
}

}  // namespace

std::string SheetSettingsText(const SheetSettings& settings) {
  std::string text = "bpp=" + std::to_string(settings.bpp) + "\n";
  text += "columns=" + std::to_string(settings.columns) + "\n";
  text += "skip=" + std::to_string(settings.skip) + "\n";
  text += "scale=" + std::to_string(settings.scale) + "\n";
  text += std::string("transparent=") + (settings.transparent ? "1" : "0") + "\n";
  text += "length=" + std::to_string(settings.length) + "\n";
  if (settings.hasPalette) {
    text += "palette-row=" + std::to_string(settings.paletteRow) + "\n";
    text += "palette=";
    for (std::size_t i = 0; i < settings.palette.size(); ++i) {
      char hex[8];
      // %04X keeps each valid value at four digits, as ParseColors demands. Only the first colour
      // has no leading space, which matches the parser's single-space separators.
      std::snprintf(hex, sizeof hex, i == 0 ? "%04X" : " %04X",
                    static_cast<unsigned>(settings.palette[i]));
      text += hex;
    }
    text += "\n";
  }
  return text;
}

std::optional<SheetSettings> ParseSheetSettings(std::string_view text) {
  SheetSettings settings;
  bool seen[6] = {};  // bpp, columns, skip, scale, transparent, length
  bool seenRow = false;
  bool seenPalette = false;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(at, end - at);
    // After the last line, at may pass text.size(), which ends the loop.
    at = end + 1;
    // Lines ending in CRLF read the same as lines ending in LF.
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      // A line without '=' is skipped, like an unknown key.
      continue;
    }
    const std::string_view key = line.substr(0, equals);
    const std::string_view value = line.substr(equals + 1);
    bool ok = true;
    // A repeated key overwrites the earlier value, so the last one counts.
    if (key == "bpp") {
      ok = ParseNumber(value, settings.bpp) && IsTileDepth(settings.bpp);
      seen[0] = true;
    } else if (key == "columns") {
      ok = ParseNumber(value, settings.columns) && settings.columns >= 1 &&
           settings.columns <= kMaxTileColumns;
      seen[1] = true;
    } else if (key == "skip") {
      ok = ParseNumber(value, settings.skip) && settings.skip >= 0;
      seen[2] = true;
    } else if (key == "scale") {
      ok = ParseNumber(value, settings.scale) && settings.scale >= 1 &&
           settings.scale <= kMaxPngScale;
      seen[3] = true;
    } else if (key == "transparent") {
      // Only the exact texts "0" and "1" are accepted.
      ok = value == "0" || value == "1";
      settings.transparent = value == "1";
      seen[4] = true;
    } else if (key == "length") {
      ok = ParseNumber(value, settings.length) && settings.length >= 0;
      seen[5] = true;
    } else if (key == "palette-row") {
      ok = ParseNumber(value, settings.paletteRow) && settings.paletteRow >= 0;
      seenRow = true;
    } else if (key == "palette") {
      ok = ParseColors(value, settings.palette);
      seenPalette = true;
    }
    if (!ok) {
      return std::nullopt;
    }
  }
  // All six base keys must appear, whatever their order.
  for (bool s : seen) {
    if (!s) {
      return std::nullopt;
    }
  }
  // palette-row and palette come as a pair: both or neither.
  if (seenRow != seenPalette) {
    return std::nullopt;
  }
  settings.hasPalette = seenPalette;
  if (settings.hasPalette &&
      settings.palette.size() != static_cast<std::size_t>(PaletteRowColors(settings.bpp))) {
    return std::nullopt;
  }
  return settings;
}

// Only the first chunk with the keyword is parsed, so a malformed first chunk gives kMalformed
// even if a later one would parse. out is written only on kOk.
SettingsStatus FindSheetSettings(const PngImage& image, SheetSettings& out) {
  for (const PngText& text : image.texts) {
    if (text.keyword == kSheetSettingsKeyword) {
      std::optional<SheetSettings> settings = ParseSheetSettings(text.text);
      if (!settings) {
        return SettingsStatus::kMalformed;
      }
      out = std::move(*settings);
      return SettingsStatus::kOk;
    }
  }
  return SettingsStatus::kMissing;
}

}  // namespace tolvarin

/*
 * Converts between SNES BGR555 colours and eight-bit RGB, reads palette files into SNES values,
 * picks one row of a palette, and writes colours as GIMP palette text. TryReadPalette splits text
 * into lines with TextLines, trims them, and parses colour lines with ReadColorLine. It reduces
 * each text colour with SnesValue, so every format ends up as SNES values. TryPaletteRow widens a
 * row of those values back to RGB with SnesColor. The span overload of TryPaletteRow runs both
 * steps in order.
 */
#include "gfx/palette.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "gfx/tiles.h"

namespace tolvarin {
namespace {

std::uint8_t Widen(unsigned channel) {
  // Copies the top three bits into the low bits: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 =
  // 132.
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
    // Count is at least 2 at a tile depth; at bpp 2 (count 4) this gives 0, 85, 170, 255.
    const auto grey = static_cast<std::uint8_t>(i * 255 / (count - 1));
    ramp[static_cast<std::size_t>(i)] = Rgb{grey, grey, grey};
  }
  return ramp;
}

std::uint16_t SnesValue(const Rgb& color) {
  // Example: r 255, g 0, b 8 gives 31 | 0 | (1 << 10) = 0x041F.
  return static_cast<std::uint16_t>((color.r >> 3) | ((color.g >> 3) << 5) |
                                    ((color.b >> 3) << 10));
}

namespace {

// The file's lines, without their CR LF, LF or CR ends.
std::vector<std::string_view> TextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // A CR LF pair counts as one break, a lone CR or LF as one each. A final break adds no empty
    // line, so "a\r\nb\n" gives "a" and "b".
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  // A line of only blanks and tabs trims to empty.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Reads "R G B" at the start of `line` (blanks or tabs between, anything after the third number
// and a blank); false unless all three are 0-255.
bool ReadColorLine(std::string_view line, Rgb& color) {
  std::uint8_t* channels[] = {&color.r, &color.g, &color.b};
  std::size_t at = 0;
  for (std::uint8_t* channel : channels) {
    at = line.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) {
      return false;
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), value);
    // from_chars on an unsigned value takes digits only, so "-1" or "+1" fails; too many digits is
    // an error, and 256 is over the range.
    if (error != std::errc() || value > 255) {
      return false;
    }
    at = static_cast<std::size_t>(end - line.data());
    // A number must end at a blank or at the line's end, so "12a" is refused. Text after the third
    // number's blank, such as a GIMP colour name, is never looked at.
    if (at < line.size() && line[at] != ' ' && line[at] != '\t') {
      return false;
    }
    *channel = static_cast<std::uint8_t>(value);
  }
  return true;
}

bool StartsWith(std::string_view text, std::string_view start) {
  return text.substr(0, start.size()) == start;
}

}  // namespace

PaletteStatus TryReadPalette(std::span<const std::uint8_t> file, PaletteColors& out,
                             std::int64_t& badLine) {
  out = PaletteColors{};
  badLine = 0;
  std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
  // The byte order mark is skipped only for the text formats; the dump branch reads `file`, so
  // those bytes stay colour data there.
  if (StartsWith(text, "\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  const std::vector<std::string_view> lines = TextLines(text);
  const std::string_view first = lines.empty() ? std::string_view() : Trimmed(lines[0]);
  PaletteColors palette;
  auto bad = [&](std::size_t index) {
    // The index counts lines from 0, so adding 1 reports lines from 1; bad(1) is the file's second
    // line.
    badLine = static_cast<std::int64_t>(index) + 1;
    return PaletteStatus::kBadLine;
  };
  if (first == "GIMP Palette") {
    palette.format = PaletteFormat::kGimp;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::string_view line = Trimmed(lines[i]);
      // Comments, blank lines and the header's "Name:", "Columns:" (and newer "Channels:") lines.
      if (line.empty() || line[0] == '#' || StartsWith(line, "Name:") ||
          StartsWith(line, "Columns:") || StartsWith(line, "Channels:")) {
        continue;
      }
      Rgb color;
      if (!ReadColorLine(line, color)) {
        return bad(i);
      }
      palette.colors.push_back(SnesValue(color));
    }
  } else if (first == "JASC-PAL") {
    palette.format = PaletteFormat::kJasc;
    if (lines.size() < 2 || Trimmed(lines[1]) != "0100") {
      return bad(1);
    }
    const std::string_view countText = lines.size() > 2 ? Trimmed(lines[2]) : std::string_view();
    unsigned count = 0;
    const auto [end, error] =
        std::from_chars(countText.data(), countText.data() + countText.size(), count);
    if (countText.empty() || error != std::errc() || end != countText.data() + countText.size() ||
        count > 65536) {
      return bad(2);
    }
    for (std::size_t i = 3; i < 3 + count; ++i) {
      Rgb color;
      if (i >= lines.size() || !ReadColorLine(Trimmed(lines[i]), color)) {
        return bad(i);
      }
      palette.colors.push_back(SnesValue(color));
    }
    // Lines after the counted colours hold nothing a JASC palette defines; only blanks may follow.
    for (std::size_t i = 3 + count; i < lines.size(); ++i) {
      if (!Trimmed(lines[i]).empty()) {
        return bad(i);
      }
    }
  } else {
    palette.colors.reserve(file.size() / 2);
    // at + 1 < size drops a trailing odd byte: five bytes give two colours, low byte first.
    for (std::size_t at = 0; at + 1 < file.size(); at += 2) {
      palette.colors.push_back(static_cast<std::uint16_t>(file[at] | (file[at + 1] << 8)));
    }
  }
  // Only a full read replaces `out`; every failure returns first, leaving it as cleared at the
  // start.
  out = std::move(palette);
  return PaletteStatus::kOk;
}

PaletteStatus TryPaletteRow(const PaletteColors& palette, int bpp, int row, std::vector<Rgb>& out) {
  out.clear();
  if (!IsTileDepth(bpp)) {
    return PaletteStatus::kBadDepth;
  }
  const std::int64_t count = PaletteRowColors(bpp);
  // 64-bit, so row * count cannot overflow. Row 3 at bpp 4 starts at 48 and needs 64 colours.
  const std::int64_t first = std::int64_t{row} * count;
  if (row < 0 || first + count > static_cast<std::int64_t>(palette.colors.size())) {
    return PaletteStatus::kRowPastEnd;
  }
  out.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = first; i < first + count; ++i) {
    out.push_back(SnesColor(palette.colors[static_cast<std::size_t>(i)]));
  }
  return PaletteStatus::kOk;
}

PaletteStatus TryPaletteRow(std::span<const std::uint8_t> file, int bpp, int row,
                            std::vector<Rgb>& out) {
  out.clear();
  PaletteColors palette;
  std::int64_t badLine = 0;
  // The line number of a bad text palette is dropped here; only the status is passed on.
  if (const PaletteStatus status = TryReadPalette(file, palette, badLine);
      status != PaletteStatus::kOk) {
    return status;
  }
  return TryPaletteRow(palette, bpp, row, out);
}

std::string GimpPaletteText(std::span<const Rgb> colors, std::string_view name) {
  std::string text = "GIMP Palette\nName: ";
  text.append(name);
  text += "\nColumns: 16\n#\n";
  for (std::size_t i = 0; i < colors.size(); ++i) {
    char line[48];
    std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", colors[i].r, colors[i].g,
                  colors[i].b, i);
    text += line;
  }
  return text;
}

}  // namespace tolvarin

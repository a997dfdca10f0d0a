// --palette FILE[:ROW], shared by tiles and untile.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/values.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

struct PaletteChoice {
  std::string path;
  std::int32_t row = 0;
};

// FILE[:ROW]: the row after the last ':' when what follows it is a count (decimal or 0x-prefixed
// hex); otherwise the whole text is the file and the row is 0. So game.pal:3 is row 3 of
// game.pal, while C:\x.pal and a:b.pal name a file with no row.
inline std::optional<PaletteChoice> ParsePaletteChoice(std::string_view text) {
  PaletteChoice choice{std::string(text), 0};
  const std::size_t colon = text.rfind(':');
  if (colon != std::string_view::npos) {
    if (const std::optional<std::int32_t> row = ParseCount(text.substr(colon + 1))) {
      choice = {std::string(text.substr(0, colon)), *row};
    }
  }
  if (choice.path.empty()) {
    return std::nullopt;
  }
  return choice;
}

inline CLI::Validator PaletteValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (ParsePaletteChoice(text)) {
          return {};
        }
        std::string hint = "'";
        hint.append(text).append("' names no palette file; give FILE or FILE:ROW");
        return hint;
      },
      "", "palette");
}

}  // namespace tolvarin::cli

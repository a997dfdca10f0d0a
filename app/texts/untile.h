// The words of the way back from a tile sheet (`tolvarin untile`, the viewer's Загрузить PNG…,
// repack's PNGs) and of the palette formats: every sentence with its figures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/png_read.h"
#include "gfx/untile.h"

namespace tolvarin::texts {

// Why the PNG file `path` cannot be read.
std::string PngReadFailure(const PngReadFault& fault, std::string_view path);

// Why the image of `path` cannot be taken back into tiles with `request`.
std::string UntileFailure(const UntileFault& fault, const UntileRequest& request,
                          std::string_view path);

// A text palette `path` whose line `line` is not what its format has there.
std::string PaletteLineFailure(std::string_view path, std::int64_t line);

// The PNG remembers no settings (`malformed`: it has them, unreadable) and the depth was not
// given; `defaulted` are the options that would be taken as tiles' defaults.
std::string SettingsMissing(std::string_view path, bool malformed,
                            const std::vector<std::string>& defaulted);

// Repack found NAME.png, which remembers no settings (or unreadable ones).
std::string RepackPngWithoutSettings(std::string_view path, bool malformed);

// A PNG without settings read with tiles' defaults for the options not given.
std::string SettingsDefaulted(std::string_view path, const std::vector<std::string>& defaulted);

// An option given that disagrees with what the PNG remembers; the option is used.
std::string OptionDisagrees(std::string_view option, std::string_view given,
                            std::string_view remembered);

// The PNG was drawn from `drawnBytes` bytes, the pack now has `packBytes`.
std::string LengthDisagrees(std::int64_t drawnBytes, std::int64_t packBytes);

// A skip past the pack's end, or a --tiles count below 1.
std::string UntileSkipPastEnd(std::int64_t skip, std::int64_t packBytes);
std::string UntileBadTileCount(std::int64_t tiles);

// "Записано 2 048 байт в «path»: изменены 3 тайла из 64."
std::string UntileDone(std::string_view path, std::int64_t bytes, std::int64_t changed,
                       std::int64_t tiles);

// The viewer's question before it writes: the PNG, the pack file and how many tiles change.
std::string UntileQuestion(std::string_view pngPath, std::string_view packPath,
                           std::int64_t changed, std::int64_t tiles);

// Repack found NAME.png for a line whose NAME.smc is missing.
std::string PngWithoutPackFile(std::string_view pngPath, std::string_view packPath);

// Repack's line for the packs that came from a PNG.
std::string RepackFromPng(const std::vector<std::string>& names);

// The viewer's new button and its dialog's title.
inline constexpr const char* kViewerLoadPng = "Загрузить PNG…";
inline constexpr const char* kViewerLoadPngDialogTitle = "Выберите PNG для загрузки в пакет...";

}  // namespace tolvarin::texts

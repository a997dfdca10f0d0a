/*
 * Takes a tile-sheet PNG back into the bytes of a pack. ImportTilesPng reads the PNG and the
 * settings it remembers, resolves each option from what was given, what is remembered or a
 * default, picks colours and transparency, checks the byte area, runs TryUntile, counts changed
 * tiles and splices the new area in after the pack's first skip bytes. Untile is the command-line
 * path that writes the result and returns its notes followed by a done line; PackFromPng is the
 * path that requires remembered settings; LoadUntileFile, SaveUntiledPack and PackFileOfLine serve
 * callers that read and write the files themselves. Disagreements between given options and the
 * PNG become notes, not errors, unless the untile itself fails.
 */
#include "app/untile.h"

#include "app/jobs.h"
#include "app/outputs.h"
#include "app/read_file.h"
#include "app/texts.h"
#include "app/texts/untile.h"
#include "app/tiles.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "gfx/png_read.h"
#include "gfx/untile.h"
#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

// Takes `given` when the option was given, else what the PNG remembers, else `fallback`; notes
// a given value that disagrees with the remembered one, and names a defaulted option.
template <typename Value>
Value Resolve(const std::optional<Value>& given, const SheetSettings* remembered,
              Value SheetSettings::*field, Value fallback, const char* option,
              std::vector<std::string>& notes, std::vector<std::string>& defaulted) {
  if (given) {
    // A note is made only when the PNG remembers a value and it differs; the given value still
    // wins.
    if (remembered != nullptr && remembered->*field != *given) {
      notes.push_back(texts::OptionDisagrees(option, std::to_string(*given),
                                             std::to_string(remembered->*field)));
    }
    return *given;
  }
  if (remembered != nullptr) {
    return remembered->*field;
  }
  // Reached only when the option was neither given nor remembered, and the entry reads like the
  // option as typed, for example "--columns 16".
  defaulted.push_back(std::string(option) + " " + std::to_string(fallback));
  return fallback;
}

// Puts colours in the form SheetSettings::palette stores, so a palette file's row can be compared
// with the one the PNG remembers.
std::vector<std::uint16_t> SnesValues(std::span<const Rgb> colors) {
  std::vector<std::uint16_t> values;
  values.reserve(colors.size());
  for (const Rgb& c : colors) {
    values.push_back(SnesValue(c));
  }
  return values;
}

}  // namespace

UntileResult ImportTilesPng(std::span<const std::uint8_t> png, const std::string& pngPath,
                            std::span<const std::uint8_t> pack, const UntileOptions& options) {
  PngImage image;
  if (const PngReadFault fault = TryReadPng(png, image); fault.status != PngReadStatus::kOk) {
    throw DataError(texts::PngReadFailure(fault, pngPath));
  }
  SheetSettings settings;
  const SettingsStatus settingsStatus = FindSheetSettings(image, settings);
  // A malformed settings chunk is used no more than an absent one; the difference survives only in
  // the wording of the failure messages.
  const SheetSettings* remembered = settingsStatus == SettingsStatus::kOk ? &settings : nullptr;
  // With requireSettings nothing is ever defaulted: a PNG without usable settings is refused
  // outright.
  if (remembered == nullptr && options.requireSettings) {
    throw DataError(
        texts::RepackPngWithoutSettings(pngPath, settingsStatus == SettingsStatus::kMalformed));
  }

  UntileResult result;
  std::vector<std::string> defaulted;
  std::vector<std::string> ignored;  // the depth is never defaulted: a wrong guess reads as noise
  // The fallback 0 is never returned: with no depth given or remembered the function throws a few
  // lines below. Its defaulted entry goes to a throwaway list so the messages never offer a depth
  // as a default.
  const int bpp =
      Resolve(options.bpp, remembered, &SheetSettings::bpp, 0, "--bpp", result.notes, ignored);
  const int columns = Resolve(options.columns, remembered, &SheetSettings::columns, 16, "--columns",
                              result.notes, defaulted);
  const std::int64_t skip = Resolve(options.skip, remembered, &SheetSettings::skip, std::int64_t{0},
                                    "--skip", result.notes, defaulted);
  const int scale = Resolve(options.scale, remembered, &SheetSettings::scale, 1, "--scale",
                            result.notes, defaulted);
  if (remembered == nullptr && !options.palettePath && !options.greyRamp) {
    defaulted.push_back("серая шкала вместо --palette");
  }
  if (remembered == nullptr && !options.transparent) {
    defaulted.push_back("непрозрачный индекс 0 (без --transparent)");
  }
  // Placed after the defaulted list is complete, so SettingsMissing can tell the user every option
  // that would be taken from tiles' defaults once a depth is given.
  if (!options.bpp && remembered == nullptr) {
    throw DataError(
        texts::SettingsMissing(pngPath, settingsStatus == SettingsStatus::kMalformed, defaulted));
  }
  if (remembered == nullptr && !defaulted.empty()) {
    result.notes.push_back(texts::SettingsDefaulted(pngPath, defaulted));
  }
  // Checked even for a remembered depth, since a settings chunk can carry any number.
  if (!IsTileDepth(bpp)) {
    throw DataError(texts::TileSheetFailure(TileStatus::kBadDepth, {.bpp = bpp}, 0));
  }

  // The colours: the palette file's row when one is given, else the row the PNG remembers, else
  // the grey ramp.
  std::vector<Rgb> colors;
  if (options.palettePath) {
    colors = PaletteRow(LoadPaletteFile(*options.palettePath), *options.palettePath, bpp,
                        options.paletteRow);
    // Compared only when the depth matches the remembered one, because the remembered row holds a
    // different number of colours at another depth; a PNG drawn in grey counts as a disagreement
    // with any palette file.
    if (remembered != nullptr && remembered->bpp == bpp &&
        (!remembered->hasPalette || remembered->palette != SnesValues(colors))) {
      result.notes.push_back(texts::OptionDisagrees(
          "--palette", "(" + *options.palettePath + ":" + std::to_string(options.paletteRow) + ")",
          remembered->hasPalette
              ? "строка " + std::to_string(remembered->paletteRow) + " другой палитры"
              : "серая шкала"));
    }
  } else if (options.greyRamp || remembered == nullptr || !remembered->hasPalette ||
             remembered->bpp != bpp) {
    colors = GreyRamp(bpp);
    if (options.greyRamp && remembered != nullptr && remembered->hasPalette &&
        remembered->bpp == bpp) {
      result.notes.push_back(
          texts::OptionDisagrees("--palette", "(серая шкала)",
                                 "строка " + std::to_string(remembered->paletteRow) + " палитры"));
    }
  } else {
    // Only reached when the PNG remembers a palette at this same depth.
    for (std::uint16_t value : remembered->palette) {
      colors.push_back(SnesColor(value));
    }
  }
  // Without settings and without --transparent, index 0 is opaque, as the defaulted note says.
  bool transparent = remembered != nullptr && remembered->transparent;
  if (options.transparent) {
    if (remembered != nullptr && remembered->transparent != *options.transparent) {
      const auto yesNo = [](bool value) { return std::string(value ? "да" : "нет"); };
      result.notes.push_back(texts::OptionDisagrees("--transparent", yesNo(*options.transparent),
                                                    yesNo(remembered->transparent)));
    }
    transparent = *options.transparent;
  }

  const auto packBytes = static_cast<std::int64_t>(pack.size());
  // A skip equal to the pack's length passes here, so an area can be appended after the pack's end
  // when --tiles is given; without it the area is empty and fails below.
  if (skip < 0 || skip > packBytes) {
    throw DataError(texts::UntileSkipPastEnd(skip, packBytes));
  }
  std::int64_t areaBytes = packBytes - skip;
  if (options.tiles) {
    // The upper bound keeps tiles × 64 within kMaxSheetPixels, which also keeps the product with
    // TileBytes(bpp) below from growing without limit.
    if (*options.tiles < 1 || *options.tiles > kMaxSheetPixels / 64) {
      throw DataError(texts::UntileBadTileCount(*options.tiles));
    }
    // With --tiles the area can be shorter or longer than what follows the skip; the remembered
    // length is then not compared.
    areaBytes = *options.tiles * TileBytes(bpp);
  } else if (remembered != nullptr && remembered->length != packBytes) {
    result.notes.push_back(texts::LengthDisagrees(remembered->length, packBytes));
  }
  // Happens without --tiles when the skip is exactly the pack's length.
  if (areaBytes < 1) {
    throw DataError(
        texts::TileSheetFailure(TileStatus::kNoTiles, {.bpp = bpp, .skip = skip}, packBytes));
  }

  const UntileRequest request{.bpp = bpp,
                              .columns = columns,
                              .scale = scale,
                              .colors = colors,
                              .transparent = transparent,
                              .areaBytes = areaBytes};
  std::vector<std::uint8_t> area;
  if (const UntileFault fault = TryUntile(image, request, area);
      fault.status != UntileStatus::kOk) {
    // An option that disagrees with the PNG is the likeliest cause: it goes with the failure.
    std::string message = texts::UntileFailure(fault, request, pngPath);
    // The notes are appended so an option that disagrees with the PNG is shown next to the failure
    // it likely caused.
    for (const std::string& note : result.notes) {
      message += " " + note;
    }
    throw DataError(message);
  }

  // What changed, tile by tile: a tile is changed when any of its bytes is, or when it is new or
  // gone.
  const std::span<const std::uint8_t> oldArea = pack.subspan(static_cast<std::size_t>(skip));
  const std::int64_t tileBytes = TileBytes(bpp);
  // Rounds up, so a partial last tile counts: with areaBytes 100 and tileBytes 32 this gives 4
  // tiles.
  const std::int64_t newTiles = (areaBytes + tileBytes - 1) / tileBytes;
  const std::int64_t oldTiles =
      (static_cast<std::int64_t>(oldArea.size()) + tileBytes - 1) / tileBytes;
  // Runs to the longer of the two areas; where one side has no bytes for a tile its slice is
  // empty, so a tile that is only new or only gone compares unequal and counts as changed.
  for (std::int64_t tile = 0; tile < std::max(newTiles, oldTiles); ++tile) {
    const std::int64_t start = tile * tileBytes;
    // Clamps both ends to the span's size, so a slice past the end is empty and a partial last
    // tile is shorter, never out of bounds.
    const auto slice = [&](std::span<const std::uint8_t> bytes) {
      const auto from = std::min<std::size_t>(static_cast<std::size_t>(start), bytes.size());
      const auto to =
          std::min<std::size_t>(static_cast<std::size_t>(start + tileBytes), bytes.size());
      return bytes.subspan(from, to - from);
    };
    const auto before = slice(oldArea);
    const auto after = slice(area);
    if (!std::equal(before.begin(), before.end(), after.begin(), after.end())) {
      ++result.changedTiles;
    }
  }
  result.tiles = newTiles;
  result.pack.reserve(static_cast<std::size_t>(skip) + area.size());
  // The new pack is the old pack's first skip bytes followed by the area; old bytes past the area
  // are not kept. For example, a 1000-byte pack with skip 200 and a 300-byte area gives 500 bytes.
  result.pack.assign(pack.begin(), pack.begin() + static_cast<std::ptrdiff_t>(skip));
  result.pack.insert(result.pack.end(), area.begin(), area.end());
  return result;
}

std::vector<std::string> Untile(const UntileJob& job) {
  // Without an output path the pack is replaced in place; it is not in the inputs, so that is
  // allowed, while the PNG and the palette are refused as outputs.
  const std::string output = job.outputPath.empty() ? job.packPath : job.outputPath;
  // The pack file itself is the output it replaces; the PNG and the palette never may be.
  const std::string outputs[] = {output};
  const std::string inputs[] = {job.pngPath, job.options.palettePath.value_or("")};
  RefuseOutputsOverInputs(outputs, inputs);
  const std::vector<std::uint8_t> png = ReadInputFile(job.pngPath, texts::FileVoice::kNamedFile);
  const std::vector<std::uint8_t> pack = ReadInputFile(job.packPath, texts::FileVoice::kNamedFile);
  UntileResult result = ImportTilesPng(png, job.pngPath, pack, job.options);
  // Written only after ImportTilesPng has returned, so any failure there leaves the pack file
  // untouched.
  WriteFileAtomic(output, result.pack);
  // Notes come first and the done line last.
  std::vector<std::string> report = std::move(result.notes);
  report.push_back(texts::UntileDone(FullPath(output),
                                     static_cast<std::int64_t>(result.pack.size()),
                                     result.changedTiles, result.tiles));
  return report;
}

// No options are given, so every setting comes from the PNG, and a PNG without usable settings
// throws.
std::vector<std::uint8_t> PackFromPng(std::span<const std::uint8_t> png, const std::string& pngPath,
                                      std::span<const std::uint8_t> pack) {
  UntileOptions options;
  options.requireSettings = true;
  return ImportTilesPng(png, pngPath, pack, options).pack;
}

std::vector<std::uint8_t> LoadUntileFile(const std::string& path) {
  return ReadInputFile(path, texts::FileVoice::kNamedFile);
}

void SaveUntiledPack(const std::string& packPath, const UntileResult& result,
                     const std::vector<std::string>& inputPaths) {
  const std::string outputs[] = {packPath};
  // The output is refused when it is any of inputPaths, before anything is written.
  RefuseOutputsOverInputs(outputs, inputPaths);
  WriteFileAtomic(packPath, result.pack);
}

// Builds NAME.smc in the image's packs folder from the name on the pointer line.
std::string PackFileOfLine(const RomImage& image, std::string_view line) {
  return PathIn(PacksFolderOf(image), TryParsePointerLine(line).line.name + ".smc");
}

}  // namespace tolvarin

/*
 * Turns a run of bytes into a tile sheet and writes it as an indexed PNG, coloured from one row of
 * a palette file or from the grey ramp. The gfx calls report failures as status codes; each
 * function here turns a status other than kOk into a DataError whose text comes from texts,
 * passing along the figures that text names. ExportTiles runs the whole path in order: refuse
 * outputs over inputs, read, draw, choose colours, build the settings, write the PNG, then the
 * optional GIMP palette. SettingsOf builds what the PNG's text chunk remembers, so the way back in
 * app/untile.cpp can read the sheet without options.
 */
#include "app/tiles.h"

#include "app/jobs.h"
#include "app/outputs.h"
#include "app/read_file.h"
#include "app/texts.h"
#include "app/texts/untile.h"
#include "base/error.h"
#include "base/files.h"
#include "gfx/png.h"

namespace tolvarin {

// The byte count goes into the message so the user sees how the layout's skip and size compare
// with what the data holds.
IndexedImage DrawTileSheet(std::span<const std::uint8_t> data, const TileLayout& layout) {
  IndexedImage sheet;
  const TileStatus status = TryDecodeTileSheet(data, layout, sheet);
  if (status != TileStatus::kOk) {
    throw DataError(
        texts::TileSheetFailure(status, layout, static_cast<std::int64_t>(data.size())));
  }
  return sheet;
}

std::vector<std::uint8_t> LoadPaletteFile(const std::string& path) {
  return ReadInputFile(path, texts::FileVoice::kNamedFile);
}

namespace {

// Shared by PaletteRow and PaletteColorCount, so a text palette that does not parse fails the same
// way in both; badLine is what TryReadPalette reports for the line at fault.
PaletteColors ReadPalette(std::span<const std::uint8_t> file, const std::string& path) {
  PaletteColors palette;
  std::int64_t badLine = 0;
  if (TryReadPalette(file, palette, badLine) != PaletteStatus::kOk) {
    throw DataError(texts::PaletteLineFailure(path, badLine));
  }
  return palette;
}

}  // namespace

// The whole file is parsed before any row is taken, so a syntax error is reported before a short
// row is, and a short row's message can give the total number of colours the file holds.
std::vector<Rgb> PaletteRow(std::span<const std::uint8_t> file, const std::string& path, int bpp,
                            int row) {
  const PaletteColors palette = ReadPalette(file, path);
  std::vector<Rgb> colors;
  const PaletteStatus status = TryPaletteRow(palette, bpp, row, colors);
  if (status != PaletteStatus::kOk) {
    throw DataError(texts::PaletteFailure(status, path, bpp, row,
                                          static_cast<std::int64_t>(palette.colors.size())));
  }
  return colors;
}

std::int64_t PaletteColorCount(std::span<const std::uint8_t> file, const std::string& path) {
  return static_cast<std::int64_t>(ReadPalette(file, path).colors.size());
}

// With colors null, hasPalette stays false, which the untile side reads as a sheet drawn in the
// grey ramp. Otherwise the first PaletteRowColors(bpp) entries of colors are read, so the caller
// must pass at least that many, and they are stored as SNES values rather than Rgb.
SheetSettings SettingsOf(const TileLayout& layout, std::int64_t dataBytes, const Rgb* colors,
                         int paletteRow, bool transparent, int scale) {
  SheetSettings settings;
  settings.bpp = layout.bpp;
  settings.columns = layout.columns;
  settings.skip = layout.skip;
  settings.scale = scale;
  settings.transparent = transparent;
  settings.length = dataBytes;
  if (colors != nullptr) {
    settings.hasPalette = true;
    settings.paletteRow = paletteRow;
    for (int i = 0; i < PaletteRowColors(layout.bpp); ++i) {
      settings.palette.push_back(SnesValue(colors[i]));
    }
  }
  return settings;
}

void SaveTilesPng(const std::string& path, const IndexedImage& sheet, std::span<const Rgb> colors,
                  bool transparent, int scale, const std::vector<std::string>& inputPaths,
                  const SheetSettings* settings) {
  // Every input is checked before anything is encoded, so a refused path costs no work and writes
  // nothing.
  for (const std::string& input : inputPaths) {
    RefuseOutputOverInput(path, input);
  }
  std::vector<PngText> texts;
  if (settings != nullptr) {
    texts.push_back({std::string(kSheetSettingsKeyword), SheetSettingsText(*settings)});
  }
  std::vector<std::uint8_t> png;
  const PngStatus status = TryEncodeIndexedPng(sheet, colors, transparent, scale, png, texts);
  if (status != PngStatus::kOk) {
    throw DataError(texts::PngFailure(status, sheet.width, sheet.height, scale));
  }
  // Reached only after encoding succeeded, so an encode failure leaves any existing file of that
  // name as it was.
  WriteFileAtomic(path, png);
}

void SaveGimpPalette(const std::string& path, std::span<const Rgb> colors,
                     const std::vector<std::string>& inputPaths) {
  for (const std::string& input : inputPaths) {
    RefuseOutputOverInput(path, input);
  }
  const std::string text = GimpPaletteText(colors, "tolvarin");
  WriteFileAtomic(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void ExportTiles(const TileExport& job) {
  const std::vector<std::string> inputs = {job.inputPath, job.palettePath};
  // The PNG and the GIMP palette: neither over an input, nor the two over each other.
  const std::string outputs[] = {job.outputPath, job.writePalettePath};
  // Runs before any file is read; it also stops the PNG and the GIMP palette from sharing a path,
  // which SaveGimpPalette alone could not catch.
  RefuseOutputsOverInputs(outputs, inputs);
  const std::vector<std::uint8_t> input =
      ReadInputFile(job.inputPath, texts::FileVoice::kNamedFile);
  const IndexedImage sheet = DrawTileSheet(input, job.layout);
  const std::vector<Rgb> colors = job.palettePath.empty()
                                      ? GreyRamp(job.layout.bpp)
                                      : PaletteRow(LoadPaletteFile(job.palettePath),
                                                   job.palettePath, job.layout.bpp, job.paletteRow);
  // The colours are passed only when they came from a palette file, so a grey-ramp sheet is
  // remembered as having no palette.
  const SheetSettings settings = SettingsOf(job.layout, static_cast<std::int64_t>(input.size()),
                                            job.palettePath.empty() ? nullptr : colors.data(),
                                            job.paletteRow, job.transparent, job.scale);
  SaveTilesPng(job.outputPath, sheet, colors, job.transparent, job.scale, inputs, &settings);
  if (!job.writePalettePath.empty()) {
    // No inputPaths are passed here because the overlap was already refused at the start of the
    // job.
    SaveGimpPalette(job.writePalettePath, colors);
  }
}

}  // namespace tolvarin

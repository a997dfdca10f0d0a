#include "app/tiles.h"

#include "app/jobs.h"
#include "app/read_file.h"
#include "app/texts.h"
#include "base/error.h"
#include "base/files.h"
#include "gfx/png.h"

namespace tolvarin {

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

std::vector<Rgb> PaletteRow(std::span<const std::uint8_t> file, const std::string& path, int bpp,
                            int row) {
  std::vector<Rgb> colors;
  const PaletteStatus status = TryPaletteRow(file, bpp, row, colors);
  if (status != PaletteStatus::kOk) {
    throw DataError(texts::PaletteFailure(status, path, bpp, row, PaletteFileColors(file.size())));
  }
  return colors;
}

void SaveTilesPng(const std::string& path, const IndexedImage& sheet, std::span<const Rgb> colors,
                  bool transparent, int scale, const std::vector<std::string>& inputPaths) {
  for (const std::string& input : inputPaths) {
    RefuseOutputOverInput(path, input);
  }
  std::vector<std::uint8_t> png;
  const PngStatus status = TryEncodeIndexedPng(sheet, colors, transparent, scale, png);
  if (status != PngStatus::kOk) {
    throw DataError(texts::PngFailure(status, sheet.width, sheet.height, scale));
  }
  WriteFileAtomic(path, png);
}

void ExportTiles(const TileExport& job) {
  const std::vector<std::string> inputs = {job.inputPath, job.palettePath};
  for (const std::string& input : inputs) {
    RefuseOutputOverInput(job.outputPath, input);
  }
  const std::vector<std::uint8_t> input =
      ReadInputFile(job.inputPath, texts::FileVoice::kNamedFile);
  const IndexedImage sheet = DrawTileSheet(input, job.layout);
  const std::vector<Rgb> colors = job.palettePath.empty()
                                      ? GreyRamp(job.layout.bpp)
                                      : PaletteRow(LoadPaletteFile(job.palettePath),
                                                   job.palettePath, job.layout.bpp, job.paletteRow);
  SaveTilesPng(job.outputPath, sheet, colors, job.transparent, job.scale, inputs);
}

}  // namespace tolvarin

// The untile job as the CLI and the window run it: tiles' PNG taken back byte for byte over random
// packs, for every depth, skip, partial last tile, scale and palette format; the same after an
// outside program rewrote the PNG (ImageMagick flattening it to RGB, Pillow reordering its
// palette); the settings the PNG remembers; and the refusals in the user's words.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>

#include "app/tiles.h"
#include "app/untile.h"
#include "base/error.h"
#include "base/paths.h"
#include "tests/support/files.h"
#include "tests/support/images.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system.h"
#include "tests/support/thrown.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::MessageOfThrown;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

Bytes TextBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

enum class PaletteKind { kGrey, kSnes, kGimp, kJasc };

// A palette file of `rows` rows at `bpp` of distinct SNES colours (so that matching by colour is
// never ambiguous), in the format asked, written by the test from each format's description; and
// the SNES values of row `row`.
std::vector<std::uint16_t> WritePalette(const std::string& path, PaletteKind kind, int bpp,
                                        int rows, int row, std::mt19937& random) {
  const int perRow = 1 << bpp;
  std::vector<std::uint16_t> all;
  while (static_cast<int>(all.size()) < perRow * rows) {
    const auto value = static_cast<std::uint16_t>(random() & 0x7FFF);
    const auto rowStart = all.end() - static_cast<std::ptrdiff_t>(all.size() % perRow);
    if (std::find(rowStart, all.end(), value) == all.end()) {
      all.push_back(value);
    }
  }
  // Eight bits a channel for the text formats: the five bits, and random low bits that the
  // reduction c >> 3 drops.
  const auto channel = [&](unsigned five) { return (five << 3) | (random() & 7); };
  std::string text;
  if (kind == PaletteKind::kGimp) {
    text = "GIMP Palette\nName: test\nColumns: 16\n#\n";
  } else if (kind == PaletteKind::kJasc) {
    text = "JASC-PAL\r\n0100\r\n" + std::to_string(all.size()) + "\r\n";
  }
  Bytes dump;
  for (std::uint16_t c : all) {
    dump.push_back(static_cast<std::uint8_t>(c & 0xFF));
    dump.push_back(static_cast<std::uint8_t>(c >> 8));
    const std::string line = std::to_string(channel(c & 31)) + " " +
                             std::to_string(channel((c >> 5) & 31)) + " " +
                             std::to_string(channel((c >> 10) & 31));
    text += kind == PaletteKind::kJasc ? line + "\r\n" : line + "\tcolour\n";
  }
  WriteBytes(path, kind == PaletteKind::kSnes ? dump : TextBytes(text));
  return std::vector<std::uint16_t>(all.begin() + row * perRow, all.begin() + (row + 1) * perRow);
}

struct Drawn {
  TileExport job;
  Bytes pack;
  std::string what;
};

// A random pack drawn by tiles into `dir`/sheet.png with random settings; round `round` picks the
// depth and the palette format so that every pair is met.
Drawn DrawRandomPack(const ScratchFolder& dir, int round, std::mt19937& random,
                     bool distinctGrey = false) {
  Drawn d;
  const int bpp = std::array{1, 2, 4, 8}[round % 4];
  auto kind = static_cast<PaletteKind>((round / 4) % 4);
  if (distinctGrey && kind == PaletteKind::kGrey && bpp == 8) {
    kind = PaletteKind::kSnes;  // 256 greys share 32 SNES levels: only indices tell them apart
  }
  const auto length = static_cast<std::size_t>(1 + random() % 900);
  d.pack = testing::SeededBytes(length, static_cast<std::uint32_t>(round) * 7919u);
  WriteBytes(dir / "pack.bin", d.pack);
  d.job.inputPath = dir / "pack.bin";
  d.job.outputPath = dir / "sheet.png";
  d.job.layout.bpp = bpp;
  d.job.layout.columns = 1 + static_cast<int>(random() % 17);
  d.job.layout.skip = static_cast<std::int64_t>(random() % std::min<std::size_t>(length, 40));
  d.job.scale = 1 + static_cast<int>(random() % 3);
  d.job.transparent = random() % 3 == 0;
  if (kind != PaletteKind::kGrey) {
    d.job.palettePath = dir / "colours.pal";
    d.job.paletteRow = static_cast<int>(random() % 3);
    WritePalette(d.job.palettePath, kind, bpp, 3, d.job.paletteRow, random);
  }
  d.what = std::to_string(bpp) + " bpp, palette kind " + std::to_string(static_cast<int>(kind)) +
           ", " + std::to_string(length) + " bytes, skip " + std::to_string(d.job.layout.skip) +
           ", " + std::to_string(d.job.layout.columns) + " columns, scale " +
           std::to_string(d.job.scale) + (d.job.transparent ? ", transparent" : "");
  ExportTiles(d.job);
  return d;
}

// The options a PNG without settings needs: those tiles was run with.
UntileOptions OptionsOf(const TileExport& job) {
  UntileOptions options;
  options.bpp = job.layout.bpp;
  options.columns = job.layout.columns;
  options.skip = job.layout.skip;
  options.scale = job.scale;
  if (!job.palettePath.empty()) {
    options.palettePath = job.palettePath;
    options.paletteRow = job.paletteRow;
  }
  options.transparent = job.transparent;
  return options;
}

// Untile into a copy of the pack whose tile area is other bytes, so that a job that wrote
// nothing, or wrote the old file back, cannot pass; the bytes before the skip are the pack's,
// which the image does not hold. Gives the file's bytes afterwards and the job's report.
Bytes UntileOver(const ScratchFolder& dir, const Drawn& d, const std::string& png,
                 const UntileOptions& options, std::vector<std::string>* report = nullptr) {
  Bytes target = d.pack;
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(d.job.layout.skip), target.end(),
            std::uint8_t{0x5A});
  WriteBytes(dir / "target.bin", target);
  std::vector<std::string> lines = Untile(
      {.pngPath = png, .packPath = dir / "target.bin", .outputPath = "", .options = options});
  if (report != nullptr) {
    *report = std::move(lines);
  }
  return ReadBytes(dir / "target.bin");
}

TEST(Untile, TakesBackWhatTilesDrewWithTheSettingsThePngRemembers) {
  ScratchFolder dir;
  std::mt19937 random(2323);
  for (int round = 0; round < 32; ++round) {
    const Drawn d = DrawRandomPack(dir, round, random);
    // No options at all: everything comes from the PNG's text chunk, and nothing is noted.
    std::vector<std::string> report;
    ASSERT_EQ(UntileOver(dir, d, d.job.outputPath, {}, &report), d.pack) << d.what;
    ASSERT_EQ(report.size(), 1u) << d.what << ": " << report.front();
    // And with every option given as tiles had it: the same bytes.
    ASSERT_EQ(UntileOver(dir, d, d.job.outputPath, OptionsOf(d.job)), d.pack) << d.what;
  }
}

// The path of a program the tests may run, or empty (the test then skips, saying so).
std::string Installed(const std::string& path) {
  return std::filesystem::exists(path) ? path : std::string();
}

int RunOutside(const std::vector<std::string>& args, const ScratchFolder& dir) {
  return testing::RunProgram({.args = args,
                              .workDir = dir.path(),
                              .stdinPath = "",
                              .stdoutPath = dir / "tool.out",
                              .stderrPath = dir / "tool.err"})
      .exitCode;
}

TEST(Untile, TakesBackWhatImageMagickFlattenedToRgb) {
  const std::string convert = Installed("/usr/bin/convert");
  ScratchFolder dir;
  // Installed and runnable here (not, for one, from a Windows build under Wine).
  if (convert.empty() ||
      RunOutside({convert, "-size", "1x1", "xc:white", dir / "probe.png"}, dir) != 0 ||
      !std::filesystem::exists(PathOf(dir / "probe.png"))) {
    GTEST_SKIP()
        << "Debian's ImageMagick (/usr/bin/convert, package imagemagick) does not run here";
  }
  std::mt19937 random(1337);
  for (int round = 0; round < 16; ++round) {
    const Drawn d = DrawRandomPack(dir, round, random, true);
    // TrueColor(Alpha): every pixel its colour, no palette left; -strip drops the text chunks too,
    // as an editor may.
    const std::string rgb = dir / "rgb.png";
    ASSERT_EQ(RunOutside({convert, d.job.outputPath, "-strip", "-type",
                          d.job.transparent ? "TrueColorAlpha" : "TrueColor",
                          d.job.transparent ? "png32:" + rgb : "png24:" + rgb},
                         dir),
              0)
        << d.what;
    ASSERT_EQ(UntileOver(dir, d, rgb, OptionsOf(d.job)), d.pack) << d.what;
  }
}

TEST(Untile, TakesBackWhatPillowWroteWithItsPaletteReordered) {
  const std::string python = Installed("/usr/bin/python3");
  ScratchFolder probe;
  if (python.empty() ||
      RunOutside({python, "-c", "import sys, PIL; open(sys.argv[1], 'w')", probe / "probe"},
                 probe) != 0 ||
      !std::filesystem::exists(PathOf(probe / "probe"))) {
    GTEST_SKIP() << "Debian's Pillow (/usr/bin/python3 with package python3-pil) does not run here";
  }
  // The palette turned round and (below 8 bpp) grown by two colours, every pixel's value moved
  // with its colour: an editor's reordering. Pillow keeps no text chunk unless asked.
  const std::string script =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "pal = im.getpalette()[: 3 * (1 << int(sys.argv[3]))]\n"
      "n = len(pal) // 3\n"
      "colours = [pal[3 * i : 3 * i + 3] for i in range(n)][::-1]\n"
      "if n < 256:\n"
      "    colours += [[1, 2, 3], [250, 251, 252]]\n"
      "out = Image.new('P', im.size)\n"
      "out.putdata([n - 1 - v for v in im.getdata()])\n"
      "out.putpalette(sum(colours, []))\n"
      "kw = {}\n"
      "if 'transparency' in im.info:\n"
      "    kw['transparency'] = bytes([255] * (n - 1) + [0])\n"
      "out.save(sys.argv[2], **kw)\n";
  ScratchFolder dir;
  WriteBytes(dir / "reorder.py", TextBytes(script));
  std::mt19937 random(4242);
  for (int round = 0; round < 16; ++round) {
    const Drawn d = DrawRandomPack(dir, round, random, true);
    ASSERT_EQ(RunOutside({python, dir / "reorder.py", d.job.outputPath, dir / "reordered.png",
                          std::to_string(d.job.layout.bpp)},
                         dir),
              0)
        << d.what;
    ASSERT_EQ(UntileOver(dir, d, dir / "reordered.png", OptionsOf(d.job)), d.pack) << d.what;
  }
}

// A 2 bpp pack of three tiles drawn with four colours a row, for the cases below.
class UntileJobTest : public ::testing::Test {
 protected:
  UntileJobTest() {
    WriteBytes(dir / "font.bin", pack);
    job.inputPath = dir / "font.bin";
    job.outputPath = dir / "font.png";
    job.layout = {.bpp = 2, .columns = 2, .skip = 4};
    ExportTiles(job);
  }
  std::string Refusal(const UntileJob& untile) {
    return MessageOfThrown<Error>([&] { Untile(untile); });
  }

  ScratchFolder dir;
  Bytes pack = testing::SeededBytes(4 + 48, 99);
  TileExport job;
};

TEST_F(UntileJobTest, NamesTheMissingSettingsAndTheOptionsThatDisagree) {
  // Without its text chunk (as an editor may save it), the depth must be given.
  const UntileJob plain{.pngPath = dir / "stripped.png",
                        .packPath = dir / "font.bin",
                        .outputPath = "",
                        .options = {}};
  // The sheet saved without settings: what an editor that drops the text chunk leaves.
  IndexedImage sheet = DrawTileSheet(pack, job.layout);
  SaveTilesPng(dir / "stripped.png", sheet, GreyRamp(2), false, 1);
  EXPECT_EQ(
      Refusal(plain),
      "PNG «" + dir / "stripped.png" +
          "» не хранит записи о том, как его рисовали (её мог убрать графический редактор): "
          "укажите --bpp. Не указанные параметры берутся по умолчанию: --columns 16, --skip 0, "
          "--scale 1, серая шкала вместо --palette и непрозрачный индекс 0 (без "
          "--transparent).");
  UntileJob given = plain;
  given.options.bpp = 2;
  given.options.columns = 2;
  given.options.skip = 4;
  const std::vector<std::string> report = Untile(given);
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0], "PNG «" + dir / "stripped.png" +
                           "» не хранит записи о том, как его рисовали; взяты по умолчанию: "
                           "--scale 1, серая шкала вместо --palette и непрозрачный индекс 0 "
                           "(без --transparent).");
  EXPECT_EQ(report[1], "Записано 52 байта в «" + dir / "font.bin" + "»: изменено 0 тайлов из 3.");
  EXPECT_EQ(ReadBytes(dir / "font.bin"), pack);

  // An option that disagrees with the PNG is used, and said with the failure it causes.
  UntileJob disagreeing{
      .pngPath = job.outputPath, .packPath = dir / "font.bin", .outputPath = "", .options = {}};
  disagreeing.options.columns = 3;
  EXPECT_EQ(Refusal(disagreeing),
            "PNG «" + job.outputPath +
                "»: ширина 16 точек, а нужно 24 — 3 столбца тайлов по 8 точек в масштабе 1. "
                "--columns 3 расходится с записью в PNG (2); взято 3.");
}

TEST_F(UntileJobTest, WritesOnlyTheTileAreaAndGrowsItWithTiles) {
  // The sheet's empty fourth place becomes a fourth tile, all index 0; the bytes before the skip
  // stay.
  UntileJob grow{.pngPath = job.outputPath,
                 .packPath = dir / "font.bin",
                 .outputPath = dir / "grown.bin",
                 .options = {}};
  grow.options.tiles = 4;
  const std::vector<std::string> report = Untile(grow);
  Bytes expected = pack;
  expected.resize(4 + 64, 0);
  EXPECT_EQ(ReadBytes(dir / "grown.bin"), expected);
  EXPECT_EQ(ReadBytes(dir / "font.bin"), pack);  // -o leaves the pack file alone
  EXPECT_EQ(report.back(), "Записано 68 байт в «" + dir / "grown.bin" + "»: изменён 1 тайл из 4.");
  // Shrinking to one tile refuses: tiles 1 and 2 hold drawings.
  grow.options.tiles = 1;
  EXPECT_NE(Refusal(grow).find("после последнего тайла"), std::string::npos);
}

TEST_F(UntileJobTest, RefusesAnOutputThatIsAnInput) {
  UntileJob overPng{.pngPath = job.outputPath,
                    .packPath = dir / "font.bin",
                    .outputPath = job.outputPath,
                    .options = {}};
  const Bytes png = ReadBytes(job.outputPath);
  EXPECT_NE(Refusal(overPng), "");
  EXPECT_EQ(ReadBytes(job.outputPath), png);
  WriteBytes(dir / "grey.gpl", TextBytes("GIMP Palette\n0 0 0\n85 85 85\n170 170 170\n"
                                         "255 255 255\n"));
  UntileJob overPalette{.pngPath = job.outputPath,
                        .packPath = dir / "font.bin",
                        .outputPath = dir / "grey.gpl",
                        .options = {}};
  overPalette.options.palettePath = dir / "grey.gpl";
  EXPECT_NE(Refusal(overPalette), "");
}

}  // namespace
}  // namespace tolvarin

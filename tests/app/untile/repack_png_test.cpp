// Repack takes the PNG: a NAME.png beside NAME.smc is imported into that pack's bytes first, with
// the settings the PNG remembers, and the image comes out as untile followed by repack makes it.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/jobs.h"
#include "app/repack.h"
#include "app/tiles.h"
#include "app/untile.h"
#include "base/error.h"
#include "base/paths.h"
#include "tests/app/repack/repack_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/thrown.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

class RepackPngTest : public ::testing::Test {
 protected:
  RepackPngTest() {
    // Two packs of tile data: 6 tiles at 2 bpp (with a 4-byte head), and another left alone.
    image = testing::MakeTestImage(0x40000, {{0x8000, testing::SeededBytes(4 + 96, 5)},
                                             {0x9000, testing::SeededBytes(64, 6)}});
    first = image.lines[0].substr(0, 6);
    second = image.lines[1].substr(0, 6);
    WriteBytes(dir / "game.smc", image.bytes);
    std::filesystem::create_directory(std::filesystem::path(dir / "packs"));
    for (const auto& [name, bytes] : image.unpacked) {
      WriteBytes(dir / ("packs/" + name + ".smc"), bytes);
    }
    // The edit: the first pack's tiles redrawn (as if in an editor) and saved as tiles saves.
    edited = image.unpacked[first];
    for (std::size_t i = 4; i < edited.size(); i += 7) {
      edited[i] = static_cast<std::uint8_t>(edited[i] ^ 0x3C);
    }
    WriteBytes(dir / "edited.bin", edited);
    TileExport job;
    job.inputPath = dir / "edited.bin";
    job.outputPath = InPacks(first + ".png");
    job.layout = {.bpp = 2, .columns = 3, .skip = 4};
    job.scale = 2;
    ExportTiles(job);
  }

  // Repack with room to move into, for a redrawn pack that packs larger.
  // A file in the packs folder, spelled as the job spells it.
  std::string InPacks(const std::string& name) const {
    return Utf8Of(dir.path() / PathOf("packs") / PathOf(name));
  }

  std::vector<std::string> RepackTo(const std::string& out) {
    const RomImage rom = LoadRom(dir / "game.smc");
    RepackOptions options;
    options.freeRanges = {ParseFreeRange("0x20000-0x27FFF")};
    return Repack(
        rom, std::nullopt, dir / "packs",
        {.romPath = dir / "game.smc", .listPath = "", .outPath = out, .bpsPath = "", .ipsPath = ""},
        options);
  }

  ScratchFolder dir;
  testing::TestImage image;
  std::string first, second;
  Bytes edited;
};

TEST_F(RepackPngTest, GivesTheImageUntileThenRepackGives) {
  const Bytes packFile = ReadBytes(InPacks(first + ".smc"));
  const std::vector<std::string> report = RepackTo(dir / "with-png.smc");
  EXPECT_EQ(report.front(), "Взят из PNG 1 пакет: " + first + ".");
  // The pack file itself is not written: repack reads its folder, never changes it.
  EXPECT_EQ(ReadBytes(InPacks(first + ".smc")), packFile);

  // The same by hand: untile into the pack file, the PNG taken away, then repack.
  Untile({.pngPath = InPacks(first + ".png"),
          .packPath = InPacks(first + ".smc"),
          .outputPath = "",
          .options = {}});
  EXPECT_EQ(ReadBytes(InPacks(first + ".smc")), edited);
  std::filesystem::remove(std::filesystem::path(InPacks(first + ".png")));
  RepackTo(dir / "by-hand.smc");
  const Bytes repacked = ReadBytes(dir / "with-png.smc");
  EXPECT_EQ(repacked, ReadBytes(dir / "by-hand.smc"));
  EXPECT_NE(repacked, image.bytes);
  EXPECT_EQ(testing::ExtractAll(repacked)[first], edited);
  EXPECT_EQ(testing::ExtractAll(repacked)[second], image.unpacked[second]);
}

TEST_F(RepackPngTest, RefusesAPngWithoutSettingsOrWithoutItsPackFile) {
  // Saved without the settings chunk, as an editor that drops it leaves it.
  const std::string png = InPacks(first + ".png");
  SaveTilesPng(png, DrawTileSheet(edited, {.bpp = 2, .columns = 3, .skip = 4}), GreyRamp(2), false,
               1);
  EXPECT_EQ(testing::MessageOfThrown<Error>([&] { RepackTo(dir / "out.smc"); }),
            "PNG «" + png +
                "» не хранит записи о том, как его рисовали (её мог убрать графический редактор), "
                "и repack не знает, как его читать. Загрузите его в пакет командой untile с "
                "нужными параметрами или уберите из папки.");
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir / "out.smc")));

  std::filesystem::remove(std::filesystem::path(InPacks(first + ".smc")));
  EXPECT_EQ(testing::MessageOfThrown<Error>([&] { RepackTo(dir / "out.smc"); }),
            "Рядом с PNG «" + png + "» нет файла пакета «" + InPacks(first + ".smc") +
                "»: PNG загружается в байты пакета, а их нет. Выньте пакет (Decompress) или "
                "уберите PNG из папки.");
}

}  // namespace
}  // namespace tolvarin

// `tolvarin untile` as users run it: the way back from tiles' PNG (with the GIMP palette tiles
// wrote beside it), the report on stdout, and its failures on stderr.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/error.h"
#include "tests/support/files.h"
#include "tests/support/images.h"
#include "tests/support/run_tool.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadBytes;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;
using testing::WriteBytes;

// Fixture that writes a pack and a four-colour palette, then runs tiles once so that each test
// starts with the PNG and the GIMP palette beside it.
class CliUntileTest : public ::testing::Test {
 protected:
  CliUntileTest() : pack_(dir_ / "font.bin"), png_(dir_ / "font.png"), gpl_(dir_ / "font.gpl") {
    WriteBytes(pack_, data_);
    Bytes palette;
    // Each colour is a 15-bit value stored low byte first; four colours make one row at 2 bpp.
    for (std::uint16_t c : {0x0000, 0x1486, 0x03E0, 0x7FFF}) {
      palette.push_back(static_cast<std::uint8_t>(c & 0xFF));
      palette.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    WriteBytes(dir_ / "game.pal", palette);
    // Skip 5, three columns and scale 2 are given only here; untile below is called without them
    // and must recover them from the PNG.
    const ToolRun drawn =
        RunTool({"tiles", pack_, png_, "--bpp", "2", "--columns", "3", "--skip", "5", "--palette",
                 dir_ / "game.pal", "--scale", "2", "--write-palette", gpl_});
    EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
  }

  ScratchFolder dir_;
  // 5 + 112 + 9 = 126 bytes: after the 5-byte skip, 121 bytes fill seven 16-byte 2 bpp tiles and 9
  // bytes of an eighth, hence "of 8" in the report.
  const Bytes data_ = testing::SeededBytes(5 + 16 * 7 + 9, 31);  // a header, 7 tiles and a part
  std::string pack_;
  std::string png_;
  std::string gpl_;
};

TEST_F(CliUntileTest, TakesThePngBackWithWhatItRemembers) {
  // Channels are scaled from 0..31 to 0..255: 0x1486 has red 6, green 4 and blue 5, which become
  // 49, 33 and 41.
  EXPECT_EQ(ReadBytes(gpl_),
            testing::BytesOf("GIMP Palette\nName: tolvarin\nColumns: 16\n#\n  0   0   0\tIndex 0\n"
                             " 49  33  41\tIndex 1\n  0 255   0\tIndex 2\n255 255 255\tIndex 3\n"));
  // With -o the result goes to a new file and the pack is left as it was.
  const ToolRun run = RunTool({"untile", png_, pack_, "-o", dir_ / "out.bin"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "Записано 126 байт в «" + dir_ / "out.bin" + "»: изменено 0 тайлов из 8.\n");
  EXPECT_EQ(ReadBytes(dir_ / "out.bin"), data_);
  // The GIMP palette tiles wrote is the same row: the same bytes, now over the pack itself.
  WriteBytes(pack_, Bytes(data_.size(), 0));
  // Without -o untile writes over the pack, and the GIMP palette takes the place of the game
  // palette.
  const ToolRun again = RunTool({"untile", png_, pack_, "--palette", gpl_});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(ReadBytes(pack_), [&] {
    Bytes expected = data_;
    // Only bytes from the skip on are written back, so the zeroed header stays zero.
    std::fill_n(expected.begin(), 5, std::uint8_t{0});  // the bytes before the skip stay
    return expected;
  }());
}

TEST_F(CliUntileTest, FailuresAsUsersMeetThem) {
  WriteBytes(dir_ / "not.png", {1, 2, 3});
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const Case cases[] = {
      {{"untile", png_}, 2, "PACK"},
      {{"untile", png_, pack_, "--bpp", "3"}, 2, "--bpp"},
      {{"untile", png_, pack_, "--tiles", "x"}, 2, "--tiles"},
      {{"untile", dir_ / "none.png", pack_},
       1,
       "Cannot open file \"" + (dir_ / "none.png") + "\". " + SystemReason(ENOENT)},
      {{"untile", dir_ / "not.png", pack_},
       1,
       "Файл «" + dir_ / "not.png" + "» — не PNG: он не начинается с подписи PNG."},
      {{"untile", png_, pack_, "--scale", "1"},
       1,
       "PNG «" + png_ +
           "»: ширина 48 точек, а нужно 24 — 3 столбца тайлов по 8 точек в масштабе 1. "
           "--scale 1 расходится с записью в PNG (2); взято 1."},
      {{"untile", png_, pack_, "-o", png_}, 1, ""},
  };
  const Bytes packBefore = ReadBytes(pack_);
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    std::string shown;
    for (const std::string& a : c.args) {
      shown += a + ' ';
    }
    EXPECT_EQ(run.exitCode, c.exitCode) << shown << run.err;
    // Exit-1 cases with a message compare all of stderr; an empty message falls to the substring
    // check, which any stderr passes.
    if (c.exitCode == 1 && !c.err.empty()) {
      EXPECT_EQ(run.err, c.err + "\n") << shown;
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << shown << run.err;
    }
    // No failure may touch the pack.
    EXPECT_EQ(ReadBytes(pack_), packBefore) << shown;
  }
}

}  // namespace
}  // namespace tolvarin

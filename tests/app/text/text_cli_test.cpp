// tolvarin text and untext end to end: the real binary on files.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_tool.h"
#include "tests/support/scratch_folder.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::ReadBytes;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;
using testing::WriteBytes;

TEST(TextCommand, DumpsToStdoutAndPutsTheScriptBack) {
  ScratchFolder folder;
  // The table opens with a UTF-8 byte-order mark, which the loader must pass over; 4142=Ж gives
  // two bytes one name, and /00 marks the end of a block.
  WriteBytes(folder / "t.tbl", BytesOf("\xEF\xBB\xBF"
                                       "41=A\n42=B\n4142=Ж\n/00=.\n"));
  const Bytes input = {0x41, 0x42, 0x00, 0x42, 0x41, 0x00, 0x7F};
  WriteBytes(folder / "in.bin", input);
  // Skip and length select bytes 3 to 5, 42 41 00: there is no 4241 entry, so they dump as B, A
  // and the end mark under the six-digit header @000003.
  const ToolRun dump = RunTool(
      {"text", folder / "in.bin", "--table", folder / "t.tbl", "--skip", "0x3", "--length", "3"});
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_EQ(dump.out, "@000003\nBA.\n");

  WriteBytes(folder / "s.txt", BytesOf("@0\nЖ.\n@3\nBBA.\n@6\n<$7F>\n"));
  // Without -o the input would be replaced; --resize lets a block outgrow its old space, as BBA.
  // needs with four bytes where three stood.
  const ToolRun put = RunTool({"untext", folder / "s.txt", folder / "in.bin", "--table",
                               folder / "t.tbl", "--resize", "-o", folder / "out.bin"});
  EXPECT_EQ(put.exitCode, 0) << put.err;
  // Ж is 41 42; the second block grows by a byte and the third moves after it.
  EXPECT_EQ(ReadBytes(folder / "out.bin"), Bytes({0x41, 0x42, 0x00, 0x42, 0x42, 0x41, 0x00, 0x7F}));
  EXPECT_EQ(put.out, "Записано 3 блока в «" + (folder / "out.bin") +
                         "» (изменено 1 блок).\nБлок @000000 → @000000\nБлок @000003 → "
                         "@000003\nБлок @000006 → @000007\n");
}

// Exit code 1 is a refusal of the data; 2 is a usage error, such as an odd-length pad or a missing
// --table.
TEST(TextCommand, RefusalsAndUsageErrors) {
  ScratchFolder folder;
  WriteBytes(folder / "t.tbl", BytesOf("41=A\n"));
  WriteBytes(folder / "in.bin", Bytes{0x41});
  WriteBytes(folder / "s.txt", BytesOf("@0\nAA\n"));
  const ToolRun tooLong =
      RunTool({"untext", folder / "s.txt", folder / "in.bin", "--table", folder / "t.tbl"});
  EXPECT_EQ(tooLong.exitCode, 1);
  EXPECT_EQ(tooLong.err,
            "Блок @000000 (строка 1 скрипта) не помещается на своё место: нужно 2 байта, а места "
            "1 байт.\n");
  // No -o was given, so the refused untext would have written over in.bin; it must still hold its
  // one byte.
  EXPECT_EQ(ReadBytes(folder / "in.bin"), Bytes{0x41});
  const ToolRun badPad = RunTool(
      {"untext", folder / "s.txt", folder / "in.bin", "--table", folder / "t.tbl", "--pad", "F"});
  EXPECT_EQ(badPad.exitCode, 2);
  EXPECT_NE(badPad.err.find("'F' is not hex bytes"), std::string::npos);
  const ToolRun noTable = RunTool({"text", folder / "in.bin"});
  EXPECT_EQ(noTable.exitCode, 2);
}

}  // namespace
}  // namespace tolvarin

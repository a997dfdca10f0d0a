// The tool and the window on the same input: the same list must give the same files, the same
// list file and the same message, on success and on failure.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QString>

#include "app/gui/prompts.h"
#include "app/gui/unit1.h"
#include "tests/support/gui_fixtures.h"
#include "tests/support/images.h"
#include "tests/support/run_tool.h"

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::BytesOf;
using testing::FolderEntries;
using testing::ReadBytes;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;
using testing::WriteBytes;

using test::FakePrompts;
using test::Q;

// Arbitrary bytes decode as packs too, so any address inside the image makes a pack file.
Bytes NoiseImage() {
  Bytes image = testing::SeededBytes(0x40000, 7);
  // A table of three records at 0x376F7 and its end.
  const Bytes table = {0x40, 0x00, 0x00, 0x80, 0x86, 0x23, 0x01, 0x34, 0x92,
                       0x87, 0xFF, 0x00, 0x10, 0xA0, 0x86, 0xFF, 0xFF};
  std::copy(table.begin(), table.end(), image.begin() + 0x376F7);
  return image;
}

// Runs Load ROM, Load pointers and Decompress in a window on `rom` with the list file `list`.
FakePrompts DecompressInWindow(const std::string& rom, const std::string& list) {
  FakePrompts prompts;
  prompts.openAnswers = {Q(rom), Q(list)};
  TForm1 form(&prompts);
  form.LoadROM1Click();
  form.Loadpointers1Click();
  form.Decompress1Click();
  EXPECT_EQ(prompts.unexpected, 0) << "the window asked for a file the script does not give";
  return prompts;
}

void ExpectSameFolders(const fs::path& window, const fs::path& tool) {
  const std::vector<std::string> names = FolderEntries(window);
  EXPECT_EQ(FolderEntries(tool), names);
  for (const std::string& name : names) {
    EXPECT_EQ(ReadBytes(tool / name), ReadBytes(window / name)) << name;
  }
}

TEST(CliAgainstWindow, ExtractWritesWhatDecompressWrites) {
  ScratchFolder windowDir;
  ScratchFolder toolDir;
  const std::string windowRom = windowDir / "game.smc";
  const std::string toolRom = toolDir / "game.smc";
  WriteBytes(windowRom, NoiseImage());
  WriteBytes(toolRom, NoiseImage());

  // Lines of every kind that succeeds: table lines, hand-made ones, a lower-case and a Cyrillic
  // name in Windows-1251, a length 0, and a name given twice (the later line's file stays).
  const std::string list = windowDir / "list.txt";
  WriteBytes(list, BytesOf("0376F7:868000|0040\r\n"
                           "0376FC:879234|0123\r\n"
                           "037701:86A010|00FF\r\n"
                           "0abcde:87C000|0400\n"
                           "\xEF\xE0\xEA"
                           "001:808000|0010\r"
                           "empty!:86B000|0000\r\n"
                           "0376F7:86C000|0020\r\n"));

  const FakePrompts window = DecompressInWindow(windowRom, list);
  ASSERT_TRUE(window.errors.empty()) << window.errors.front().toStdString();
  ASSERT_EQ(window.messages.size(), 1u);

  const ToolRun tool = RunTool({"extract", toolRom, "-l", list});
  EXPECT_EQ(tool.exitCode, 0) << tool.err;
  EXPECT_EQ(tool.out, window.messages[0].toStdString() + "\n");
  EXPECT_EQ(tool.err, "");
  ExpectSameFolders(fs::path(windowDir.path()) / "packs", fs::path(toolDir.path()) / "packs");
  EXPECT_EQ(FolderEntries(fs::path(toolDir.path()) / "packs").size(), 6u);

  // Read pointers then Save pointers in the window, list -o in the tool: the same file.
  FakePrompts prompts;
  prompts.openAnswers = {Q(windowRom)};
  prompts.saveAnswers = {Q(windowDir / "saved.txt")};
  TForm1 form(&prompts);
  form.LoadROM1Click();
  form.Readpointers1Click();
  form.Savepointers1Click();
  ASSERT_TRUE(prompts.errors.empty()) << prompts.errors.front().toStdString();
  EXPECT_EQ(prompts.unexpected, 0);
  ASSERT_EQ(RunTool({"list", toolRom, "-o", toolDir / "saved.txt"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(toolDir / "saved.txt"), ReadBytes(windowDir / "saved.txt"));
}

TEST(CliAgainstWindow, ABadLineFailsTheSameWay) {
  const char* badLines[] = {"000001:C38000|0010", "BADBAD:8G8000|0010", "a/b/cd:868000|0010",
                            "000003:87FFFE|7FFFFFFF"};
  for (const char* badLine : badLines) {
    SCOPED_TRACE(badLine);
    ScratchFolder windowDir;
    ScratchFolder toolDir;
    WriteBytes(windowDir / "game.smc", NoiseImage());
    WriteBytes(toolDir / "game.smc", NoiseImage());
    const std::string list = windowDir / "list.txt";
    WriteBytes(list, BytesOf("0376F7:868000|0040\r\n" + std::string(badLine) +
                             "\r\n0376FC:879234|0123\r\n"));

    const FakePrompts window = DecompressInWindow(windowDir / "game.smc", list);
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_TRUE(window.messages.empty());

    const ToolRun tool = RunTool({"extract", toolDir / "game.smc", "-l", list});
    EXPECT_EQ(tool.exitCode, 1);
    EXPECT_EQ(tool.err, window.errors[0].toStdString() + "\n");
    EXPECT_EQ(tool.out, "");
    ExpectSameFolders(fs::path(windowDir.path()) / "packs", fs::path(toolDir.path()) / "packs");
    EXPECT_EQ(FolderEntries(fs::path(toolDir.path()) / "packs"),
              std::vector<std::string>{"0376F7.smc"});
  }
}

TEST(CliAgainstWindow, CheckReportsTheSameFindings) {
  ScratchFolder dir;
  WriteBytes(dir / "game.smc", NoiseImage());
  const std::string list = dir / "list.txt";
  WriteBytes(list, BytesOf("0376F7:868000|0040\r\n"
                           "BADBAD:8G8000|0010\r\n"
                           "0376F7:868004|0010\r\n"
                           "a/b/cd:87FFF0|0400\r\n"
                           "OUT000:C38000|0010\r\n"));
  FakePrompts window;
  window.openAnswers = {Q(dir / "game.smc"), Q(list)};
  TForm1 form(&window);
  form.LoadROM1Click();
  form.Loadpointers1Click();
  form.Checkpointers1Click();
  ASSERT_TRUE(window.errors.empty()) << window.errors.front().toStdString();
  EXPECT_EQ(window.unexpected, 0);
  ASSERT_EQ(window.checkReports.size(), 1u);
  const FakePrompts::CheckReportShown& report = window.checkReports.front();

  // The tool prints "LEVEL CODE NAME (BB:AAAA): message" for what the window lists as rows.
  const ToolRun tool = RunTool({"check", dir / "game.smc", "-l", list});
  EXPECT_EQ(tool.exitCode, 1);
  std::string expected;
  for (int i = 0; i < report.rows.size(); ++i) {
    const Prompts::CheckRow row = report.rows[i];
    const QString line = row.line.section(QStringLiteral(": "), 1);
    expected += std::string(row.level == CheckLevel::kError     ? "error"
                            : row.level == CheckLevel::kWarning ? "warning"
                                                                : "info") +
                " " + row.code.toStdString() + " " + line.toStdString() + ": " +
                row.message.toStdString() + "\n";
  }
  expected += report.summary.toStdString() + "\n";
  EXPECT_EQ(tool.out, expected);
  EXPECT_GE(report.rows.size(), 5);
}

}  // namespace
}  // namespace tolvarin

int main(int argc, char** argv) {
  // The window is built but never shown; no display is needed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

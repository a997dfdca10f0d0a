// `tolvarin check` as users run it: the real binary on the image with every finding, its two
// outputs, its exit statuses and what it leaves on stderr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/check.h"
#include "app/jobs.h"
#include "rom/list_text.h"
#include "tests/app/check/check_fixture.h"
#include "tests/support/run_tool.h"

namespace tolvarin {
namespace {

using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;

class CheckCliTest : public ::testing::Test {
 protected:
  CheckCliTest() : rom_(dir_ / "game.smc"), list_(dir_ / "list.txt") {
    testing::WriteBytes(rom_, testing::EveryCodeImage());
    std::string text;
    for (const std::string& line : testing::kEveryCodeList) {
      text += line + "\r\n";
    }
    testing::WriteBytes(list_, testing::BytesOf(text));
  }

  ScratchFolder dir_;
  std::string rom_;
  std::string list_;
};

TEST_F(CheckCliTest, PrintsTheJobsReportAndFailsOnAnError) {
  const CheckReport report = CheckPointerList(LoadRom(rom_), testing::kEveryCodeList);
  ASSERT_TRUE(report.HasError());

  const ToolRun text = RunTool({"check", rom_, "-l", list_});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_EQ(text.out, CheckReportText(report));
  EXPECT_EQ(text.err, "");
  // One finding a line, then the summary: nothing else on stdout.
  const std::vector<std::string> lines = SplitListLines(text.out);
  ASSERT_EQ(lines.size(), report.findings.size() + 1);
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with("error ") || lines[i].starts_with("warning ") ||
                lines[i].starts_with("info "))
        << lines[i];
  }
  EXPECT_TRUE(lines.back().starts_with("Итого: 14 строк, 9 пакетов"));

  const ToolRun tsv = RunTool({"check", "--tsv", rom_, "--list", list_});
  EXPECT_EQ(tsv.exitCode, 1);
  EXPECT_EQ(tsv.out, CheckReportTsv(report));
  EXPECT_EQ(SplitListLines(tsv.out).size(), testing::kEveryCodeList.size() + 1);
  EXPECT_EQ(tsv.err, "");
}

TEST_F(CheckCliTest, TheImagesOwnTableWhenNoListIsGiven) {
  // The table names one clean pack: infos at most, so the check passes.
  const ToolRun run = RunTool({"check", rom_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "Итого: 1 строка, 1 пакет, 4 байта в упакованном виде; между началом первого пакета "
            "и концом последнего не покрыто пакетами: 0 байт.\n");
  EXPECT_EQ(run.err, "");
  const ToolRun tsv = RunTool({"check", rom_, "--tsv"});
  EXPECT_EQ(tsv.exitCode, 0);
  EXPECT_EQ(tsv.out,
            "name\taddress\toffset\tlength\tpacked\tgroup_end\tstatus\tcodes\n"
            "0376F7\t82:8000\t0x010000\t16\t4\t0x010004\tok\t\n");

  // An image without an end record: the error, no lines, status 1.
  testing::WriteBytes(dir_ / "noend.smc", testing::Bytes(0x40000, 0x00));
  const ToolRun noEnd = RunTool({"check", dir_ / "noend.smc", "--tsv"});
  EXPECT_EQ(noEnd.exitCode, 1);
  EXPECT_EQ(noEnd.out, "name\taddress\toffset\tlength\tpacked\tgroup_end\tstatus\tcodes\n");
}

// A copier header before the same cartridge: found by its size, skipped, and reported; every
// line, name and offset as in the raw form. --header says it outright. (list and extract with
// each --header: cli_test.cpp.)
TEST_F(CheckCliTest, HeaderOption) {
  testing::Bytes file(512, 0x55);
  const testing::Bytes raw = testing::EveryCodeImage();
  file.insert(file.end(), raw.begin(), raw.end());
  const std::string headered = dir_ / "headered.smc";
  testing::WriteBytes(headered, file);

  const ToolRun plain = RunTool({"check", rom_, "-l", list_});
  const ToolRun found = RunTool({"check", headered, "-l", list_});
  const std::string headerLine =
      "info header: в начале файла заголовок копировщика (512 байт): он пропущен, смещения и "
      "имена строк считаются как в образе без него\n";
  EXPECT_EQ(found.exitCode, 1);
  EXPECT_EQ(found.out, headerLine + plain.out);
  EXPECT_EQ(RunTool({"check", headered, "-l", list_, "--header", "yes"}).out, found.out);
  EXPECT_EQ(RunTool({"check", headered, "-l", list_, "--tsv"}).out,
            RunTool({"check", rom_, "-l", list_, "--tsv"}).out);
  EXPECT_EQ(RunTool({"check", rom_, "-l", list_, "--header", "auto"}).out, plain.out);
  EXPECT_EQ(RunTool({"check", rom_, "-l", list_, "--header", "no"}).out, plain.out);

  // Read without the header, the table is not where it should be.
  const ToolRun unskipped = RunTool({"check", headered, "--header", "no"});
  EXPECT_EQ(unskipped.exitCode, 1);
  EXPECT_TRUE(unskipped.out.starts_with("error no-end: ")) << unskipped.out;

  // Forced on a file whose size does not suggest a header.
  const ToolRun forced = RunTool({"check", rom_, "--header", "yes"});
  EXPECT_TRUE(forced.out.starts_with("info header: первые 512 байт файла пропущены")) << forced.out;
}

// A length no record can hold is an error of the list, with its figures, though the pack itself
// extracts; in --tsv the line is not `ok`.
TEST_F(CheckCliTest, LengthsNoRecordCanHold) {
  const std::string list = dir_ / "long.txt";
  testing::WriteBytes(list, testing::BytesOf("LONG01:848000|10000\r\nLONG02:858000|FFFF\r\n"));
  const ToolRun text = RunTool({"check", rom_, "-l", list});
  EXPECT_EQ(text.exitCode, 1);
  EXPECT_EQ(text.out,
            "error length LONG01 (84:8000): длина 0x10000 не поместится в запись таблицы: в записи "
            "на длину два байта, наибольшая длина — 0xFFFE\n"
            "error length LONG02 (85:8000): длина 0xFFFF не годится для записи таблицы: байты FF "
            "FF в её начале игра примет за конец таблицы (наибольшая длина записи — 0xFFFE)\n"
            "Итого: 2 строки, 2 пакета, 32768 байт в упакованном виде; между началом первого "
            "пакета и концом последнего не покрыто пакетами: 16384 байта.\n");
  const ToolRun tsv = RunTool({"check", rom_, "-l", list, "--tsv"});
  EXPECT_EQ(tsv.exitCode, 1);
  EXPECT_EQ(tsv.out,
            "name\taddress\toffset\tlength\tpacked\tgroup_end\tstatus\tcodes\n"
            "LONG01\t84:8000\t0x020000\t65536\t16384\t0x024000\terror\tlength\n"
            "LONG02\t85:8000\t0x028000\t65535\t16384\t0x02C000\terror\tlength\n");
}

TEST_F(CheckCliTest, WrongCommandLinesAndFailedReads) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // a part of stderr
  };
  const Case cases[] = {
      {{"check"}, 2, "tolvarin check: ROM is required"},
      {{"check", rom_, "--bogus"}, 2, "tolvarin check: "},
      {{"check", rom_, "-l"}, 2, "tolvarin check: "},
      {{"check", rom_, "extra"}, 2, "tolvarin check: "},
      {{"check", dir_ / "missing.smc"}, 1, "File not found"},
      {{"check", rom_, "-l", dir_ / "missing.txt"}, 1, "Cannot open file"},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.err;
    EXPECT_EQ(run.out, "") << c.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tolvarin

// tolvarin repack end to end: the real binary on files, its patches applied by implementations we
// did not write into the program (the test's own BPS and IPS appliers, and the npm package bps
// where Node.js runs the tests), the new image extracted again with its own table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "tests/app/repack/repack_fixture.h"
#include "tests/patch/bps_checker.h"
#include "tests/patch/ips_reader.h"
#include "tests/support/run_tool.h"

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::PackData;
using testing::ReadBytes;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;
using testing::WriteBytes;

std::string Describe(const ToolRun& run) {
  return "exit " + std::to_string(run.exitCode) + "\nstdout:\n" + run.out + "\nstderr:\n" + run.err;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// A ROM with four packs, extracted by the tool into packs/ beside it.
class RepackCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    image_ = testing::MakeTestImage(0x40000, {{0x8000, PackData(0x400, 3, 1)},
                                              {0x9000, PackData(0x400, 3, 2)},
                                              {0xA000, PackData(0x200, 5, 3)},
                                              {0x10000, PackData(0x100, 2, 4)}});
    rom_ = folder_ / "rom.smc";
    WriteBytes(rom_, image_.bytes);
    const ToolRun extracted = RunTool({"extract", rom_});
    ASSERT_EQ(extracted.exitCode, 0) << Describe(extracted);
  }

  std::string Pack(std::size_t index) const {
    return folder_ / ("packs/" + image_.lines[index].substr(0, 6) + ".smc");
  }

  ToolRun Repack(std::vector<std::string> extra) const {
    std::vector<std::string> args = {"repack",
                                     rom_,
                                     folder_ / "packs",
                                     "-o",
                                     folder_ / "out.smc",
                                     "--bps",
                                     folder_ / "out.bps",
                                     "--ips",
                                     folder_ / "out.ips"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunTool(args);
  }

  // What the new image's own table gives, extracted by the tool: name -> bytes.
  std::map<std::string, Bytes> ExtractOut(const std::string& into) const {
    const ToolRun run = RunTool({"extract", folder_ / "out.smc", "-d", folder_ / into});
    EXPECT_EQ(run.exitCode, 0) << Describe(run);
    std::map<std::string, Bytes> files;
    for (const std::string& name : testing::FolderEntries(folder_.path() / into)) {
      files[name] = ReadBytes(folder_.path() / into / name);
    }
    return files;
  }

  std::map<std::string, Bytes> PackFiles() const {
    std::map<std::string, Bytes> files;
    for (const std::string& name : testing::FolderEntries(folder_.path() / "packs")) {
      files[name] = ReadBytes(folder_.path() / "packs" / name);
    }
    return files;
  }

  ScratchFolder folder_;
  testing::TestImage image_;
  std::string rom_;
};

// The cases the patches must survive: nothing changed, a grown pack that moves, a shrunk pack,
// and an expansion. Each: exit 0, the BPS appliers give exactly OUT, our IPS applier gives exactly
// OUT, and OUT's own table extracts to exactly the edited files.
TEST_F(RepackCommand, PatchesApplyAndTheNewImageExtractsToTheEdits) {
  struct Case {
    const char* what;
    std::size_t pack;
    Bytes edit;  // empty: no edit
    std::vector<std::string> extra;
    const char* report;  // a piece of the pack's report line
  };
  const Case cases[] = {
      {"unchanged", 0, {}, {}, ""},
      {"grown, moves",
       1,
       PackData(0x480, 7, 10),
       {"--free", "0x20000-0x27FFF"},
       "moved 0x009000 -> 0x020000, grew"},
      {"shrunk", 2, PackData(0x100, 1, 11), {}, "kept 0x00A000, shrank"},
      {"expanded",
       0,
       PackData(0x2000, 7, 12),
       {"--expand-to", "0x48000"},
       "moved 0x008000 -> 0x040000, grew"},
  };
  const std::map<std::string, Bytes> original = PackFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : original) {
      WriteBytes(folder_.path() / "packs" / name, bytes);
    }
    if (!c.edit.empty()) {
      WriteBytes(Pack(c.pack), c.edit);
    }
    const ToolRun run = Repack(c.extra);
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const Bytes out = ReadBytes(folder_ / "out.smc");
    const Bytes ips = ReadBytes(folder_ / "out.ips");

    EXPECT_EQ(testing::CheckBps(folder_ / "out.bps", rom_, folder_ / "out.smc",
                                folder_ / "bps-applied.smc"),
              "");
    const testing::IpsApplied applied = testing::ApplyIps(image_.bytes, ips);
    EXPECT_EQ(applied.fault, "");
    EXPECT_TRUE(applied.target == out) << "IPS does not give OUT";
    EXPECT_TRUE(ExtractOut(std::string("back-") + std::to_string(&c - cases)) == PackFiles());

    const std::vector<std::string> report = Lines(run.out);
    ASSERT_GE(report.size(), 3u);
    EXPECT_EQ(
        report[report.size() - 2], "CRC-32 исходного образа: " + [&] {
          char hex[9];
          std::snprintf(hex, sizeof hex, "%08X", testing::BpsCrc32(image_.bytes));
          return std::string(hex);
        }());
    if (c.edit.empty()) {
      EXPECT_TRUE(out == image_.bytes) << "an unchanged folder gives the same image";
      EXPECT_EQ(std::string(ips.begin(), ips.end()), "PATCHEOF");
      EXPECT_EQ(report[0], "Изменено 0 пакетов, свободно 0 байт.");
    } else {
      EXPECT_NE(report[0].find(c.report), std::string::npos) << report[0];
      EXPECT_EQ(report[1].rfind("Изменён 1 пакет, свободно ", 0), 0u) << report[1];
    }
  }
}

// A copier header stays in OUT; the patches and the CRC-32s describe the image without it.
TEST_F(RepackCommand, ACopierHeaderStaysAndThePatchesLeaveItOut) {
  WriteBytes(Pack(2), PackData(0x100, 1, 11));
  const ToolRun plain = Repack({});
  ASSERT_EQ(plain.exitCode, 0) << Describe(plain);
  const Bytes plainOut = ReadBytes(folder_ / "out.smc");

  Bytes headered(512, 0xAB);
  headered.insert(headered.end(), image_.bytes.begin(), image_.bytes.end());
  WriteBytes(folder_ / "headered.smc", headered);
  for (const char* mode : {"auto", "yes"}) {
    SCOPED_TRACE(mode);
    const ToolRun run = RunTool({"repack", folder_ / "headered.smc", folder_ / "packs", "-o",
                                 folder_ / "h.smc", "--bps", folder_ / "h.bps", "--header", mode});
    ASSERT_EQ(run.exitCode, 0) << Describe(run);
    const Bytes out = ReadBytes(folder_ / "h.smc");
    ASSERT_EQ(out.size(), headered.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 512, headered.begin()));
    EXPECT_TRUE(Bytes(out.begin() + 512, out.end()) == plainOut);
    EXPECT_EQ(
        testing::CheckBps(folder_ / "h.bps", rom_, folder_ / "out.smc", folder_ / "h-applied.smc"),
        "");
    EXPECT_NE(run.out.find("(без заголовка копировщика)"), std::string::npos) << run.out;
  }
}

TEST_F(RepackCommand, AFailedJobWritesNothing) {
  WriteBytes(Pack(1), PackData(0x480, 7, 10));  // grows, and there is no room
  const ToolRun run = Repack({});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_NE(run.err.find("пакету нужно"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testing::FolderEntries(folder_.path()), (std::vector<std::string>{"packs", "rom.smc"}));

  // The output may not be the image under another spelling of its path.
  fs::create_directory(folder_.path() / "sub");
  const ToolRun over =
      RunTool({"repack", rom_, folder_ / "packs", "-o", folder_ / "sub/../rom.smc"});
  EXPECT_EQ(over.exitCode, 1) << Describe(over);
  EXPECT_TRUE(ReadBytes(rom_) == image_.bytes);
}

// Nor through a symbolic link: writing there would replace the image the job reads.
TEST_F(RepackCommand, TheOutputMayNotBeALinkToTheImage) {
  if (const std::string noLink = testing::MakeSymbolicLink(rom_, folder_ / "link.smc");
      !noLink.empty()) {
    GTEST_SKIP() << noLink;
  }
  const ToolRun link = RunTool({"repack", rom_, folder_ / "packs", "-o", folder_ / "link.smc"});
  EXPECT_EQ(link.exitCode, 1) << Describe(link);
  EXPECT_TRUE(ReadBytes(rom_) == image_.bytes);
}

// The pack files the job reads are inputs: no output may replace one, and nothing is written.
TEST_F(RepackCommand, NoOutputMayBeAPackFileItReads) {
  WriteBytes(Pack(0), PackData(0x400, 1, 9));  // edited: the job reads it
  const Bytes edited = ReadBytes(Pack(0));
  const std::vector<std::vector<std::string>> overPack = {
      {"repack", rom_, folder_ / "packs", "-o", Pack(0)},
      {"repack", rom_, folder_ / "packs", "-o", folder_ / "out.smc", "--bps", Pack(0)},
      {"repack", rom_, folder_ / "packs", "-o", folder_ / "out.smc", "--ips", Pack(1)},
  };
  for (const auto& args : overPack) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, 1) << Describe(run);
    EXPECT_NE(run.err.find("входной файл"), std::string::npos) << run.err;
    EXPECT_TRUE(ReadBytes(Pack(0)) == edited);
    EXPECT_FALSE(fs::exists(folder_.path() / "out.smc"));
  }
}

#ifdef _WIN32
// On Windows a name in another letter case is the same file: an output spelt so over a pack file
// the job reads is refused as the file itself is.
TEST_F(RepackCommand, NoOutputMayBeAPackFileItReadsInAnotherLetterCase) {
  WriteBytes(Pack(0), PackData(0x400, 1, 9));
  const Bytes edited = ReadBytes(Pack(0));
  std::string lower = image_.lines[0].substr(0, 6);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return static_cast<char>(std::tolower(c)); });
  ASSERT_NE(lower, image_.lines[0].substr(0, 6));
  const ToolRun run =
      RunTool({"repack", rom_, folder_ / "packs", "-o", folder_ / ("packs/" + lower + ".smc")});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_NE(run.err.find("входной файл"), std::string::npos) << run.err;
  EXPECT_TRUE(ReadBytes(Pack(0)) == edited);
}
#endif

// Every output is checked before any is written: a patch that cannot be written leaves OUT as
// it was (absent here, or its old bytes).
TEST_F(RepackCommand, AnOutputThatCannotBeWrittenLeavesTheOthersUntouched) {
  WriteBytes(Pack(0), PackData(0x400, 1, 9));
  fs::create_directory(folder_.path() / "a-folder.bps");
  const Bytes old = {1, 2, 3};
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "OUT existed" : "no OUT yet");
    if (existing) {
      WriteBytes(folder_ / "out.smc", old);
    }
    const std::vector<std::vector<std::string>> cases = {
        {"repack", rom_, folder_ / "packs", "-o", folder_ / "out.smc", "--bps",
         folder_ / "a-folder.bps"},
        {"repack", rom_, folder_ / "packs", "-o", folder_ / "out.smc", "--ips",
         folder_ / "missing/out.ips"},
    };
    for (const auto& args : cases) {
      const ToolRun run = RunTool(args);
      EXPECT_EQ(run.exitCode, 1) << Describe(run);
      if (existing) {
        EXPECT_TRUE(ReadBytes(folder_ / "out.smc") == old);
      } else {
        EXPECT_FALSE(fs::exists(folder_.path() / "out.smc"));
      }
      EXPECT_FALSE(fs::exists(folder_.path() / "missing"));
    }
  }
}

// A pack grown into room that no bank 80-FF reaches: refused, exit 1, nothing written, the
// message names the offset; check on the image is never asked to find the cut bank.
TEST_F(RepackCommand, RoomPastWhatBanksReachIsRefused) {
  const testing::TestImage big =
      testing::MakeTestImage(0x460000, {{0x40000, PackData(0x400, 3, 1)}});
  WriteBytes(folder_ / "big.smc", big.bytes);
  fs::create_directory(folder_.path() / "bigpacks");
  WriteBytes(folder_ / ("bigpacks/" + big.lines[0].substr(0, 6) + ".smc"), PackData(0x1000, 8, 2));
  const ToolRun run = RunTool({"repack", folder_ / "big.smc", folder_ / "bigpacks", "-o",
                               folder_ / "bigout.smc", "--free", "0x454F46-0x457FFF"});
  EXPECT_EQ(run.exitCode, 1) << Describe(run);
  EXPECT_NE(run.err.find("0x454F46"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(folder_.path() / "bigout.smc"));
}

// A pack placed across a bank end: the report warns, and says whether the table held one.
TEST_F(RepackCommand, APackAcrossABankEndIsAWarningInTheReport) {
  WriteBytes(Pack(3), PackData(0x300, 8, 5));
  const ToolRun run = Repack({"--free", "0x17E00-0x181FF", "--allow-bank-cross"});
  ASSERT_EQ(run.exitCode, 0) << Describe(run);
  EXPECT_NE(run.out.find("пересекает границу банка"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ни один пакет границу банка не пересекает"), std::string::npos)
      << run.out;
  EXPECT_TRUE(ExtractOut("back").at(image_.lines[3].substr(0, 6) + ".smc") ==
              PackData(0x300, 8, 5));
}

TEST_F(RepackCommand, WrongCommandLinesExitWith2) {
  const std::vector<std::vector<std::string>> wrong = {
      {"repack", rom_, folder_ / "packs"},  // no -o
      {"repack", rom_, folder_ / "packs", "-o", folder_ / "o", "--free", "0x10"},
      {"repack", rom_, folder_ / "packs", "-o", folder_ / "o", "--free", "BF:7000-BF:FFFF"},
      {"repack", rom_, folder_ / "packs", "-o", folder_ / "o", "--expand-to", "4G"},
      {"repack", rom_, folder_ / "packs", "-o", folder_ / "o", "--checksum", "maybe"},
      {"repack", rom_, folder_ / "packs", "-o", folder_ / "o", "--header", "perhaps"},
  };
  for (const auto& args : wrong) {
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_NE(run.err.find("tolvarin repack: "), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(folder_.path() / "o"));
}

}  // namespace
}  // namespace tolvarin

// The tool as users run it: the real binary, small images made here, every byte it prints and
// writes checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/jobs.h"
#include "app/texts.h"
#include "base/error.h"
#include "base/paths.h"
#include "pack/pack.h"
#include "rom/list_text.h"
#include "rom/rom_image.h"
#include "tests/support/images.h"
#include "tests/support/run_tool.h"

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::BytesOf;
using testing::FolderEntries;
using testing::kTableOffset;
using testing::ReadBytes;
using testing::Record;
using testing::RecordBytes;
using testing::RunOptions;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;
using testing::WriteBytes;

// --- A small image ------------------------------------------------------------------------------

constexpr std::size_t kImageSize = 0x40000;  // banks 80-87: 256 KiB
constexpr std::uint8_t kBackground = 0xAA;   // not 00, so that a stray read shows

// LoROM, as the game maps its banks from 0x80 on.
std::size_t FileOffset(int bank, int address) {
  return static_cast<std::size_t>((bank - 0x80) * 0x8000 + address - 0x8000);
}

// Every byte coded as a literal: plain and independent of the program's encoder.
Bytes LiteralPack(const Bytes& data) {
  Bytes packed;
  for (std::size_t start = 0; start < data.size(); start += 8) {
    const std::size_t count = std::min<std::size_t>(8, data.size() - start);
    packed.push_back(static_cast<std::uint8_t>(0xFF00 >> count));  // top `count` bits set
    packed.push_back(0x00);
    packed.insert(packed.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                  data.begin() + static_cast<std::ptrdiff_t>(start + count));
  }
  return packed;
}

const Bytes kPackA = testing::SeededBytes(0x10, 1);
const Bytes kPackB = testing::SeededBytes(0x123, 2);
const Bytes kPackC = testing::SeededBytes(0xFF, 3);
// The format's worked example: 22 00 05 07 unpacks to these 8 bytes.
const Bytes kExamplePacked = {0x22, 0x00, 0x05, 0x07};
const Bytes kExample = {0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x07, 0x00};

// Five records, then FF FF. The fourth has FF in its length's low byte only, which is no end.
const Record kRecords[] = {
    {0x86, 0x80, 0x00, 0x0010},  // kPackA
    {0x87, 0x80, 0x00, 0x0123},  // kPackB
    {0x86, 0x90, 0x00, 0x0008},  // kExample
    {0x87, 0xA0, 0x00, 0x00FF},  // kPackC
    {0x86, 0xA0, 0x00, 0x0000},  // empty
};

const char kListLines[] =
    "0376F7:868000|0010\n"
    "0376FC:878000|0123\n"
    "037701:869000|0008\n"
    "037706:87A000|00FF\n"
    "03770B:86A000|0000\n";

Bytes MakeImage() {
  Bytes image(kImageSize, kBackground);
  auto put = [&](std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
  };
  put(FileOffset(0x86, 0x8000), LiteralPack(kPackA));
  put(FileOffset(0x87, 0x8000), LiteralPack(kPackB));
  put(FileOffset(0x86, 0x9000), kExamplePacked);
  put(FileOffset(0x87, 0xA000), LiteralPack(kPackC));
  std::size_t at = kTableOffset;
  for (const Record& r : kRecords) {
    const auto bytes = RecordBytes(r);
    put(at, Bytes(bytes.begin(), bytes.end()));
    at += bytes.size();
  }
  put(at, {0xFF, 0xFF});
  return image;
}

// The message the program's own code gives for a failing job: what the window would show.
std::string CoreMessage(const std::function<void()>& job) {
  try {
    job();
  } catch (const Error& e) {
    return e.what();
  }
  ADD_FAILURE() << "the job did not fail";
  return {};
}

class CliTest : public ::testing::Test {
 protected:
  CliTest() : rom_(dir_ / "game.smc") { WriteBytes(rom_, MakeImage()); }

  ScratchFolder dir_;
  std::string rom_;
};

// --- list ---------------------------------------------------------------------------------------

TEST_F(CliTest, ListPrintsTheTableAndWritesTheListFile) {
  ToolRun run = RunTool({"list", rom_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, kListLines);
  EXPECT_EQ(run.err, "");

  // -o writes what Save pointers writes: CR LF after every line, nothing on stdout. An existing
  // file is replaced.
  const std::string listPath = dir_ / "list.txt";
  WriteBytes(listPath, BytesOf("old contents, longer than nothing at all ... ... ... ... ... ..."));
  run = RunTool({"list", rom_, "-o", listPath});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadBytes(listPath), BytesOf("0376F7:868000|0010\r\n"
                                         "0376FC:878000|0123\r\n"
                                         "037701:869000|0008\r\n"
                                         "037706:87A000|00FF\r\n"
                                         "03770B:86A000|0000\r\n"));
}

TEST_F(CliTest, ListOfAnEmptyTablePrintsNothing) {
  Bytes image(kImageSize, kBackground);
  image[kTableOffset] = 0xFF;
  image[kTableOffset + 1] = 0xFF;
  WriteBytes(rom_, image);
  const std::string listPath = dir_ / "list.txt";
  ToolRun run = RunTool({"list", rom_});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  run = RunTool({"list", rom_, "--output", listPath});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(ReadBytes(listPath), Bytes{});
}

// --- extract ------------------------------------------------------------------------------------

TEST_F(CliTest, ExtractWithTheImagesOwnTableWritesPacksBesideTheImage) {
  // A relative image path: the folder "packs" is still beside the image.
  RunOptions inDir;
  inDir.workDir = dir_.path();
  const ToolRun run = RunTool({"extract", "game.smc"}, inDir);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Вынуто 5 пакет(ов)!\n");
  EXPECT_EQ(run.err, "");

  const fs::path packs = dir_.path() / "packs";
  EXPECT_EQ(FolderEntries(packs),
            (std::vector<std::string>{"0376F7.smc", "0376FC.smc", "037701.smc", "037706.smc",
                                      "03770B.smc"}));
  EXPECT_EQ(ReadBytes(packs / "0376F7.smc"), kPackA);
  EXPECT_EQ(ReadBytes(packs / "0376FC.smc"), kPackB);
  EXPECT_EQ(ReadBytes(packs / "037701.smc"), kExample);
  EXPECT_EQ(ReadBytes(packs / "037706.smc"), kPackC);
  EXPECT_EQ(ReadBytes(packs / "03770B.smc"), Bytes{});
}

TEST_F(CliTest, ExtractWithAGivenListAndFolder) {
  // A hand-made list file in Windows-1251 with mixed line ends: a lower-case name, a Cyrillic
  // name ("пак001"), a shortened length, and lines that are not in the table at all.
  const std::string listPath = dir_ / "mine.txt";
  WriteBytes(listPath, BytesOf("037701:869000|0008\r\n"
                               "0abcde:868000|0010\n"
                               "\xEF\xE0\xEA"
                               "001:878000|0004\r"));
  const std::string outDir = dir_ / "out";
  const ToolRun run = RunTool({"extract", rom_, "-l", listPath, "-d", outDir});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Вынуто 3 пакет(ов)!\n");
  EXPECT_EQ(run.err, "");

  EXPECT_EQ(FolderEntries(outDir),
            (std::vector<std::string>{"037701.smc", "0abcde.smc", "пак001.smc"}));
  EXPECT_EQ(ReadBytes(fs::path(outDir) / "037701.smc"), kExample);
  EXPECT_EQ(ReadBytes(fs::path(outDir) / "0abcde.smc"), kPackA);
  EXPECT_EQ(ReadBytes(PathOf(outDir + "/пак001.smc")), Bytes(kPackB.begin(), kPackB.begin() + 4));
  EXPECT_FALSE(fs::exists(dir_.path() / "packs"));  // -d replaces the default folder

  // An empty list still makes the folder and reports zero.
  WriteBytes(listPath, {});
  const ToolRun empty = RunTool({"extract", rom_, "--list", listPath});
  EXPECT_EQ(empty.exitCode, 0) << empty.err;
  EXPECT_EQ(empty.out, "Вынуто 0 пакет(ов)!\n");
  EXPECT_TRUE(fs::is_directory(dir_.path() / "packs"));
  EXPECT_TRUE(FolderEntries(dir_.path() / "packs").empty());
}

// A bad line stops the job at that line: the earlier line's file stays, nothing is written for
// the bad line or any later one, no completion message, and the message is the window's.
TEST_F(CliTest, ExtractStopsAtTheFirstBadLine) {
  const RomImage image = LoadRom(rom_);
  auto coreMessage = [&](const std::string& line) {
    ScratchFolder scratch;
    return CoreMessage([&] { ExtractPacks(image, {line}, scratch.path().string()); });
  };
  struct Case {
    std::string badLine;
    std::string message;
  };
  const Case cases[] = {
      {"BADBAD:8G8000|0010", "'$8G' is not a valid integer value"},
      {"", "'$' is not a valid integer value"},
      {"0376F7:868000|80000000", "Range check error"},
      {"000001:C38000|0010", coreMessage("000001:C38000|0010")},  // maps past the image's end
      {"000002:7E8000|0010", coreMessage("000002:7E8000|0010")},  // maps before its start
      {"000003:87FFFE|0008", coreMessage("000003:87FFFE|0008")},  // runs past the end
      {"000004:87FFFE|7FFFFFFF", coreMessage("000004:87FFFE|7FFFFFFF")},  // cannot fit at all
      {"a/b/cd:868000|0010", coreMessage("a/b/cd:868000|0010")},          // leaves the folder
      {"CON  .:868000|0010", coreMessage("CON  .:868000|0010")},          // a device name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("bad line: " + c.badLine);
    ASSERT_FALSE(c.message.empty());
    ScratchFolder work;
    const std::string listPath = work / "list.txt";
    WriteBytes(listPath,
               BytesOf("0376F7:868000|0010\r\n" + c.badLine + "\r\n037701:869000|0008\r\n"));
    const std::string outDir = work / "out";
    const ToolRun run = RunTool({"extract", rom_, "-l", listPath, "-d", outDir});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.message + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FolderEntries(outDir), std::vector<std::string>{"0376F7.smc"});
    EXPECT_EQ(ReadBytes(fs::path(outDir) / "0376F7.smc"), kPackA);
  }
}

// --- --header -----------------------------------------------------------------------------------

// The same cartridge raw and behind a 512-byte copier header, read by list and extract with every
// --header: auto (the default) tells the two forms apart by their size, yes and no say it
// outright. Read the right way, both give the raw image's lines, names and pack bytes; read the
// wrong way, the table is not where it is looked for.
TEST_F(CliTest, HeaderOptionOnListAndExtract) {
  Bytes headered(512, 0x55);
  const Bytes raw = MakeImage();
  headered.insert(headered.end(), raw.begin(), raw.end());
  const std::string copier = dir_ / "copier.smc";
  WriteBytes(copier, headered);
  struct Case {
    std::string image;
    std::vector<std::string> header;  // the option as typed, or none
    bool readsTheCartridge;
  };
  const Case cases[] = {
      {rom_, {}, true},
      {rom_, {"--header", "auto"}, true},
      {rom_, {"--header", "no"}, true},
      {rom_, {"--header", "yes"}, false},
      {copier, {}, true},
      {copier, {"--header", "auto"}, true},
      {copier, {"--header", "yes"}, true},
      {copier, {"--header", "no"}, false},
  };
  int k = 0;
  for (const Case& c : cases) {
    const std::string shown = c.image + (c.header.empty() ? "" : " " + c.header[1]);
    std::vector<std::string> list = {"list", c.image};
    list.insert(list.end(), c.header.begin(), c.header.end());
    const ToolRun listed = RunTool(list);
    const std::string folder = dir_ / ("out" + std::to_string(k++));
    std::vector<std::string> extract = {"extract", c.image, "-d", folder};
    extract.insert(extract.end(), c.header.begin(), c.header.end());
    const ToolRun extracted = RunTool(extract);
    if (c.readsTheCartridge) {
      EXPECT_EQ(listed.exitCode, 0) << shown << listed.err;
      EXPECT_EQ(listed.out, kListLines) << shown;
      EXPECT_EQ(extracted.exitCode, 0) << shown << extracted.err;
      EXPECT_EQ(extracted.out, "Вынуто 5 пакет(ов)!\n") << shown;
      EXPECT_EQ(ReadBytes(folder + "/0376F7.smc"), kPackA) << shown;
      EXPECT_EQ(ReadBytes(folder + "/0376FC.smc"), kPackB) << shown;
      EXPECT_EQ(ReadBytes(folder + "/037701.smc"), kExample) << shown;
      EXPECT_EQ(ReadBytes(folder + "/037706.smc"), kPackC) << shown;
    } else {
      // 512 bytes off, the table's place holds the image's filler, which has no end record.
      EXPECT_EQ(listed.exitCode, 1) << shown << listed.out;
      EXPECT_EQ(listed.out, "") << shown;
      EXPECT_EQ(extracted.exitCode, 1) << shown << extracted.out;
      EXPECT_EQ(extracted.out, "") << shown;
      EXPECT_EQ(extracted.err, listed.err) << shown;
      EXPECT_FALSE(fs::exists(folder + "/0376F7.smc")) << shown;
    }
  }

  // A mode the option does not know is a wrong command line, for every command that reads an
  // image.
  for (const std::string command : {"list", "extract", "check", "repack"}) {
    std::vector<std::string> args = {command, rom_};
    if (command == "repack") {
      args.insert(args.end(), {dir_ / "packs", "-o", dir_ / "new.smc"});
    }
    args.insert(args.end(), {"--header", "maybe"});
    const ToolRun wrong = RunTool(args);
    EXPECT_EQ(wrong.exitCode, 2) << command;
    EXPECT_EQ(wrong.out, "") << command;
    EXPECT_EQ(wrong.err, "tolvarin " + command +
                             ": --header: 'maybe' is not auto, yes or no. See 'tolvarin " +
                             command + " --help'.\n")
        << command;
  }
  EXPECT_EQ(ReadBytes(rom_), raw);
  EXPECT_FALSE(fs::exists(dir_ / "new.smc"));
}

// --- pack and unpack ----------------------------------------------------------------------------

TEST_F(CliTest, PackWritesWhatCompressWritesAndUnpackGivesTheFileBack) {
  Bytes runs = testing::SeededBytes(1000, 4);
  for (std::size_t i = 0; i < runs.size(); i += 3) {
    runs[i] = 0x00;  // many groups with a fill byte worth using
  }
  const std::vector<Bytes> inputs = {Bytes{},
                                     Bytes{0x41},
                                     testing::SeededBytes(7, 5),
                                     testing::SeededBytes(8, 6),
                                     testing::SeededBytes(9, 7),
                                     Bytes(16, 0x5A),
                                     Bytes(4096, 0x00),
                                     runs};
  for (const Bytes& data : inputs) {
    SCOPED_TRACE("size " + std::to_string(data.size()));
    ScratchFolder work;
    const std::string input = work / "in.bin";
    const std::string packed = work / "in.pak";
    const std::string back = work / "back.bin";
    WriteBytes(input, data);

    ToolRun run = RunTool({"pack", input, packed});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(ReadBytes(packed), PackFile(input));

    run = RunTool({"unpack", packed, back, "-n", std::to_string(data.size())});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(ReadBytes(back), data);
  }

  // Sixteen equal bytes make two groups of flag 00 and the fill.
  WriteBytes(dir_ / "same.bin", Bytes(16, 0x5A));
  ASSERT_EQ(RunTool({"pack", dir_ / "same.bin", dir_ / "same.pak"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir_ / "same.pak"), (Bytes{0x00, 0x5A, 0x00, 0x5A}));
}

TEST_F(CliTest, UnpackFindsThePackByOffsetOrSnesAddress) {
  struct Case {
    std::vector<std::string> where;
    std::string length;
    Bytes expected;
  };
  const Case cases[] = {
      {{"--at", "87:8000"}, "0x123", kPackB},      {{"--at", "87:8000"}, "291", kPackB},
      {{"--at", "86:9000"}, "8", kExample},        {{"--offset", "0x31000"}, "0X08", kExample},
      {{"--offset", "200704"}, "008", kExample},  // leading zeros do not make octal
      {{"--offset", "0x00031000"}, "8", kExample}, {{"--at", "87:a000"}, "0xff", kPackC},
      {{"--at", "86:8000"}, "0", Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where[0] + " " + c.where[1] + " -n " + c.length);
    const std::string out = dir_ / "one.bin";
    fs::remove(out);
    std::vector<std::string> args = {"unpack", rom_, out, "-n", c.length};
    args.insert(args.end(), c.where.begin(), c.where.end());
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(ReadBytes(out), c.expected);
  }

  // No --offset and no --at: the pack starts at the file's first byte.
  WriteBytes(dir_ / "example.pak", kExamplePacked);
  ASSERT_EQ(RunTool({"unpack", dir_ / "example.pak", dir_ / "example.bin", "-n", "8"}).exitCode, 0);
  EXPECT_EQ(ReadBytes(dir_ / "example.bin"), kExample);
}

// --- map ----------------------------------------------------------------------------------------

TEST(CliMap, PrintsTheFileOffsetDecompressReads) {
  const std::pair<const char*, const char*> cases[] = {
      {"C3:A2B0", "0x21A2B0\n"}, {"c3:a2b0", "0x21A2B0\n"}, {"80:8000", "0x0\n"},
      {"86:8000", "0x30000\n"},  {"87:FFFF", "0x3FFFF\n"},  {"FF:FFFF", "0x3FFFFF\n"},
      {"7F:8000", "0x8000\n"},  // bank 7F maps onto the address itself, as Decompress has it
  };
  for (const auto& [address, printed] : cases) {
    const ToolRun run = RunTool({"map", address});
    EXPECT_EQ(run.exitCode, 0) << address << ": " << run.err;
    EXPECT_EQ(run.out, printed) << address;
    EXPECT_EQ(run.err, "") << address;
  }
}

// --- help and version ---------------------------------------------------------------------------

TEST(CliHelp, HelpForTheToolAndEveryCommandAndVersion) {
  const std::vector<std::string> usage = {"Usage: tolvarin ",         "Usage: tolvarin list ",
                                          "Usage: tolvarin extract ", "Usage: tolvarin pack ",
                                          "Usage: tolvarin unpack ",  "Usage: tolvarin map "};
  const std::vector<std::vector<std::string>> calls = {{"--help"},           {"list", "--help"},
                                                       {"extract", "-h"},    {"pack", "--help"},
                                                       {"unpack", "--help"}, {"map", "--help"}};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const ToolRun run = RunTool(calls[i]);
    EXPECT_EQ(run.exitCode, 0) << usage[i];
    EXPECT_NE(run.out.find(usage[i]), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
  }
  const ToolRun version = RunTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("tolvarin ") + TOLVARIN_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

// --- failures -----------------------------------------------------------------------------------

// Every failure: its status, its message on stderr and nothing written where nothing should be.
// A failed job (1) prints the window's message exactly; a wrong command line (2) prints one hint
// line naming the command and what was wrong.
TEST_F(CliTest, FailuresAsUsersMeetThem) {
  const std::string out = dir_ / "out.bin";
  const std::string kept = dir_ / "kept.bin";  // made before each run; must keep its bytes
  const std::string missing = dir_ / "missing.smc";
  const std::string noFolder = dir_ / "no-such-folder/list.txt";
  const std::string noFolderPacks = dir_ / "no-such-folder/packs";
  const RomImage image = LoadRom(rom_);

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // exit 1: all of stderr but the final "\n"; exit 2: a part of the hint
    std::string hintPrefix = {};  // exit 2: how the hint line starts
  };
  const std::string commands =
      "; the commands are list, extract, check, pack, unpack, map, repack, tiles, untile, text and "
      "untext. ";
  const Case cases[] = {
      // The command line.
      {{}, 2, "tolvarin: no command given" + commands + "See 'tolvarin --help'.", "tolvarin: "},
      {{"frob", rom_}, 2, "tolvarin: unknown command 'frob'" + commands, "tolvarin: "},
      {{"--frob"}, 2, "unknown option '--frob'", "tolvarin: "},
      {{"--", "list", rom_}, 2, "no command given before '--'", "tolvarin: "},
      {{"list"}, 2, "ROM", "tolvarin list: "},
      {{"list", rom_, "extra"}, 2, "extra", "tolvarin list: "},
      {{"extract", rom_, "--bogus", out}, 2, "--bogus", "tolvarin extract: "},
      {{"pack", rom_}, 2, "OUTPUT", "tolvarin pack: "},
      {{"unpack", rom_, out}, 2, "--length", "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "12x"}, 2, "'12x' is not a number", "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "0x"}, 2, "'0x' is not a number", "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "1e3"}, 2, "'1e3' is not a number", "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", " 8"}, 2, "' 8' is not a number", "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "+8"}, 2, "'+8' is not a number", "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "0o10"}, 2, "'0o10' is not a number", "tolvarin unpack: "},
      {{"unpack", rom_, out, "--length=-1"}, 2, "'-1' is negative", "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "2147483648"},
       2,
       "'2147483648' is too large",
       "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "0x80000000"},
       2,
       "'0x80000000' is too large",
       "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "99999999999999999999999"},
       2,
       "is too large",
       "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "8", "--offset", "0x1G"},
       2,
       "'0x1G' is not a number",
       "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "8", "--at", "C3A2B0"},
       2,
       "'C3A2B0' is not a SNES address",
       "tolvarin unpack: "},
      {{"unpack", rom_, out, "-n", "8", "--offset", "0", "--at", "86:8000"},
       2,
       "--at",
       "tolvarin unpack: "},
      {{"map", "C3:A2B"}, 2, "'C3:A2B' is not a SNES address", "tolvarin map: "},
      {{"map", "C3:A2B0X"}, 2, "'C3:A2B0X' is not a SNES address", "tolvarin map: "},
      {{"map", "C3-A2B0"}, 2, "'C3-A2B0' is not a SNES address", "tolvarin map: "},
      {{"map", "G3:A2B0"}, 2, "'G3:A2B0' is not a SNES address", "tolvarin map: "},
      {{"map", "C3:A2B0", "D4:0000"}, 2, "D4:0000", "tolvarin map: "},
      // A file whose name looks like an option: said so, with the command line that works.
      {{"list", "-rom.smc"},
       2,
       "'-rom.smc' looks like an option, but list has no option of that name; for a file whose "
       "name starts with '-', put the files after '--': 'tolvarin list -- -rom.smc'.",
       "tolvarin list: "},
      {{"unpack", rom_, "-out", "-n", "8", "--at=86:8000"},
       2,
       "'tolvarin unpack -n 8 --at=86:8000 -- " + rom_ + " -out'",
       "tolvarin unpack: "},

      // The job.
      {{"list", missing}, 1, "File not found"},
      {{"list", rom_, "-o", noFolder}, 1, CoreMessage([&] {
         SavePointerList(noFolder, PointerListText(image));
       })},
      {{"extract", missing}, 1, "File not found"},
      {{"extract", rom_, "-l", dir_ / "missing.txt"},
       1,
       // The reason is the system's: "No such file or directory" on Linux, FormatMessageW's
       // words on Windows, so the core opening the same file says what the tool must.
       CoreMessage([&] { LoadPointerList(dir_ / "missing.txt"); })},
      {{"extract", rom_, "-d", noFolderPacks}, 1, CoreMessage([&] {
         ExtractPacks(image, {}, noFolderPacks);
       })},
      {{"pack", missing, out}, 1, "File not found"},
      {{"pack", rom_, noFolder}, 1, CoreMessage([&] { SavePackedFile(noFolder, PackFile(rom_)); })},
      {{"unpack", missing, out, "-n", "8"}, 1, "File not found"},
      {{"unpack", rom_, out, "-n", "8", "--offset", "0x40000"}, 1, CoreMessage([&] {
         DecodePack(image.RomBytes(), 0x40000, 8);
       })},
      {{"unpack", rom_, out, "-n", "8", "--at", "7E:8000"}, 1, CoreMessage([&] {
         DecodePack(image.RomBytes(), -0x10000, 8);
       })},
      {{"unpack", rom_, out, "-n", "0x7FFFFFFF"}, 1, CoreMessage([&] {
         DecodePack(image.RomBytes(), 0, 0x7FFFFFFF);
       })},
      {{"unpack", rom_, out, "-n", "8", "--at", "87:FFFE"}, 1, CoreMessage([&] {
         DecodePack(image.RomBytes(), 0x3FFFE, 8);
       })},
      // Nothing to decode still has to start inside the file, as extraction requires.
      {{"unpack", rom_, out, "-n", "0", "--at", "00:0000"},
       1,
       texts::Sentence(texts::DecodeFailure(DecodeStatus::kOffsetOutsideImage,
                                            SnesToFileOffset(SnesAddress{0, 0}), 0, kImageSize,
                                            texts::PackSource::kFile))},
      {{"unpack", rom_, out, "-n", "0", "--offset", "99999999"},
       1,
       texts::Sentence(texts::DecodeFailure(DecodeStatus::kOffsetOutsideImage, 99999999, 0,
                                            kImageSize, texts::PackSource::kFile))},
      // An output that is a folder.
      {{"pack", rom_, Utf8Of(dir_.path())},
       1,
       "Cannot create file \"" + Utf8Of(dir_.path()) + "\". " + SystemReason(EISDIR)},
      {{"pack", rom_, Utf8Of(dir_.path()) + "/"},
       1,
       "Cannot create file \"" + Utf8Of(dir_.path()) + "\". " + SystemReason(EISDIR)},
      {{"map", "7E:8000"}, 1, "Адрес 7E:8000 указывает до начала образа (смещение -0x10000)."},
  };

  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) {
      shown += " " + arg;
    }
    SCOPED_TRACE("tolvarin" + shown);
    WriteBytes(kept, BytesOf("kept"));
    ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    if (c.exitCode == 1) {
      EXPECT_EQ(run.err, c.err + "\n");
    } else {
      EXPECT_TRUE(run.err.starts_with(c.hintPrefix)) << run.err;
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
      EXPECT_TRUE(run.err.ends_with("--help'.\n")) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(dir_.path() / "packs"));
    EXPECT_FALSE(fs::exists(dir_.path() / "no-such-folder"));

    // Where a case writes to `out`, the same run aimed at an existing file leaves it as it was.
    std::vector<std::string> args = c.args;
    for (std::string& arg : args) {
      if (arg == out) {
        arg = kept;
      }
    }
    if (args != c.args) {
      run = RunTool(args);
      EXPECT_EQ(run.exitCode, c.exitCode);
      EXPECT_EQ(ReadBytes(kept), BytesOf("kept"));
    }
  }
  // Nothing but the image, the file made above and no temporary file left behind.
  EXPECT_EQ(FolderEntries(dir_.path()), (std::vector<std::string>{"game.smc", "kept.bin"}));
}

TEST_F(CliTest, AFullStdoutIsAFailure) {
  RunOptions full;
  full.stdoutPath = testing::FullDevice();
  if (full.stdoutPath.empty()) {
    GTEST_SKIP() << "this system has no device that is always full";
  }
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"list", rom_}, {"--help"}, {"--version"}, {"unpack", "--help"}}) {
    SCOPED_TRACE(args[0]);
    const ToolRun run = RunTool(args, full);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot write to standard output. " + SystemReason(ENOSPC) + "\n");
  }
}

// What the user gave reaches the terminal shown, never obeyed: no control byte in any message,
// a long field cut around its fault, a negative offset with its sign.
TEST_F(CliTest, MessagesShowTheUsersBytesWithoutObeyingThem) {
  const std::string list = dir_ / "list.txt";
  const std::string good = "0376F7:868000|0010\r\n";
  struct Case {
    std::string listText;  // the list given to extract -l
    std::string err;       // a part of stderr
  };
  const Case cases[] = {
      {good + "0376FC:868000|\x1B]0;x\x07\x1B[2J\r\n",
       "'$\\x1B]0;x\\x07\\x1B[2J' is not a valid integer value"},
      {good + "0376FC:868000|" + std::string(1'000'000, '0') + "G\r\n",
       "'…" + std::string(59, '0') + "G' is not a valid integer value"},
      {good + "ABCDE\x7F:868000|0010\r\n", "«ABCDE\\x7F» не годится для файла пакета"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    WriteBytes(list, BytesOf(c.listText));
    const ToolRun run = RunTool({"extract", rom_, "-l", list, "-d", dir_ / "packs"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    EXPECT_LT(run.err.size(), 1000u);
    EXPECT_EQ(
        std::find_if(run.err.begin(), run.err.end() - 1,
                     [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; }),
        run.err.end() - 1)
        << run.err;
  }
  // An address before the image: the offset keeps its sign.
  WriteBytes(list, BytesOf("0376F7:008000|0010\r\n"));
  ToolRun run = RunTool({"extract", rom_, "-l", list, "-d", dir_ / "packs"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("(смещение -0x400000, длина 0x0010, размер образа 0x040000)"),
            std::string::npos)
      << run.err;
#ifndef _WIN32
  // A path with a line break stays on one line (Windows allows no such name).
  run = RunTool({"pack", rom_, dir_ / "a\nb/out.bin"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Cannot create file \"" + (dir_ / "a\\nb/out.bin") + "\". " +
                         SystemReason(ENOENT) + "\n");
#endif
}

// A list saved as Unicode is refused by name, not misread as lines or as none.
TEST_F(CliTest, AListWithAByteOrderMarkIsRefused) {
  const std::string list = dir_ / "list.txt";
  const std::string line = "0376F7:868000|0010\r\n";
  std::string utf16le;
  std::string utf16be;
  for (char c : line) {
    utf16le += std::string{c, '\0'};
    utf16be += std::string{'\0', c};
  }
  struct Case {
    std::string bytes;
    std::string encoding;
  };
  for (const Case& c : {Case{"\xEF\xBB\xBF" + line, "UTF-8"}, Case{"\xFF\xFE" + utf16le, "UTF-16"},
                        Case{"\xFE\xFF" + utf16be, "UTF-16"}}) {
    WriteBytes(list, BytesOf(c.bytes));
    for (const char* command : {"extract", "check"}) {
      SCOPED_TRACE(std::string(command) + " " + c.encoding);
      const ToolRun run = RunTool({command, rom_, "-l", list});
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_EQ(run.err, texts::ListIsUnicode(list, c.encoding) + "\n");
      EXPECT_EQ(run.out, "");
    }
  }
  EXPECT_FALSE(fs::exists(dir_.path() / "packs"));
}

TEST_F(CliTest, AnOutputThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  const Bytes image = ReadBytes(rom_);
  fs::create_hard_link(PathOf(rom_), dir_.path() / "hard.smc");
  const std::string spelled = dir_ / "sub/../game.smc";
  std::filesystem::create_directory(dir_ / "sub");
  // Extraction: an image named like a pack in the folder it extracts into (another link to it
  // there, too), and a list that a line's pack file would be. The good first line writes nothing.
  const std::string tolvar = dir_ / "TOLVAR.smc";
  fs::create_hard_link(PathOf(rom_), PathOf(tolvar));
  std::filesystem::create_directory(dir_ / "out");
  fs::create_hard_link(PathOf(rom_), dir_.path() / "out" / "LINKED.smc");
  const std::string linked = Utf8Of(dir_.path() / "out" / "LINKED.smc");
  const std::string list = Utf8Of(dir_.path() / "out" / "LISTED.smc");
  const std::string first = "0376F7:868000|0010\r\n";
  WriteBytes(dir_ / "self.txt", BytesOf(first + "TOLVAR:868000|0010\r\n"));
  WriteBytes(dir_ / "linked.txt", BytesOf(first + "LINKED:868000|0010\r\n"));
  WriteBytes(list, BytesOf(first + "LISTED:868000|0010\r\n"));
  struct Case {
    std::vector<std::string> args;
    std::string output;  // as the message names it
    std::string input;
  };
  for (const Case& c :
       {Case{{"list", rom_, "-o", rom_}, rom_, rom_},
        Case{{"list", rom_, "-o", dir_ / "hard.smc"}, dir_ / "hard.smc", rom_},
        Case{{"pack", rom_, spelled}, rom_, rom_},
        Case{{"pack", rom_, dir_ / "hard.smc"}, dir_ / "hard.smc", rom_},
        Case{{"unpack", rom_, rom_, "-n", "8"}, rom_, rom_},
        Case{{"tiles", rom_, spelled, "--bpp", "4"}, rom_, rom_},
        Case{{"tiles", rom_, dir_ / "hard.smc", "--bpp", "2"}, dir_ / "hard.smc", rom_},
        Case{{"tiles", dir_ / "self.txt", rom_, "--bpp", "1", "--palette", rom_}, rom_, rom_},
        Case{{"extract", tolvar, "-d", Utf8Of(dir_.path()), "-l", dir_ / "self.txt"},
             tolvar,
             tolvar},
        Case{{"extract", rom_, "-d", dir_ / "out", "-l", dir_ / "linked.txt"}, linked, rom_},
        Case{{"extract", rom_, "-d", dir_ / "out", "-l", list}, list, list}}) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const ToolRun run = RunTool(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Файл \"" + c.output + "\" — это входной файл \"" + c.input +
                           "\": запись в него уничтожила бы исходные данные. Выберите другое "
                           "имя.\n");
    EXPECT_EQ(ReadBytes(rom_), image);
    EXPECT_FALSE(fs::exists(dir_.path() / "0376F7.smc"));
    EXPECT_FALSE(fs::exists(dir_.path() / "out/0376F7.smc"));
  }
}

// One rule for links, whatever the command: an output that is a symbolic link to one of the job's
// inputs is refused like the input itself (the link stays, and so does the file behind it); a
// link to anything else is replaced, and the file it led to is left as it was.
TEST_F(CliTest, ALinkToAnInputIsRefusedAndAnyOtherLinkIsReplaced) {
  const Bytes image = ReadBytes(rom_);
  const std::string link = dir_ / "link.smc";
  const std::string other = dir_ / "other.bin";
  const std::string list = dir_ / "list.txt";
  WriteBytes(list, BytesOf("0376F7:868000|0010\r\n"));
  const std::vector<std::vector<std::string>> commands = {
      {"pack", rom_, link},
      {"list", rom_, "-o", link},
      {"unpack", rom_, link, "-n", "8"},
      {"tiles", rom_, link, "--bpp", "4"},
  };
  for (const std::vector<std::string>& command : commands) {
    SCOPED_TRACE(command[0]);
    fs::remove(PathOf(link));
    if (const std::string noLink = testing::MakeSymbolicLink("game.smc", link); !noLink.empty()) {
      GTEST_SKIP() << noLink;
    }
    ToolRun run = RunTool(command);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Файл \"" + link + "\" — это входной файл \"" + rom_ +
                           "\": запись в него уничтожила бы исходные данные. Выберите другое "
                           "имя.\n");
    EXPECT_TRUE(fs::is_symlink(PathOf(link)));
    EXPECT_EQ(ReadBytes(rom_), image);

    fs::remove(PathOf(link));
    WriteBytes(other, BytesOf("other"));
    ASSERT_EQ(testing::MakeSymbolicLink("other.bin", link), "");
    run = RunTool(command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::is_symlink(PathOf(link)));
    EXPECT_EQ(ReadBytes(other), BytesOf("other"));
  }
  // Extraction into a folder where a pack's file would be a link to the list it follows.
  fs::create_directory(dir_.path() / "out");
  ASSERT_EQ(testing::MakeSymbolicLink("../list.txt", dir_ / "out/0376F7.smc"), "");
  const ToolRun run = RunTool({"extract", rom_, "-d", dir_ / "out", "-l", list});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Файл \"" + (dir_ / "out/0376F7.smc") + "\" — это входной файл \"" + list +
                         "\": запись в него уничтожила бы исходные данные. Выберите другое "
                         "имя.\n");
}

// `extract` beside a `packs` that is a symbolic link to a folder since removed.
TEST_F(CliTest, APacksLinkToNowhereIsNamedAsSuch) {
  const std::string packs = dir_ / "packs";
  if (const std::string noLink = testing::MakeSymbolicLink("gone", packs); !noLink.empty()) {
    GTEST_SKIP() << noLink;
  }
  const ToolRun run = RunTool({"extract", rom_});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "Папка для пакетов \"" + packs +
                         "\" — символическая ссылка на несуществующее место \"gone\". Удалите "
                         "ссылку или создайте папку, на которую она указывает; ничего не "
                         "записано.\n");
  EXPECT_FALSE(fs::exists(dir_.path() / "gone"));
}

}  // namespace
}  // namespace tolvarin

// The program on Windows itself: what differs there from POSIX, through the core and through the
// built tolvarin.exe. The tests run under Wine twice, once with the system code page 1252 and once
// with 1251, so that no name may depend on the ANSI code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/jobs.h"
#include "app/texts.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "pack/pack.h"
#include "rom/rom_image.h"
#include "tests/support/images.h"
#include "tests/support/run_tool.h"
#include "tests/support/thrown.h"

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::BytesOf;
using testing::kTableOffset;
using testing::ReadBytes;
using testing::RunTool;
using testing::ScratchFolder;
using testing::ToolRun;
using testing::WriteBytes;

// Bytes that text mode would change: Ctrl+Z (0x1A) ends a text file for the C run-time, CR LF
// becomes LF on reading and LF becomes CR LF on writing.
const Bytes kTextModeBytes = {0x1A, 'A',  '\r', '\n', 'B',  '\n', '\r', 0x1A,
                              0x00, '\r', '\r', '\n', 0xFF, 0x1A, '\n', 'Z'};

// The names the folder really holds, as UTF-16, as Explorer would show them.
std::vector<std::wstring> WideNames(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().wstring());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WindowsSystem, RunsInTheCodePageTheRunAskedFor) {
  const char* expected = std::getenv("TOLVARIN_EXPECT_CODE_PAGE");
  if (expected == nullptr) {
    GTEST_SKIP() << "TOLVARIN_EXPECT_CODE_PAGE is not set; the code page is " << ::GetACP();
  }
  EXPECT_EQ(std::to_string(::GetACP()), expected);
}

TEST(WindowsFiles, BytesTravelUnchangedWhateverTextModeWouldDo) {
  ScratchFolder dir;
  const std::string path = dir / "bytes.bin";
  WriteFileAtomic(path, kTextModeBytes);
  EXPECT_EQ(ReadBytes(dir.path() / "bytes.bin"), kTextModeBytes);
  Bytes read;
  EXPECT_FALSE(ReadWholeFile(path, read).has_value());
  EXPECT_EQ(read, kTextModeBytes);
  // A list with CR LF and a Ctrl+Z in a line: every line comes through.
  WriteBytes(dir.path() / "list.txt", BytesOf("A\r\nB\x1A"
                                              "C\r\nD\r\n"));
  EXPECT_EQ(LoadPointerList(dir / "list.txt"),
            "A\r\nB\x1A"
            "C\r\nD\r\n");
  SavePointerList(dir / "saved.txt", "A\r\nB\r\n");
  EXPECT_EQ(ReadBytes(dir.path() / "saved.txt"), BytesOf("A\r\nB\r\n"));
}

TEST(WindowsFiles, ReplacesAnExistingFileAndLeavesNoTemporary) {
  ScratchFolder dir;
  WriteBytes(dir.path() / "out.bin", BytesOf("an older and longer content"));
  SavePackedFile(dir / "out.bin", Bytes{1, 2, 3});
  SavePackedFile(dir / "out.bin", Bytes{4, 5});
  EXPECT_EQ(ReadBytes(dir.path() / "out.bin"), (Bytes{4, 5}));
  EXPECT_EQ(WideNames(dir.path()), (std::vector<std::wstring>{L"out.bin"}));
}

TEST(WindowsFiles, ARefusedReadOnlyTargetStaysAsItWas) {
  ScratchFolder dir;
  const fs::path target = dir.path() / "locked.bin";
  WriteBytes(target, BytesOf("old"));
  ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string message = testing::MessageOfThrown<Error>([&] {
    SavePackedFile(Utf8Of(target), Bytes{1, 2});
  });
  EXPECT_NE(message.find(FullPath(Utf8Of(target))), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(target), BytesOf("old"));
  EXPECT_EQ(WideNames(dir.path()), (std::vector<std::wstring>{L"locked.bin"}));
  ::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsPaths, DriveRootsKeepTheirSeparatorAndBackslashesSeparate) {
  struct Case {
    const char* path;
    const char* folder;
  };
  for (const Case& c :
       {Case{"C:\\x.smc", "C:\\"}, Case{"C:/x.smc", "C:\\"}, Case{"C:\\games\\x.smc", "C:\\games"},
        Case{"C:\\games/sub\\..\\x.smc", "C:\\games"},
        Case{"D:\\Мои игры\\Tolvarin (RU).smc", "D:\\Мои игры"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(RomFolderOf(c.path), c.folder);
  }
  for (const Case& c : {Case{"C:\\", "C:\\packs"}, Case{"C:\\games", "C:\\games\\packs"}}) {
    const std::optional<RomImage> image = RomImage::FromFileBytes({}, c.path, HeaderMode::kNo);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(PacksFolderOf(*image), c.folder);
  }
  EXPECT_EQ(FullPath("C:\\games\\"), "C:\\games");
  EXPECT_EQ(FullPath("C:\\"), "C:\\");
}

TEST(WindowsFiles, AFileOf3GiBIsRefusedByItsSizeBeforeAnythingIsRead) {
  ScratchFolder dir;
  const fs::path path = dir.path() / "huge.smc";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER size;
  size.QuadPart = 3LL << 30;
  const bool grown = ::SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
  ::CloseHandle(file);
  if (!grown) {
    GTEST_SKIP() << "this folder cannot hold a 3 GiB file";
  }
  const std::string message = testing::MessageOfThrown<Error>([&] { LoadRom(Utf8Of(path)); });
  EXPECT_NE(message.find("3221225472"), std::string::npos) << message;
  EXPECT_NE(message.find("2 ГиБ"), std::string::npos) << message;
}

// --- Names
// ----------------------------------------------------------------------------------------

// LoROM from bank 0x80: file offset 0 is 80:8000.
// Every byte coded as a literal, independent of the program's encoder.
Bytes LiteralPack(const Bytes& data) {
  Bytes packed;
  for (std::size_t start = 0; start < data.size(); start += 8) {
    const std::size_t count = std::min<std::size_t>(8, data.size() - start);
    packed.push_back(static_cast<std::uint8_t>(0xFF00 >> count));
    packed.push_back(0x00);
    packed.insert(packed.end(), data.begin() + static_cast<std::ptrdiff_t>(start),
                  data.begin() + static_cast<std::ptrdiff_t>(start + count));
  }
  return packed;
}

// An image whose table lists two packs of 16 bytes at 80:9000 and 80:A000; the first holds the
// bytes text mode would change, the second their reverse.
Bytes ImageWithTwoPacks() {
  Bytes image(0x40000, 0xAA);
  const Bytes first = LiteralPack(kTextModeBytes);
  const Bytes second = LiteralPack(Bytes(kTextModeBytes.rbegin(), kTextModeBytes.rend()));
  std::copy(first.begin(), first.end(), image.begin() + 0x1000);
  std::copy(second.begin(), second.end(), image.begin() + 0x2000);
  const Bytes table = {0x10, 0x00, 0x00, 0x90, 0x80, 0x10, 0x00, 0x00, 0xA0, 0x80, 0xFF, 0xFF};
  std::copy(table.begin(), table.end(), image.begin() + kTableOffset);
  return image;
}

// "ПАКЕТ1:809000|0010" and "Ёжик01:80A000|0010" in Windows-1251, CR LF after each.
const Bytes kCp1251List = {0xCF, 0xC0, 0xCA, 0xC5, 0xD2, '1', ':', '8', '0',  '9',
                           '0',  '0',  '0',  '|',  '0',  '0', '1', '0', '\r', '\n',
                           0xA8, 0xE6, 0xE8, 0xEA, '0',  '1', ':', '8', '0',  'A',
                           '0',  '0',  '0',  '|',  '0',  '0', '1', '0', '\r', '\n'};

TEST(WindowsNames, CaseOnlyCollisionsAreRefusedWhereTheFolderIgnoresCase) {
  ScratchFolder dir;
  WriteBytes(dir.path() / "game.smc", ImageWithTwoPacks());
  const RomImage image = LoadRom(dir / "game.smc");
  struct Case {
    const char* first;
    const char* second;
    const char* firstName;
    const char* secondLabel;
  };
  for (const Case& c :
       {Case{"abcdef:809000|0010", "ABCDEF:80A000|0010", "abcdef", "ABCDEF (80:A000)"},
        Case{"ёжик01:809000|0010", "Ёжик01:80A000|0010", "ёжик01", "Ёжик01 (80:A000)"}}) {
    SCOPED_TRACE(c.second);
    const std::string folder = dir / "packs";
    const std::string message = testing::MessageOfThrown<Error>([&] {
      ExtractPacks(image, {c.first, c.second}, folder);
    });
    EXPECT_NE(message.find("только регистром"), std::string::npos) << message;
    // Named by its label, as every message names a line.
    EXPECT_EQ(message.find("Строка " + std::string(c.secondLabel) + ": "), 0u) << message;
    // The first pack's file stays as written, under its own name.
    const fs::path written = PathOf(folder) / PathOf(std::string(c.firstName) + ".smc");
    EXPECT_EQ(ReadBytes(written), kTextModeBytes);
    EXPECT_EQ(WideNames(PathOf(folder)).size(), 1u);
    fs::remove_all(PathOf(folder));
  }
  // The same name twice is one file replaced, as ever.
  EXPECT_EQ(ExtractPacks(image, {"abcdef:809000|0010", "abcdef:80A000|0010"}, dir / "packs"), 2);
}

// The program's own packing of `data`, as the bytes a file holds.
Bytes Packed(const Bytes& data) {
  const ByteBuffer packed = EncodePack(data);
  return Bytes(packed.begin(), packed.end());
}

// --- The tool end to end
// --------------------------------------------------------------------------

class WindowsTool : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::create_directory(games_));
    WriteBytes(PathOf(rom_), ImageWithTwoPacks());
    WriteBytes(PathOf(list_), kCp1251List);
  }
  ScratchFolder dir_;
  const fs::path games_ = dir_.path() / PathOf("Мои игры");
  const std::string folder_ = Utf8Of(games_);
  const std::string rom_ = folder_ + "\\Tolvarin (RU).smc";
  const std::string list_ = folder_ + "\\список.txt";
};

TEST_F(WindowsTool, ListsExtractsAndPacksUnderACyrillicFolder) {
  // Lines end in LF alone on a pipe or file, as scripts expect.
  ToolRun run = RunTool({"list", rom_});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "0376F7:809000|0010\n0376FC:80A000|0010\n");

  run = RunTool({"extract", rom_, "-l", list_});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, texts::Extracted(2) + "\n");
  const fs::path packs = games_ / L"packs";
  EXPECT_EQ(WideNames(packs), (std::vector<std::wstring>{L"Ёжик01.smc", L"ПАКЕТ1.smc"}));
  EXPECT_EQ(ReadBytes(packs / L"ПАКЕТ1.smc"), kTextModeBytes);
  EXPECT_EQ(ReadBytes(packs / L"Ёжик01.smc"),
            Bytes(kTextModeBytes.rbegin(), kTextModeBytes.rend()));

  // Pack and unpack give the file back, byte for byte.
  const std::string packed = folder_ + "\\Ёжик01.pak";
  const std::string unpacked = folder_ + "\\Ёжик01.out";
  run = RunTool({"pack", Utf8Of(packs / L"ПАКЕТ1.smc"), packed});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(PathOf(packed)), Packed(kTextModeBytes));
  run = RunTool({"unpack", packed, unpacked, "-n", "16"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(PathOf(unpacked)), kTextModeBytes);

  // Saving over an existing file replaces it.
  run = RunTool({"list", rom_, "-o", list_});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(PathOf(list_)), BytesOf("0376F7:809000|0010\r\n0376FC:80A000|0010\r\n"));
  run = RunTool({"pack", list_, packed});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadBytes(PathOf(packed)),
            Packed(BytesOf("0376F7:809000|0010\r\n0376FC:80A000|0010\r\n")));
}

TEST_F(WindowsTool, MessagesNameCyrillicPathsAndDevicesActAsDevices) {
  const std::string missing = folder_ + "\\нет такого.txt";
  ToolRun run = RunTool({"extract", rom_, "-l", missing});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.find("Cannot open file \"" + missing + "\". "), 0u) << run.err;

  // NUL takes whatever is written, as /dev/null does; reading it is refused as on Linux.
  run = RunTool({"pack", rom_, "NUL"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  run = RunTool({"list", rom_, "-o", "nul"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  run = RunTool({"pack", "NUL", folder_ + "\\x.pak"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(fs::exists(games_ / L"x.pak"));
}

}  // namespace
}  // namespace tolvarin

// What the commands do when the file system fails under them: they stop with the system's reason
// and the full path, keep every file that was good before, and leave no partial or temporary file.
//
// Root ignores file permissions, so permission bits cannot make these failures. Instead each case
// mounts a tmpfs of its own: size-limited for a disk that fills up, remounted read-only for a
// read-only folder. The mount comes down again however the case ends. Without root, or where
// mounting is not allowed, those cases skip and say why.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/jobs.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "pack/pack.h"
#include "rom/rom_image.h"
#include "tests/support/files.h"
#include "tests/support/images.h"
#include "tests/support/system.h"
#include "tests/support/thrown.h"

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr std::size_t kPage = 4096;  // tmpfs counts its size in pages

using testing::ScratchMount;

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() : folder_("tolvarin-failure-"), path_(Utf8Of(folder_.path())) {}
  const std::string& path() const { return path_; }

 private:
  testing::ScratchFolder folder_;
  std::string path_;
};

using testing::ReadBytes;
using testing::WriteBytes;

std::vector<std::string> FolderNames(const std::string& path) {
  return testing::FolderEntries(path);
}

// The pointer line of a pack at a file offset inside the first 64 KiB (banks 80 and 81).
std::string LineFor(const std::string& name, std::size_t offset, std::size_t length) {
  const std::size_t bank = 0x80 + 2 * (offset / 0x10000) + (offset / 0x8000) % 2;
  const std::size_t address = 0x8000 + offset % 0x8000;
  char text[32];
  std::snprintf(text, sizeof text, ":%02zX%04zX|%04zX", bank, address, length);
  return name + text;
}

// An image holding one pack of SeededBytes(length, k, 23) (bytes the pack format cannot shrink
// much) for each name, and the lines that list them.
struct PackedImage {
  RomImage image;
  std::vector<std::string> lines;
  std::vector<Bytes> unpacked;
};

PackedImage MakePackedImage(const std::vector<std::string>& names, std::size_t length) {
  PackedImage packed;
  Bytes bytes;
  for (std::size_t k = 0; k < names.size(); ++k) {
    packed.unpacked.push_back(testing::SeededBytes(length, static_cast<std::uint32_t>(k + 1), 23));
    const auto pack = EncodePack(packed.unpacked.back());
    packed.lines.push_back(LineFor(names[k], bytes.size(), length));
    bytes.insert(bytes.end(), pack.begin(), pack.end());
  }
  packed.image = *RomImage::FromFileBytes(std::move(bytes), "/nonexistent", HeaderMode::kNo);
  return packed;
}

TEST(ExtractPacksFailure, DiskFillingUpStopsAtTheLineThatDoesNotFitAndKeepsTheEarlierFiles) {
  // Seven pages: each pack fills three, so the third one finds only one page left.
  ScratchMount mount(7 * kPage);
  if (!mount.mounted()) {
    GTEST_SKIP() << mount.skipReason();
  }
  const PackedImage packed = MakePackedImage({"pack01", "pack02", "pack03", "pack04"}, 10000);
  const std::string folder = mount.path() + "/packs";

  const std::string message = testing::MessageOfThrown<FileError>(
      [&] { ExtractPacks(packed.image, packed.lines, folder); });

  EXPECT_THAT(message, AllOf(HasSubstr("No space left on device"),
                             HasSubstr("\"" + FullPath(folder + "/pack03.smc") + "\"")));
  // No partial pack03.smc, no temporary file of it, nothing for the line after it.
  EXPECT_THAT(FolderNames(folder), ElementsAre("pack01.smc", "pack02.smc"));
  EXPECT_EQ(ReadBytes(folder + "/pack01.smc"), packed.unpacked[0]);
  EXPECT_EQ(ReadBytes(folder + "/pack02.smc"), packed.unpacked[1]);
}

TEST(ExtractPacksFailure, ReadOnlyOutputFolderWritesNothing) {
  const PackedImage packed = MakePackedImage({"pack01"}, 100);
  struct Case {
    const char* what;
    bool folderExists;
    const char* named;  // the path the message names, below the mount
  };
  for (const Case& c : {Case{"packs exists", true, "/packs/pack01.smc"},
                        Case{"packs must be made", false, "/packs"}}) {
    SCOPED_TRACE(c.what);
    ScratchMount mount(16 * kPage);
    if (!mount.mounted()) {
      GTEST_SKIP() << mount.skipReason();
    }
    const std::string folder = mount.path() + "/packs";
    if (c.folderExists) {
      ASSERT_TRUE(fs::create_directory(folder));
    }
    ASSERT_EQ(mount.MakeReadOnly(), "");
    ASSERT_FALSE(HasFatalFailure());

    const std::string message = testing::MessageOfThrown<FileError>(
        [&] { ExtractPacks(packed.image, packed.lines, folder); });

    EXPECT_THAT(message, AllOf(HasSubstr("Read-only file system"),
                               HasSubstr("\"" + FullPath(mount.path() + c.named) + "\"")));
    if (c.folderExists) {
      EXPECT_THAT(FolderNames(mount.path()), ElementsAre("packs"));
      EXPECT_THAT(FolderNames(folder), IsEmpty());
    } else {
      EXPECT_THAT(FolderNames(mount.path()), IsEmpty());
    }
  }
}

TEST(ExtractPacksFailure, OutputFolderPathThatIsAFileIsRefusedAndLeftAlone) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const std::string file = temp.path() + "/packs";
  const Bytes fileBytes = {'k', 'e', 'e', 'p'};
  WriteBytes(file, fileBytes);
  const PackedImage packed = MakePackedImage({"pack01"}, 100);
  // "packs" itself is a file, or a folder is asked for inside that file.
  for (const std::string& folder : {file, file + "/sub"}) {
    SCOPED_TRACE(folder);
    const std::string message = testing::MessageOfThrown<FileError>(
        [&] { ExtractPacks(packed.image, packed.lines, folder); });
    EXPECT_THAT(message, HasSubstr("\"" + FullPath(folder) + "\". "));
    // Windows says "path not found" for a folder asked for inside a file.
    if (!PathOf("C:\\").has_root_name()) {
      EXPECT_THAT(message, HasSubstr("Not a directory"));
    }
    EXPECT_EQ(ReadBytes(file), fileBytes);
    EXPECT_THAT(FolderNames(temp.path()), ElementsAre("packs"));
  }
}

TEST(LoadRomImageFailure, ImagePathThatIsAFolderFailsAndKeepsTheLoadedImage) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const Bytes imageBytes = {1, 2, 3};
  WriteBytes(temp.path() + "/game.smc", imageBytes);
  fs::create_directory(temp.path() + "/folder.smc");

  RomImage image = LoadRom(temp.path() + "/game.smc");
  for (const std::string& path :
       {temp.path() + "/folder.smc", temp.path() + "/folder.smc/", temp.path()}) {
    SCOPED_TRACE(path);
    const std::string message = testing::MessageOfThrown<FileError>([&] { image = LoadRom(path); });
    EXPECT_EQ(message, SystemReason(EISDIR));
    EXPECT_EQ(image.RomBytes(), imageBytes);
    EXPECT_EQ(image.RomSize(), 3);
    EXPECT_EQ(image.RomFolder(), temp.path());
  }
}

// Save pointers and Compress replace an existing file; when the new bytes cannot all be written,
// the old file must stay exactly as it was.
struct Saver {
  const char* name;
  std::function<void(const std::string&)> save;  // saves 6000 bytes or more at the path
};

std::vector<Saver> Savers() {
  std::string list;
  while (list.size() < 6000) {
    list += "0376F7:C3A2B0|0800\r\n";
  }
  const auto packed = EncodePack(testing::SeededBytes(6000, 7, 23));
  return {
      {"SavePointerList", [list](const std::string& path) { SavePointerList(path, list); }},
      {"SavePackedFile", [packed](const std::string& path) { SavePackedFile(path, packed); }},
  };
}

TEST(SaveFailure, FolderFillingUpKeepsTheOldFile) {
  const Bytes oldBytes = {'o', 'l', 'd', '\r', '\n'};
  for (const Saver& saver : Savers()) {
    SCOPED_TRACE(saver.name);
    // Two pages: the old file takes one, the new bytes need two.
    ScratchMount mount(2 * kPage);
    if (!mount.mounted()) {
      GTEST_SKIP() << mount.skipReason();
    }
    const std::string target = mount.path() + "/target.bin";
    WriteBytes(target, oldBytes);

    const std::string message = testing::MessageOfThrown<FileError>([&] { saver.save(target); });

    EXPECT_THAT(message, AllOf(HasSubstr("No space left on device"),
                               HasSubstr("\"" + FullPath(target) + "\"")));
    EXPECT_EQ(ReadBytes(target), oldBytes);
    EXPECT_THAT(FolderNames(mount.path()), ElementsAre("target.bin"));
  }
}

TEST(SaveFailure, ReadOnlyFolderKeepsTheOldFile) {
  const Bytes oldBytes = {'o', 'l', 'd', '\r', '\n'};
  for (const Saver& saver : Savers()) {
    SCOPED_TRACE(saver.name);
    ScratchMount mount(16 * kPage);
    if (!mount.mounted()) {
      GTEST_SKIP() << mount.skipReason();
    }
    const std::string target = mount.path() + "/target.bin";
    WriteBytes(target, oldBytes);
    ASSERT_EQ(mount.MakeReadOnly(), "");
    ASSERT_FALSE(HasFatalFailure());

    const std::string message = testing::MessageOfThrown<FileError>([&] { saver.save(target); });

    EXPECT_THAT(message, AllOf(HasSubstr("Read-only file system"),
                               HasSubstr("\"" + FullPath(target) + "\"")));
    EXPECT_EQ(ReadBytes(target), oldBytes);
    EXPECT_THAT(FolderNames(mount.path()), ElementsAre("target.bin"));
  }
}

}  // namespace
}  // namespace tolvarin

// What a write may change, on every system: a folder is refused, an abandoned writer leaves the
// target as it was, a link at the target is replaced rather than followed, and an output that
// would reach an input is recognised by any spelling of its path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/platform.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system.h"
#include "tests/support/thrown.h"
#ifndef _WIN32
#include "base/platform_posix.h"
#endif

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

using TempFolder = testing::ScratchFolder;
using testing::ReadBytes;
using testing::WriteBytes;

platform::FileStatus StatusOf(const std::string& path) {
  platform::FileStatus status;
  EXPECT_EQ(platform::StatusOfPath(path, status, /*followLinks=*/false), 0) << path;
  return status;
}

// How a replacement may hold its temporary file: on Linux unnamed, or named beside the target
// where the file system has no unnamed files; Windows always names it.
struct TemporaryKind {
  const char* what;
  bool named;
};
#ifdef _WIN32
const std::vector<TemporaryKind> kTemporaryKinds = {{"named temporary", true}};
void UseTemporaryKind(const TemporaryKind&) {}
#else
const std::vector<TemporaryKind> kTemporaryKinds = {{"unnamed temporary", false},
                                                    {"named temporary", true}};
void UseTemporaryKind(const TemporaryKind& kind) {
  platform::PreferNamedTemporaries(kind.named);
}
#endif

const Bytes kNew = {'n', 'e', 'w', 0, 0xFF, '\n'};
const Bytes kOld = {'o', 'l', 'd'};

TEST(WriteFileAtomic, FolderIsRefusedWithItsFullPath) {
  TempFolder temp;
  fs::create_directory(temp.path() / "packs");
  WriteBytes(temp / "packs/keep", kOld);
  for (const std::string& target : {temp / "packs", temp / "packs/", temp / "packs/."}) {
    SCOPED_TRACE(target);
    const std::string message =
        testing::MessageOfThrown<FileError>([&] { WriteFileAtomic(target, kNew); });
    EXPECT_EQ(message, "Cannot create file \"" + temp / "packs" + "\". Is a directory");
    EXPECT_THAT(testing::FolderEntries(temp / "packs"), ElementsAre("keep"));
    EXPECT_EQ(ReadBytes(temp / "packs/keep"), kOld);
  }
  // A name ending in a slash names a folder even when none is there.
  EXPECT_EQ(testing::MessageOfThrown<FileError>([&] { WriteFileAtomic(temp / "missing/", kNew); }),
            "Cannot create file \"" + temp / "missing" + "\". Is a directory");
  EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("packs"));
}

TEST(FileWriter, AWriterLeftWithoutCommitChangesNothing) {
  TempFolder temp;
  for (const TemporaryKind& kind : kTemporaryKinds) {
    SCOPED_TRACE(kind.what);
    UseTemporaryKind(kind);
    WriteBytes(temp / "target", kOld);
    {
      FileWriter writer(temp / "target");
      writer.Write(kNew);
      EXPECT_THAT(testing::FolderEntries(temp.path()), ::testing::Contains("target"));
    }
    EXPECT_EQ(ReadBytes(temp / "target"), kOld);
    EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("target"));
    // Written in two pieces and committed, it is the pieces in order.
    FileWriter writer(temp / "target");
    writer.Write(kNew);
    writer.Write(kOld);
    writer.Commit();
    Bytes both = kNew;
    both.insert(both.end(), kOld.begin(), kOld.end());
    EXPECT_EQ(ReadBytes(temp / "target"), both);
    EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("target"));
  }
  UseTemporaryKind(kTemporaryKinds.front());
}

TEST(WriteFileAtomic, ALinkAtTheTargetIsReplacedAndItsTargetNeverConsulted) {
  TempFolder temp;
  WriteBytes(temp / "elsewhere", kOld);
  // Permissions no new file would get, so that copying them from the link's target would show.
  fs::permissions(temp.path() / "elsewhere", fs::perms::owner_all | fs::perms::set_uid);
  if (const std::string why = testing::MakeSymbolicLink("elsewhere", temp / "target");
      !why.empty()) {
    GTEST_SKIP() << why;
  }
  const platform::FileStatus elsewhereBefore = StatusOf(temp / "elsewhere");
  WriteFileAtomic(temp / "fresh", kNew);

  WriteFileAtomic(temp / "target", kNew);

  const platform::FileStatus target = StatusOf(temp / "target");
  EXPECT_EQ(target.type, platform::FileType::kRegular);
  EXPECT_EQ(target.permissions, StatusOf(temp / "fresh").permissions);
  EXPECT_EQ(ReadBytes(temp / "target"), kNew);
  EXPECT_EQ(ReadBytes(temp / "elsewhere"), kOld);
  EXPECT_EQ(StatusOf(temp / "elsewhere").permissions, elsewhereBefore.permissions);
  EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("elsewhere", "fresh", "target"));
}

TEST(WriteWouldReach, CatchesEverySpellingOfTheInput) {
  TempFolder temp;
  const std::string input = temp / "rom.smc";
  WriteBytes(input, kOld);
  fs::create_directory(temp.path() / "sub");
  fs::create_hard_link(temp.path() / "rom.smc", temp.path() / "hard.smc");
  WriteBytes(temp / "other.smc", kOld);

  struct Case {
    std::string output;
    bool reaches;
  };
  for (const Case& c : {Case{input, true}, Case{temp / "sub/../rom.smc", true},
                        Case{temp / "./rom.smc", true}, Case{temp / "hard.smc", true},
                        Case{temp / "other.smc", false}, Case{temp / "missing.smc", false}}) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(WriteWouldReach(c.output, input), c.reaches);
  }
  EXPECT_FALSE(IsSameFile(temp / "missing.smc", temp / "missing.smc"));
}

TEST(WriteWouldReach, ALinkToTheInputIsNotReachedForWritingReplacesIt) {
  TempFolder temp;
  const std::string input = temp / "rom.smc";
  WriteBytes(input, kOld);
  if (const std::string why = testing::MakeSymbolicLink("rom.smc", temp / "soft.smc");
      !why.empty()) {
    GTEST_SKIP() << why;
  }
  EXPECT_TRUE(IsSameFile(temp / "soft.smc", input));
  EXPECT_FALSE(WriteWouldReach(temp / "soft.smc", input));
}

}  // namespace
}  // namespace tolvarin

// What a write may change where only POSIX systems have the thing at stake: devices and FIFOs
// written in place, modes and owners kept without their special bits, files the user may not
// write left alone, descriptor paths that lead to an input, and no temporary file surviving a
// signal. (files_test.cpp holds the cases every system shares; files_windows_test.cpp says why
// each of these has no Windows form.)
//
// Device nodes are made with mknod in a private folder (never the system's own /dev); that takes
// root, as do the cases that run a child as the unprivileged user `nobody`. Without them those
// cases skip and say why.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/error.h"
#include "base/files.h"
#include "base/platform.h"
#include "base/platform_posix.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using ::testing::ElementsAre;

using TempFolder = testing::ScratchFolder;
using testing::ReadBytes;
using testing::WriteBytes;

struct stat LinkStatus(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path << ": " << SystemReason(errno);
  return info;
}

const Bytes kNew = {'n', 'e', 'w', 0, 0xFF, '\n'};
const Bytes kOld = {'o', 'l', 'd'};

// Sets the umask for one scope.
class Umask {
 public:
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;
  ~Umask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

// --- Targets that are not regular files ---------------------------------------------------------

TEST(WriteFileAtomic, CharacterDeviceIsWrittenInPlaceNotReplaced) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  // A null device of our own, in our own folder; also reached through a link to it.
  const std::string device = temp / "null";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node (mknod needs root on a file system that allows "
                    "devices): "
                 << SystemReason(errno);
  }
  ASSERT_EQ(::symlink("null", (temp / "link").c_str()), 0);
  const struct stat before = LinkStatus(device);

  for (const std::string& target : {device, temp / "link"}) {
    SCOPED_TRACE(target);
    WriteFileAtomic(target, kNew);
    const struct stat after = LinkStatus(device);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_TRUE(S_ISLNK(LinkStatus(temp / "link").st_mode));
    EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("link", "null"));
  }
}

TEST(WriteFileAtomic, FifoAndDescriptorPathsAreWrittenInPlace) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  const std::string fifo = temp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  // /dev/fd/N and /proc/self/fd/N are how a shell's >(...) and /dev/stdout reach a pipe.
  const std::string procPath = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
  const std::string devFdPath = "/dev/fd/" + std::to_string(pipeEnds[1]);

  struct Case {
    std::string target;
    std::string readFrom;
  };
  for (const Case& c : {Case{fifo, fifo}, Case{procPath, ""}, Case{devFdPath, ""}}) {
    SCOPED_TRACE(c.target);
    Bytes received;
    std::thread reader([&] {
      const int fd = c.readFrom.empty() ? pipeEnds[0] : ::open(c.readFrom.c_str(), O_RDONLY);
      std::uint8_t buffer[64];
      while (received.size() < kNew.size()) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
          break;
        }
        received.insert(received.end(), buffer, buffer + n);
      }
      if (!c.readFrom.empty()) {
        ::close(fd);
      }
    });
    WriteFileAtomic(c.target, kNew);
    reader.join();
    EXPECT_EQ(received, kNew);
    EXPECT_TRUE(S_ISFIFO(LinkStatus(fifo).st_mode));
    EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("fifo"));
  }
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

// --- Modes and owners ---------------------------------------------------------------------------

TEST(WriteFileAtomic, ModesKeepOnlyThePermissionBits) {
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  Umask mask(027);
  struct Case {
    const char* what;
    mode_t before;  // 0: no file stands there
    mode_t after;
  };
  for (const Case& c : {Case{"new file: 0666 less the umask", 0, 0640},
                        Case{"setuid, setgid and sticky are dropped", 07755, 0755},
                        Case{"plain bits are kept, umask or not", 0604, 0604},
                        Case{"a read-only file stays read-only", 0444, 0444}}) {
    SCOPED_TRACE(c.what);
    const std::string target = temp / "target";
    fs::remove(target);
    if (c.before != 0) {
      WriteBytes(target, kOld);
      ASSERT_EQ(::chmod(target.c_str(), c.before), 0);
    }
    if (c.before == 0444 && ::geteuid() != 0) {
      continue;  // only root may replace it; the refusal is tested below
    }
    WriteFileAtomic(target, kNew, /*sync=*/false);
    EXPECT_EQ(LinkStatus(target).st_mode & 07777, c.after);
    EXPECT_EQ(ReadBytes(target), kNew);
    EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("target"));
  }
}

// Runs `action` in a child process as the user `nobody` and returns what it reports: the text of
// the FileError it threw, or "ok".
struct AsNobody {
  std::string skipReason;
  uid_t uid = 0;
  gid_t gid = 0;

  AsNobody() {
    if (::geteuid() != 0) {
      skipReason = "not root: cannot run a child as another user";
      return;
    }
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr) {
      skipReason = "no user 'nobody' on this system";
      return;
    }
    uid = entry->pw_uid;
    gid = entry->pw_gid;
  }

  std::string Run(const std::function<void()>& action) const {
    int ends[2];
    if (::pipe(ends) != 0) {
      return "pipe failed";
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(ends[0]);
      std::string result = "ok";
      if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
        result = "cannot become nobody";
      } else {
        try {
          action();
        } catch (const std::exception& e) {
          result = e.what();
        }
      }
      [[maybe_unused]] ssize_t written = ::write(ends[1], result.data(), result.size());
      ::_exit(0);
    }
    ::close(ends[1]);
    std::string result;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0) {
      result.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
  }
};

TEST(WriteFileAtomic, AFileTheUserMayNotWriteIsRefusedAndKept) {
  const AsNobody nobody;
  if (!nobody.skipReason.empty()) {
    GTEST_SKIP() << nobody.skipReason;
  }
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  // The folder lets nobody make and rename files, so only the file's own permission can refuse.
  ASSERT_EQ(::chmod(temp.path().c_str(), 0777), 0);
  struct Case {
    const char* what;
    uid_t owner;
    mode_t mode;
  };
  for (const Case& c : {Case{"its own file, made read-only", nobody.uid, 0444},
                        Case{"another user's file", 0, 0644}}) {
    SCOPED_TRACE(c.what);
    const std::string target = temp / "target.smc";
    WriteBytes(target, kOld);
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.owner == 0 ? 0 : nobody.gid), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    const ino_t inode = LinkStatus(target).st_ino;

    EXPECT_EQ(nobody.Run([&] { WriteFileAtomic(target, kNew); }),
              "Cannot create file \"" + target + "\". Permission denied");
    EXPECT_EQ(ReadBytes(target), kOld);
    EXPECT_EQ(LinkStatus(target).st_ino, inode);
    EXPECT_EQ(LinkStatus(target).st_mode & 07777, c.mode);
    EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("target.smc"));
  }
}

TEST(WriteFileAtomic, OwnerIsKeptWhereAllowedAndAGroupThatCannotBeKeptGainsNothing) {
  const AsNobody nobody;
  if (!nobody.skipReason.empty()) {
    GTEST_SKIP() << nobody.skipReason;
  }
  TempFolder temp;
  ASSERT_FALSE(temp.path().empty());
  ASSERT_EQ(::chmod(temp.path().c_str(), 0777), 0);
  const std::string target = temp / "target.smc";

  // Root replacing another user's file: the new file is still theirs.
  WriteBytes(target, kOld);
  ASSERT_EQ(::chown(target.c_str(), nobody.uid, nobody.gid), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  WriteFileAtomic(target, kNew);
  EXPECT_EQ(LinkStatus(target).st_uid, nobody.uid);
  EXPECT_EQ(LinkStatus(target).st_gid, nobody.gid);
  EXPECT_EQ(LinkStatus(target).st_mode & 07777, 0640u);

  // nobody replacing its own file whose group (root's) it does not belong to: the new file is in
  // nobody's group, which may only do what everyone else could.
  ASSERT_EQ(::chown(target.c_str(), nobody.uid, 0), 0);
  ASSERT_EQ(::chmod(target.c_str(), 0664), 0);
  EXPECT_EQ(nobody.Run([&] { WriteFileAtomic(target, kOld); }), "ok");
  EXPECT_EQ(ReadBytes(target), kOld);
  EXPECT_EQ(LinkStatus(target).st_uid, nobody.uid);
  EXPECT_EQ(LinkStatus(target).st_gid, nobody.gid);
  EXPECT_EQ(LinkStatus(target).st_mode & 07777, 0644u);
}

// --- Outputs that are inputs --------------------------------------------------------------------

TEST(WriteWouldReach, TheInputsOwnDescriptorPathReachesIt) {
  TempFolder temp;
  const std::string input = temp / "rom.smc";
  WriteBytes(input, kOld);
  const int fd = ::open(input.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteWouldReach("/proc/self/fd/" + std::to_string(fd), input));
  EXPECT_TRUE(WriteWouldReach("/dev/fd/" + std::to_string(fd), input));
  WriteBytes(temp / "other.smc", kOld);
  EXPECT_FALSE(WriteWouldReach("/dev/fd/" + std::to_string(fd), temp / "other.smc"));
  ::close(fd);
}

// --- Signals ------------------------------------------------------------------------------------

// Whether the process holds an unnamed file of `folder` open (Linux shows it as
// "<folder>/#<inode> (deleted)").
bool HoldsUnnamedFileIn(pid_t pid, const std::string& folder) {
  std::error_code ec;
  for (const fs::directory_entry& entry :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    char text[4096];
    const ssize_t n = ::readlink(entry.path().c_str(), text, sizeof text);
    if (n > 0 && std::string_view(text, static_cast<std::size_t>(n)).starts_with(folder + "/#")) {
      return true;
    }
  }
  return false;
}

// Starts `write` in a child, sends it `signalNumber` as soon as its temporary file shows up in
// `folder` (a new name, or an unnamed file it holds open), and returns its wait status.
int InterruptWhenTheTemporaryAppears(const std::string& folder, int signalNumber,
                                     const std::function<void()>& write) {
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  ::inotify_add_watch(watch, folder.c_str(), IN_CREATE);
  const pid_t child = ::fork();
  if (child == 0) {
    write();
    ::_exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool sent = false;
  while (!sent && std::chrono::steady_clock::now() < deadline) {
    alignas(inotify_event) char events[4096];
    if (::read(watch, events, sizeof events) > 0 || HoldsUnnamedFileIn(child, folder)) {
      ::kill(child, signalNumber);
      sent = true;
    }
    if (::waitpid(child, nullptr, WNOHANG | WNOWAIT) == child) {
      break;  // ended before anything was seen
    }
  }
  ::close(watch);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(sent) << "the temporary file never appeared";
  return status;
}

TEST(WriteFileAtomic, NoTemporarySurvivesASignalAndTheOldFileStays) {
  struct Path {
    const char* what;
    bool named;
  };
  const std::vector<Path> paths = {
      {"the unnamed temporary", false},
      {"the named temporary", true},
  };
  for (const Path& path : paths) {
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(path.what) + ", " + strsignal(signalNumber));
      TempFolder temp;
      ASSERT_FALSE(temp.path().empty());
      const std::string target = temp / "big.smc";
      // Big enough that writing and flushing it takes a while after the file appears. On a busy
      // machine the writer now and then finishes before the signal lands, which proves nothing
      // either way (the new file is then whole): that attempt is made again.
      const Bytes bytes(32u << 20, 0x5A);
      int status = 0;
      for (int attempt = 0; attempt < 5; ++attempt) {
        WriteBytes(target, kOld);
        status = InterruptWhenTheTemporaryAppears(temp.path(), signalNumber, [&] {
          platform::PreferNamedTemporaries(path.named);
          WriteFileAtomic(target, bytes);
        });
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
          break;
        }
        ASSERT_EQ(ReadBytes(target), bytes) << "the writer ended well but its file is not whole";
      }

      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber)
          << "wait status " << status;
      EXPECT_THAT(testing::FolderEntries(temp.path()), ElementsAre("big.smc"));
      EXPECT_EQ(ReadBytes(target), kOld);
    }
  }
}

}  // namespace
}  // namespace tolvarin

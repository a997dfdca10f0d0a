// The POSIX form of base/platform.h (Linux first; other POSIX systems take the named-temporary
// paths).
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/platform.h"
#include "base/platform_posix.h"

namespace tolvarin::platform {
namespace {

FileType TypeOf(mode_t mode) {
  if (S_ISREG(mode))
    return FileType::kRegular;
  if (S_ISDIR(mode))
    return FileType::kFolder;
  if (S_ISLNK(mode))
    return FileType::kSymlink;
  if (S_ISCHR(mode))
    return FileType::kCharDevice;
  if (S_ISBLK(mode))
    return FileType::kBlockDevice;
  if (S_ISFIFO(mode))
    return FileType::kFifo;
  if (S_ISSOCK(mode))
    return FileType::kSocket;
  return FileType::kOther;
}

void Fill(const struct stat& info, FileStatus& status) {
  status.type = TypeOf(info.st_mode);
  status.size = info.st_size < 0 ? 0 : static_cast<std::uint64_t>(info.st_size);
  status.permissions = static_cast<std::uint32_t>(info.st_mode & 0777);
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.inode = static_cast<std::uint64_t>(info.st_ino);
  status.owner = static_cast<std::uint32_t>(info.st_uid);
  status.group = static_cast<std::uint32_t>(info.st_gid);
}

int Fd(const File& file) {
  return static_cast<int>(file.handle());
}

// Writes everything or returns the errno of the failure (0 on success).
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    if (n == 0) {
      return EIO;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string FolderOf(const std::string& path) {
  const std::filesystem::path target(path);
  return target.has_parent_path() ? target.parent_path().string() : std::string(".");
}

// --- Signals ------------------------------------------------------------------------------------
//
// A named temporary file exists from its creation until its rename. If SIGINT, SIGTERM or SIGHUP
// ends the process meanwhile, the handler below removes it and then lets the signal kill the
// process as it would have (so the shell still sees 128+signal). The name lives in a fixed buffer:
// the handler may only use async-signal-safe calls, and unlink is one. The name is set and cleared
// with those signals blocked, so the handler never sees half a name or a name not yet ours.

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

char gPendingName[PATH_MAX + 1];
volatile sig_atomic_t gHavePendingName = 0;

extern "C" void RemovePendingAndDie(int signalNumber) {
  if (gHavePendingName) {
    ::unlink(gPendingName);
    gHavePendingName = 0;
  }
  ::signal(signalNumber, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signalNumber);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signalNumber);
}

// Installs the handler once, for each signal that still has its default action: a signal the
// program ignores (nohup) stays ignored, and one it handles itself stays its own.
void InstallCleanupHandlers() {
  static bool installed = false;
  if (installed) {
    return;
  }
  installed = true;
  for (int signalNumber : kCleanupSignals) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
        (current.sa_flags & SA_SIGINFO) != 0) {
      continue;
    }
    struct sigaction action {};
    action.sa_handler = RemovePendingAndDie;
    sigemptyset(&action.sa_mask);
    for (int other : kCleanupSignals) {
      sigaddset(&action.sa_mask, other);
    }
    ::sigaction(signalNumber, &action, nullptr);
  }
}

// Blocks the cleanup signals for its lifetime; a signal that arrives meanwhile is delivered when
// it ends.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kCleanupSignals) {
      sigaddset(&set, signalNumber);
    }
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// --- Temporary files ----------------------------------------------------------------------------

// The names tried for a temporary file beside `path`: ".NAME.tmp-PID-N". The name must fit the
// system's 255-byte limit on a name even when the target's own name nearly fills it, so only the
// start of the target's name goes into it. The process id keeps other processes' names apart and
// the counter this one's. They only make a clash unlikely: O_EXCL (or link's refusal to replace)
// is what guarantees a name of our own, and a clash just moves on to the next name.
std::string TemporaryName(const std::string& path) {
  const std::filesystem::path target(path);
  const std::string name = target.filename().string().substr(0, 200);
  static const long processId = static_cast<long>(::getpid());
  static std::atomic<unsigned> counter = 0;
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, "%ld-%u", processId, counter.fetch_add(1));
  return (std::filesystem::path(FolderOf(path)) / ("." + name + ".tmp-" + suffix)).string();
}

constexpr int kNameAttempts = 1000;

// Gives the new file the owner, group and permissions asked for.
int ApplyRequest(int fd, const ReplaceRequest& request) {
  std::uint32_t permissions = request.permissions;
  if (request.keepOwner) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      return errno;
    }
    if (info.st_uid != request.owner || info.st_gid != request.group) {
      // Only the super-user may give a file away; anyone may pick a group they belong to.
      if (::fchown(fd, static_cast<uid_t>(request.owner), static_cast<gid_t>(request.group)) != 0 &&
          ::fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(request.group)) != 0 &&
          permissions != ReplaceRequest::kNewFilePermissions) {
        // The file ends up in another group: that group gets no more than everyone else did.
        permissions = (permissions & ~070u) | ((permissions & 07u) << 3);
      }
    }
  }
  if (permissions != ReplaceRequest::kNewFilePermissions &&
      ::fchmod(fd, static_cast<mode_t>(permissions & 0777)) != 0) {
    return errno;
  }
  return 0;
}

// Writes the bytes and, when asked, flushes them.
int FillTemporary(int fd, std::span<const std::uint8_t> bytes, const ReplaceRequest& request,
                  ReplaceStep& step) {
  if (int error = ApplyRequest(fd, request); error != 0) {
    step = ReplaceStep::kCreate;
    return error;
  }
  step = ReplaceStep::kWrite;
  if (int error = WriteAll(fd, bytes); error != 0) {
    return error;
  }
  if (request.sync && ::fsync(fd) != 0) {
    return errno;
  }
  return 0;
}

// Unnamed temporary files exist only on Linux (O_TMPFILE), and not on every file system.
#ifdef O_TMPFILE
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}
#endif

enum class Linked { kDone, kFailed, kUnavailable };

// Gives an unnamed file a temporary name in its folder and renames that over the target, with the
// cleanup signals held so that no signal can strand the name between the two calls.
#ifdef O_TMPFILE
Linked LinkIntoPlace(int fd, const std::string& path, int& error) {
  char descriptorPath[64];
  std::snprintf(descriptorPath, sizeof descriptorPath, "/proc/self/fd/%d", fd);
  SignalsHeld held;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string temp = TemporaryName(path);
    int result = ::linkat(AT_FDCWD, descriptorPath, AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
    if (result != 0 && errno == ENOENT) {
      // No /proc mounted: the descriptor itself can be linked where the process may do that.
      result = ::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH);
    }
    if (result != 0) {
      if (errno == EEXIST) {
        continue;
      }
      if (errno == ENOENT || errno == EPERM || errno == EINVAL || errno == EOPNOTSUPP) {
        return Linked::kUnavailable;
      }
      error = errno;
      return Linked::kFailed;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      error = errno;
      ::unlink(temp.c_str());
      return Linked::kFailed;
    }
    return Linked::kDone;
  }
  error = EEXIST;
  return Linked::kFailed;
}

// The Linux way: nothing has a name until the file is complete, so nothing can be left behind.
// Returns kUnavailable (having changed nothing) where the folder's file system or the system
// cannot do it.
Linked ReplaceWithUnnamedFile(const std::string& path, std::span<const std::uint8_t> bytes,
                              const ReplaceRequest& request, ReplaceStep& step, int& error) {
  step = ReplaceStep::kCreate;
  File file(::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
  if (!file.IsOpen()) {
    error = errno;
    return NoUnnamedFiles(error) ? Linked::kUnavailable : Linked::kFailed;
  }
  if ((error = FillTemporary(Fd(file), bytes, request, step)) != 0) {
    return Linked::kFailed;
  }
  step = ReplaceStep::kCreate;
  const Linked linked = LinkIntoPlace(Fd(file), path, error);
  if (linked == Linked::kDone && (error = file.Close()) != 0) {
    // Linked and renamed already; a close failing now still means the data may be lost.
    step = ReplaceStep::kWrite;
    return Linked::kFailed;
  }
  return linked;
}
#endif

// Everywhere else: a named temporary file, removed on failure and, by the signal handler, when
// the process is killed before the rename.
int ReplaceWithNamedFile(const std::string& path, std::span<const std::uint8_t> bytes,
                         const ReplaceRequest& request, ReplaceStep& step) {
  InstallCleanupHandlers();
  step = ReplaceStep::kCreate;
  std::string temp;
  File file;
  {
    SignalsHeld held;
    for (int attempt = 0; attempt < kNameAttempts && !file.IsOpen(); ++attempt) {
      temp = TemporaryName(path);
      if (temp.size() > PATH_MAX) {
        return ENAMETOOLONG;
      }
      file = File(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (!file.IsOpen() && errno != EEXIST) {
        return errno;
      }
    }
    if (!file.IsOpen()) {
      return EEXIST;
    }
    std::memcpy(gPendingName, temp.c_str(), temp.size() + 1);
    gHavePendingName = 1;
  }
  auto forget = [&](bool remove) {
    SignalsHeld held;
    if (remove) {
      ::unlink(temp.c_str());
    }
    gHavePendingName = 0;
  };

  int error = FillTemporary(Fd(file), bytes, request, step);
  if (error == 0 && (error = file.Close()) != 0) {
    step = ReplaceStep::kWrite;
  }
  if (error != 0) {
    forget(true);
    return error;
  }
  step = ReplaceStep::kCreate;
  {
    SignalsHeld held;
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      error = errno;
      ::unlink(temp.c_str());
    }
    gHavePendingName = 0;
  }
  return error;
}

}  // namespace

int ReplaceAtomicallyWithNamedTemporary(const std::string& path,
                                        std::span<const std::uint8_t> bytes,
                                        const ReplaceRequest& request, ReplaceStep& step) {
  return ReplaceWithNamedFile(path, bytes, request, step);
}

bool SameFile(const FileStatus& a, const FileStatus& b) {
  return a.type != FileType::kMissing && b.type != FileType::kMissing && a.device == b.device &&
         a.inode == b.inode;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

File::~File() {
  Close();
}

int File::Close() {
  if (handle_ == kNone) {
    return 0;
  }
  const int result = ::close(static_cast<int>(handle_));
  handle_ = kNone;
  return result == 0 ? 0 : errno;
}

int OpenForRead(const std::string& path, File& file) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the caller refuses anything but a
  // plain file, and a plain file reads the same either way.
  file = File(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  return file.IsOpen() ? 0 : errno;
}

int StatusOf(const File& file, FileStatus& status) {
  struct stat info {};
  if (::fstat(Fd(file), &info) != 0) {
    return errno;
  }
  Fill(info, status);
  return 0;
}

int StatusOfPath(const std::string& path, FileStatus& status, bool followLinks) {
  struct stat info {};
  const int result = followLinks ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (result != 0) {
    status = FileStatus{};
    return errno;
  }
  Fill(info, status);
  return 0;
}

int ReadSome(const File& file, void* buffer, std::size_t size, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(Fd(file), buffer, size);
    if (n >= 0) {
      got = static_cast<std::size_t>(n);
      return 0;
    }
    if (errno != EINTR) {
      got = 0;
      return errno;
    }
  }
}

int CreateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

int Remove(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int CheckWritable(const std::string& path) {
  // The effective ids decide, as they do for open().
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

bool NamesOpenDescriptor(const std::string& path) {
  // /dev/stdout and /dev/fd are links into /proc/self/fd; whatever spelling reached it, the
  // folder holding the final name is then /proc/<pid>/fd.
  std::error_code ec;
  const std::filesystem::path target(path);
  const std::filesystem::path folder =
      std::filesystem::canonical(target.has_parent_path() ? target.parent_path() : ".", ec);
  if (ec) {
    return false;
  }
  const std::string name = folder.string();
  if (name.starts_with("/proc/") && name.ends_with("/fd")) {
    return true;
  }
  // A link such as /dev/stdout names /proc/self/fd/1 in its own text.
  char text[PATH_MAX];
  const ssize_t length = ::readlink(path.c_str(), text, sizeof text - 1);
  if (length <= 0) {
    return false;
  }
  const std::string_view linked(text, static_cast<std::size_t>(length));
  return linked.starts_with("/proc/self/fd/") || linked.starts_with("/dev/fd/");
}

int WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes) {
  File file(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
  if (!file.IsOpen()) {
    return errno;
  }
  if (int error = WriteAll(Fd(file), bytes); error != 0) {
    return error;
  }
  return file.Close();
}

int ReplaceAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                      const ReplaceRequest& request, ReplaceStep& step) {
  int error = 0;
#ifdef O_TMPFILE
  switch (ReplaceWithUnnamedFile(path, bytes, request, step, error)) {
    case Linked::kDone:
      break;
    case Linked::kFailed:
      return error;
    case Linked::kUnavailable:
      error = ReplaceWithNamedFile(path, bytes, request, step);
      break;
  }
#else
  error = ReplaceWithNamedFile(path, bytes, request, step);
#endif
  if (error == 0 && request.sync) {
    // The rename itself lives in the folder: flush it too, so that after a crash the folder holds
    // either the old file or the new one. Failing here changes nothing already done, so the
    // result is not reported.
    File folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) {
      ::fsync(Fd(folder));
    }
  }
  return error;
}

}  // namespace tolvarin::platform

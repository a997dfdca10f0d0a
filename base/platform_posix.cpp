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

// Each slot holds one pending name; a program writes one file at a time, so a few slots are plenty
// (a replacement that finds none free still works, without the cleanup).
constexpr int kCleanupSlots = 4;
char gPendingNames[kCleanupSlots][PATH_MAX + 1];
volatile sig_atomic_t gSlotInUse[kCleanupSlots] = {};

extern "C" void RemovePendingAndDie(int signalNumber) {
  for (int slot = 0; slot < kCleanupSlots; ++slot) {
    if (gSlotInUse[slot]) {
      ::unlink(gPendingNames[slot]);
      gSlotInUse[slot] = 0;
    }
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

bool gPreferNamedTemporaries = false;

// Creates a named temporary file beside `path` and registers its name for the signal handler.
// Returns the descriptor or -1 with errno set.
int CreateNamedTemporary(const std::string& path, std::string& name, int& slot) {
  InstallCleanupHandlers();
  SignalsHeld held;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    name = TemporaryName(path);
    if (name.size() > PATH_MAX) {
      errno = ENAMETOOLONG;
      return -1;
    }
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
      continue;
    }
    if (fd >= 0) {
      for (slot = 0; slot < kCleanupSlots && gSlotInUse[slot]; ++slot) {
      }
      if (slot < kCleanupSlots) {
        std::memcpy(gPendingNames[slot], name.c_str(), name.size() + 1);
        gSlotInUse[slot] = 1;
      } else {
        slot = -1;
      }
    }
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// Removes (when asked) a named temporary and forgets it, with the signals held so the handler
// never sees it half-way.
void ForgetNamedTemporary(const std::string& name, int& slot, bool remove) {
  SignalsHeld held;
  if (remove) {
    ::unlink(name.c_str());
  }
  if (slot >= 0) {
    gSlotInUse[slot] = 0;
    slot = -1;
  }
}

#ifdef O_TMPFILE
// Unnamed files exist only on Linux (O_TMPFILE), and not on every file system.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

// Gives an unnamed file a name in the target's folder: through /proc, or by its descriptor where
// the process may do that. 0, the error, or ENOTSUP when neither way exists here.
int LinkUnnamed(int fd, const std::string& name) {
  char descriptorPath[64];
  std::snprintf(descriptorPath, sizeof descriptorPath, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, descriptorPath, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return 0;
  }
  if (errno != ENOENT) {
    return errno;
  }
  if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) {
    return 0;
  }
  return errno == ENOENT || errno == EPERM || errno == EINVAL ? ENOTSUP : errno;
}

// Copies an unnamed file's bytes into a new named temporary, for a system where it cannot be
// linked. Returns the new descriptor or -1 with errno set.
int CopyToNamedTemporary(int from, const std::string& path, const ReplaceRequest& request,
                         std::string& name, int& slot) {
  const int to = CreateNamedTemporary(path, name, slot);
  if (to < 0) {
    return -1;
  }
  int error = ApplyRequest(to, request);
  std::uint8_t buffer[1 << 16];
  off_t offset = 0;
  while (error == 0) {
    const ssize_t n = ::pread(from, buffer, sizeof buffer, offset);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      error = n < 0 ? errno : 0;
      break;
    }
    error = WriteAll(to, std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
    offset += n;
  }
  if (error != 0) {
    ::close(to);
    ForgetNamedTemporary(name, slot, true);
    errno = error;
    return -1;
  }
  return to;
}
#endif

}  // namespace

void PreferNamedTemporaries(bool named) {
  gPreferNamedTemporaries = named;
}

int Replacement::Begin(const std::string& path, const ReplaceRequest& request) {
  Abandon();
  path_ = path;
  sync_ = request.sync;
#ifdef O_TMPFILE
  if (!gPreferNamedTemporaries) {
    // Read and write: the bytes can be copied out again should the file turn out unlinkable.
    file_ = File(::open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (!file_.IsOpen() && !NoUnnamedFiles(errno)) {
      return errno;
    }
  }
#endif
  if (!file_.IsOpen()) {
    file_ = File(CreateNamedTemporary(path, temporaryName_, cleanupSlot_));
    if (!file_.IsOpen()) {
      temporaryName_.clear();
      return errno;
    }
  }
  if (int error = ApplyRequest(Fd(file_), request); error != 0) {
    Abandon();
    return error;
  }
  return 0;
}

int Replacement::Commit(bool& wrote) {
  wrote = true;
  if (sync_ && ::fsync(Fd(file_)) != 0) {
    const int error = errno;
    Abandon();
    return error;
  }
  wrote = false;
  // Linked (an unnamed file) and renamed with the signals held: no signal can strand the name
  // between the two calls.
  SignalsHeld held;
#ifdef O_TMPFILE
  if (temporaryName_.empty()) {
    int error = EEXIST;
    for (int attempt = 0; attempt < kNameAttempts && error == EEXIST; ++attempt) {
      temporaryName_ = TemporaryName(path_);
      error = LinkUnnamed(Fd(file_), temporaryName_);
    }
    if (error == ENOTSUP) {
      temporaryName_.clear();
      File copy(
          CopyToNamedTemporary(Fd(file_), path_, ReplaceRequest{}, temporaryName_, cleanupSlot_));
      // The copy takes the original's owner and mode from it.
      struct stat info {};
      if (!copy.IsOpen() || ::fstat(Fd(file_), &info) != 0 ||
          ::fchown(Fd(copy), info.st_uid, info.st_gid) != 0 ||
          ::fchmod(Fd(copy), info.st_mode & 0777) != 0 || (sync_ && ::fsync(Fd(copy)) != 0)) {
        error = errno;
        if (!temporaryName_.empty() && copy.IsOpen()) {
          ForgetNamedTemporary(temporaryName_, cleanupSlot_, true);
        }
        temporaryName_.clear();
        Abandon();
        return error;
      }
      file_ = std::move(copy);
      error = 0;
    }
    if (error != 0) {
      temporaryName_.clear();
      Abandon();
      return error;
    }
  }
#endif
  if (int error = file_.Close(); error != 0) {
    wrote = true;
    Abandon();
    return error;
  }
  if (::rename(temporaryName_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    Abandon();
    return error;
  }
  ForgetNamedTemporary(temporaryName_, cleanupSlot_, false);
  temporaryName_.clear();
  if (sync_) {
    // The rename itself lives in the folder: flush it too, so that after a crash the folder holds
    // either the old file or the new one. Failing here changes nothing already done, so the
    // result is not reported.
    File folder(::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.IsOpen()) {
      ::fsync(Fd(folder));
    }
  }
  return 0;
}

void Replacement::Abandon() {
  file_.Close();
  if (!temporaryName_.empty()) {
    ForgetNamedTemporary(temporaryName_, cleanupSlot_, true);
    temporaryName_.clear();
  }
}

std::string SystemReasonText(int errorNumber) {
  // strerror is fine here: the program is single-threaded.
  return std::strerror(errorNumber);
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

int OpenInPlace(const std::string& path, File& file) {
  file = File(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
  return file.IsOpen() ? 0 : errno;
}

int WriteAll(const File& file, std::span<const std::uint8_t> bytes) {
  return WriteAll(Fd(file), bytes);
}

}  // namespace tolvarin::platform

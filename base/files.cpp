#include "base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "base/error.h"

namespace tolvarin {
namespace {

std::string NamedFileMessage(std::string_view what, const std::string& path, int errorNumber) {
  std::string message(what);
  message += " \"";
  message += FullPath(path);
  message += "\". ";
  message += SystemReason(errorNumber);
  return message;
}

std::string IoErrorMessage(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
      return std::string(msg::kFileNotFound);
    case EACCES:
    case EPERM:
      return "Access denied";
    default:
      return SystemReason(errorNumber);
  }
}

[[noreturn]] void ThrowOpenFailure(const std::string& path, OpenFailureStyle style,
                                   int errorNumber) {
  if (style == OpenFailureStyle::kNamedFile) {
    throw FileError(NamedFileMessage("Cannot open file", path, errorNumber));
  }
  throw FileError(IoErrorMessage(errorNumber));
}

// Closes the descriptor on every way out of a scope.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  int get() const { return fd_; }
  // Closes now and reports the result; a failed close can mean lost data on some file systems.
  int Close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Writes everything or returns the errno of the failure (0 on success).
int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

// Creates a temporary file beside `path` that no other file had, with `mode` less the umask (as
// any new file gets). Returns its descriptor, or -1 with errno set. Extraction writes thousands of
// files, so this takes one system call where mkstemp, reading the umask and fchmod took four.
int CreateTemporaryBeside(const std::filesystem::path& path, mode_t mode, std::string& temp) {
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // The temporary name must fit the system's 255-byte limit on a name even when the target's own
  // name nearly fills it, so only the start of the target's name goes into it.
  const std::string name = path.filename().string().substr(0, 200);
  const std::string stem = (folder / ("." + name + ".tmp-")).string();
  // The process id keeps other processes' names apart and the counter this one's. They only make
  // a clash unlikely: O_EXCL is what guarantees a name of our own, and a clash (a name left by a
  // crashed run, or a forked child still holding its parent's id) just moves on to the next one.
  static const long processId = static_cast<long>(::getpid());
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%ld-%u", processId, counter.fetch_add(1));
    temp = stem + suffix;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) {
      return fd;
    }
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string FullPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path, OpenFailureStyle style) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; anything but a plain file is refused
  // below, and a plain file reads the same either way.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) {
    ThrowOpenFailure(path, style, errno);
  }
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) {
    ThrowOpenFailure(path, style, errno);
  }
  if (S_ISDIR(info.st_mode)) {
    ThrowOpenFailure(path, style, EISDIR);
  }
  if (!S_ISREG(info.st_mode)) {
    // A device, FIFO or socket has no size to read whole.
    throw FileError("Cannot open file \"" + FullPath(path) + "\". Not a regular file");
  }
  if (info.st_size > std::numeric_limits<std::int32_t>::max()) {
    throw DataError("Файл \"" + FullPath(path) + "\" слишком велик (" +
                    std::to_string(info.st_size) +
                    " байт): программа работает только с файлами меньше 2 ГиБ.");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw FileError(style == OpenFailureStyle::kNamedFile
                          ? NamedFileMessage("Cannot read file", path, errno)
                          : SystemReason(errno));
    }
    if (n == 0) {
      throw FileError(std::string(msg::kReadBeyondEnd));
    }
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes, bool sync) {
  // A replaced file keeps its own permissions; a new one gets 0666 less the umask, which the
  // system applies when the temporary file is created.
  struct stat existing {};
  const bool replacing = ::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  std::string temp;
  Fd fd(CreateTemporaryBeside(std::filesystem::path(path), 0666, temp));
  if (fd.get() < 0) {
    throw FileError(NamedFileMessage("Cannot create file", path, errno));
  }
  // From here on, any failure removes the temporary file before reporting.
  auto fail = [&](std::string_view what, int errorNumber) {
    ::unlink(temp.c_str());
    throw FileError(NamedFileMessage(what, path, errorNumber));
  };

  if (replacing && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) {
    fail("Cannot create file", errno);
  }
  if (int error = WriteAll(fd.get(), bytes); error != 0) {
    fail("Cannot write file", error);
  }
  if (sync && ::fsync(fd.get()) != 0) {
    fail("Cannot write file", errno);
  }
  if (fd.Close() != 0) {
    fail("Cannot write file", errno);
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    fail("Cannot create file", errno);
  }
  if (sync) {
    // The rename itself lives in the folder: flush it too, so that after a crash the folder holds
    // either the old file or the new one. Failing here changes nothing already done, so the
    // result is not reported.
    const std::filesystem::path target(path);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    Fd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0) {
      ::fsync(folderFd.get());
    }
  }
}

void EnsureFolder(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) {
    return;
  }
  int error = errno;
  struct stat info {};
  if (error == EEXIST) {
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      return;
    }
    error = ENOTDIR;
  }
  throw FileError(NamedFileMessage("Cannot create folder", path, error));
}

}  // namespace tolvarin

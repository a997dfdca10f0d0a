// The few operating-system calls that base/ needs, behind one small interface. Everything else in
// the program reaches files through base/files.h; only base/files.cpp calls these, and each
// system has one implementation file (platform_posix.cpp, platform_windows.cpp).
//
// Failures are reported as errno-style numbers (0 means success), so that the messages built from
// them read the same on every system: an implementation whose system has other codes maps them
// onto the nearest errno value (ENOENT, EACCES, EISDIR, ENOSPC, ...). Paths are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace tolvarin::platform {

enum class FileType {
  kMissing,      // nothing stands at the path
  kRegular,      // a plain file: read whole, replaced atomically
  kFolder,       // a directory
  kSymlink,      // only seen when links are not followed
  kCharDevice,   // a terminal, /dev/null, ...: written in place
  kBlockDevice,  // a disk: never written by this program
  kFifo,         // a pipe, /dev/fd/N of a shell's >(...): written in place
  kSocket,       // written in place
  kOther,
};

struct FileStatus {
  FileType type = FileType::kMissing;
  std::uint64_t size = 0;         // in bytes; meaningful for a regular file
  std::uint32_t permissions = 0;  // the rwx bits (0777) only: never setuid, setgid or sticky
  // The file's identity: two paths (or handles) name the same file when both are equal. A system
  // without inodes fills them with its own volume serial and file index.
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t owner = 0;  // user and group ids; 0 where the system has none
  std::uint32_t group = 0;
};

// The system's words for an error number ("No such file or directory"). On Windows the words are
// the system's own for the failure just reported (FormatMessageW), not the C run-time's.
std::string SystemReasonText(int errorNumber);

// True when both statuses describe one and the same existing file (hard links and other spellings
// of a path included).
bool SameFile(const FileStatus& a, const FileStatus& b);

// An open file. Owns its native handle and closes it when it goes.
class File {
 public:
  File() = default;
  explicit File(std::intptr_t handle) : handle_(handle) {}
  File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool IsOpen() const { return handle_ != kNone; }
  std::intptr_t handle() const { return handle_; }
  // Closes now and reports the result (0 or an error number): a failed close can mean lost data.
  int Close();

  static constexpr std::intptr_t kNone = -1;

 private:
  std::intptr_t handle_ = kNone;
};

// Opens an existing file for reading. Opening never waits (a FIFO without a writer opens at once;
// the caller refuses what is not a regular file).
int OpenForRead(const std::string& path, File& file);

// The status of an open file.
int StatusOf(const File& file, FileStatus& status);

// The status of whatever stands at `path`; with `followLinks` false a symbolic link is reported as
// kSymlink rather than as its target. A missing path gives ENOENT and type kMissing.
int StatusOfPath(const std::string& path, FileStatus& status, bool followLinks);

// Reads up to `size` bytes into `buffer`; `got` is 0 at the end of the file. Interrupted reads are
// retried.
int ReadSome(const File& file, void* buffer, std::size_t size, std::size_t& got);

// Makes one folder (its parent must exist). EEXIST when anything already stands at the path.
int CreateFolder(const std::string& path);

// Removes a file (not a folder).
int Remove(const std::string& path);

// 0 when this process may open the existing file at `path` for writing, else the error opening it
// would give (EACCES, EROFS, ...). Nothing is opened. The super-user passes as the system lets it.
int CheckWritable(const std::string& path);

// True when `path` names one of this process's open descriptors rather than a file of its own
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N): such a path is written in place whatever it leads to,
// as a shell's redirection is, and never replaced.
bool NamesOpenDescriptor(const std::string& path);

// Opens an existing file that is not a regular one (a character device, FIFO or socket, or
// whatever an open descriptor's path leads to) for writing in place, the way `cp` does: nothing is
// created, renamed or removed, what can be truncated is, and a FIFO waits for its reader as with
// any writer.
int OpenInPlace(const std::string& path, File& file);

// Writes all of `bytes` at the file's current position (interrupted writes are retried).
int WriteAll(const File& file, std::span<const std::uint8_t> bytes);

struct ReplaceRequest {
  // The permissions the new file gets. kNewFilePermissions asks for the system's default for a
  // new file (0666 less the umask).
  std::uint32_t permissions = kNewFilePermissions;
  // When set, the new file is given this owner and group where the system allows it (the file it
  // replaces had them). If the group cannot be kept, the group's permission bits are narrowed to
  // the others' ones, so no one gains access by the change.
  bool keepOwner = false;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  // Flush the data, and then the folder's entry, to the disk before the new file takes its place.
  bool sync = true;

  static constexpr std::uint32_t kNewFilePermissions = 0xFFFFFFFFu;
};

// A new file being written beside the one it will replace. Until Commit, nothing at the target
// changes; if the replacement is abandoned, fails, or the process is killed by SIGINT, SIGTERM or
// SIGHUP (it still dies of that signal), no temporary file is left. Where the system has unnamed
// files the temporary has no name at all until Commit.
class Replacement {
 public:
  Replacement() = default;
  Replacement(Replacement&&) = delete;
  Replacement& operator=(Replacement&&) = delete;
  ~Replacement() { Abandon(); }

  // Creates the temporary file for `path` with the owner and permissions asked for. 0 or the
  // error number.
  int Begin(const std::string& path, const ReplaceRequest& request);
  // The temporary file, for WriteAll.
  const File& file() const { return file_; }
  // Flushes (if asked), closes, and puts the file in the target's place, in one atomic step.
  // 0 or the error number; `wrote` says whether it was the data's flush or close that failed (the
  // data may be lost) rather than the placing.
  int Commit(bool& wrote);
  // Closes and removes the temporary file, if any; the target stays as it was.
  void Abandon();

 private:
  File file_;
  std::string path_;
  std::string temporaryName_;  // empty while the file has no name
  int cleanupSlot_ = -1;       // where the signal handler keeps the name
  bool sync_ = true;
  // Windows: made read-only once in place (its one permission bit).
  [[maybe_unused]] bool readOnly_ = false;
};

}  // namespace tolvarin::platform

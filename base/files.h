// Whole-file reads and atomic whole-file writes. Paths are UTF-8, as the system takes them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/byte_buffer.h"

namespace tolvarin {

// What went wrong when a file was read, as the system reported it: which step failed, on which
// path (as given), and the system's error number. The words the user reads are chosen from these
// by app/, which knows what the file was for.
struct FileFailure {
  enum class Step {
    kOpen,        // open or fstat failed, or the path is a folder (errorNumber EISDIR)
    kNotRegular,  // a device, FIFO or socket: nothing with a size to read whole
    kTooLarge,    // 2 GiB or more; `size` holds the file's size
    kRead,        // read failed
    kShortRead,   // the file delivered fewer bytes than its size said
  };
  Step step = Step::kOpen;
  std::string path;
  int errorNumber = 0;    // the system's error number for kOpen and kRead, 0 otherwise
  std::int64_t size = 0;  // the file's size for kTooLarge, 0 otherwise
};

// Reads the whole file into `bytes`: open, take its size, read it all, close. Returns nothing on
// success; otherwise the failure, with `bytes` left empty. A file of 2 GiB or larger (the
// program's sizes are 32-bit signed) is refused before anything is read.
std::optional<FileFailure> ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// The same into a buffer that the read fills directly, without zero-filling it first: on a large
// file, clearing the buffer costs more than the work that then uses the bytes.
std::optional<FileFailure> ReadWholeFileUnfilled(const std::string& path, ByteBuffer& bytes);

// A regular file read from its start, piece by piece, for files too large to hold whole: Open
// makes ReadWholeFile's checks and reports its failures, and reads then fail as its reads do.
class FileReader {
 public:
  FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;
  ~FileReader();

  // Opens the file and takes its size; a folder, a device, a FIFO, a socket or a file of 2 GiB
  // or more is refused before anything is read.
  std::optional<FileFailure> Open(const std::string& path);
  // The file's size when it was opened.
  std::uint64_t size() const;
  // Fills all of `bytes` with the file's next bytes: kRead when the system fails, kShortRead when
  // the file ends first.
  std::optional<FileFailure> Read(std::span<std::uint8_t> bytes);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The path made absolute (not resolved through links), as messages show it.
std::string FullPath(const std::string& path);

// Writes `bytes` as the file at `path`.
//
// A regular file (or a missing path, or a symbolic link, which is replaced and not followed) is
// replaced atomically: the bytes go to a temporary file beside it (unnamed where the system has
// them), which takes the target's place only once complete, so a failure at any point, or SIGINT,
// SIGTERM or SIGHUP ending the process, leaves whatever stood there before untouched and no
// temporary file behind. A new file gets the usual permissions (0666 less the umask); a replaced
// one keeps its permission bits (without setuid, setgid or sticky) and, where the system allows,
// its owner. An existing file this process may not write is refused ("Permission denied"), as
// opening it for writing would be, although its folder would allow the replacement.
//
// A character device, FIFO or socket (also behind a link, and whatever /dev/stdout or /dev/fd/N
// leads to) is opened and written in place, as `cp` does. A folder fails with "Is a directory";
// a block device is refused. With `sync`, the data reaches the disk before the rename. Throws
// FileError naming the full path and the system's reason.
void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes,
                     bool sync = true);

// A file written piece by piece, with WriteFileAtomic's rules: the constructor decides where the
// bytes go (in place, or a replacement that takes the target's place only at Commit) and refuses
// what WriteFileAtomic refuses; Write appends; Commit finishes. A writer destroyed without Commit
// (a failure, an exception on the way) leaves the target as it was and no temporary file. Every
// failure throws FileError naming the full path and the system's reason.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path, bool sync = true);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();

  void Write(std::span<const std::uint8_t> bytes);
  void Commit();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when both paths name one existing file: the same device and inode, so another spelling of
// the path, a hard link or a symbolic link to the file counts too.
bool IsSameFile(const std::string& first, const std::string& second);

// True when writing `outputPath` with WriteFileAtomic would change the existing file at
// `inputPath`: the output is that file (by device and inode), or a device, FIFO or descriptor path
// that leads to it. A symbolic link to the input does not count (writing replaces the link).
bool WriteWouldReach(const std::string& outputPath, const std::string& inputPath);

// When `path` is a symbolic link that leads nowhere (what it names does not exist), the target it
// holds, as written in the link (empty if the system will not read it back); otherwise nothing.
std::optional<std::string> DanglingLinkTarget(const std::string& path);

// Makes the folder if it does not exist (its parent must). Throws FileError naming the full path
// and the system's reason when it cannot be made or a non-folder stands at that path.
void EnsureFolder(const std::string& path);

}  // namespace tolvarin

#include "base/files.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <utility>

#include "base/error.h"
#include "base/paths.h"
#include "base/platform.h"

namespace tolvarin {
namespace {

using platform::FileStatus;
using platform::FileType;

std::string NamedFileMessage(std::string_view what, const std::string& path, int errorNumber) {
  std::string message(what);
  message += " \"";
  message += FullPath(path);
  message += "\". ";
  message += SystemReason(errorNumber);
  return message;
}

// Whether a write to `path` goes into the file that stands there (a device, a FIFO, a socket, or
// whatever an open descriptor's path such as /dev/stdout leads to) rather than replacing it.
bool WrittenInPlace(const std::string& path, const FileStatus& atPath, FileStatus& followed) {
  switch (atPath.type) {
    case FileType::kCharDevice:
    case FileType::kFifo:
    case FileType::kSocket:
      followed = atPath;
      return true;
    case FileType::kSymlink:
      if (platform::StatusOfPath(path, followed, /*followLinks=*/true) != 0) {
        return false;  // a dangling link is replaced by the new file
      }
      return platform::NamesOpenDescriptor(path) || followed.type == FileType::kCharDevice ||
             followed.type == FileType::kFifo || followed.type == FileType::kSocket;
    default:
      return false;
  }
}

}  // namespace

std::string FullPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(PathOf(path), ec);
  if (ec) {
    return path;
  }
  // "/home/me/." reads as "/home/me", not "/home/me/"; a root ("/", "C:\") keeps its separator.
  full = full.lexically_normal();
  if (!full.has_filename() && full.has_relative_path()) {
    full = full.parent_path();
  }
  return Utf8Of(full);
}

struct FileReader::State {
  std::string path;
  platform::File file;
  std::uint64_t size = 0;
};

FileReader::FileReader() : state_(std::make_unique<State>()) {}

FileReader::~FileReader() = default;

std::optional<FileFailure> FileReader::Open(const std::string& path) {
  state_->path = path;
  state_->size = 0;
  auto failure = [&path](FileFailure::Step step, int errorNumber, std::int64_t size = 0) {
    return FileFailure{step, path, errorNumber, size};
  };
  if (int error = platform::OpenForRead(path, state_->file); error != 0) {
    return failure(FileFailure::Step::kOpen, error);
  }
  FileStatus info;
  if (int error = platform::StatusOf(state_->file, info); error != 0) {
    return failure(FileFailure::Step::kOpen, error);
  }
  if (info.type == FileType::kFolder) {
    return failure(FileFailure::Step::kOpen, EISDIR);
  }
  if (info.type != FileType::kRegular) {
    // A device, FIFO or socket has no size to read whole.
    return failure(FileFailure::Step::kNotRegular, 0);
  }
  if (info.size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return failure(FileFailure::Step::kTooLarge, 0, static_cast<std::int64_t>(info.size));
  }
  state_->size = info.size;
  return std::nullopt;
}

std::uint64_t FileReader::size() const {
  return state_->size;
}

std::optional<FileFailure> FileReader::Read(std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    std::size_t got = 0;
    if (int error = platform::ReadSome(state_->file, bytes.data() + done, bytes.size() - done, got);
        error != 0) {
      return FileFailure{FileFailure::Step::kRead, state_->path, error, 0};
    }
    if (got == 0) {
      return FileFailure{FileFailure::Step::kShortRead, state_->path, 0, 0};
    }
    done += got;
  }
  return std::nullopt;
}

namespace {

// ReadWholeFile into a std::vector or a ByteBuffer.
template <typename Bytes>
std::optional<FileFailure> ReadWholeFileInto(const std::string& path, Bytes& bytes) {
  bytes.clear();
  FileReader reader;
  if (std::optional<FileFailure> failure = reader.Open(path)) {
    return failure;
  }
  Bytes read(static_cast<std::size_t>(reader.size()));
  if (std::optional<FileFailure> failure = reader.Read(read)) {
    return failure;
  }
  bytes = std::move(read);
  return std::nullopt;
}

}  // namespace

std::optional<FileFailure> ReadWholeFile(const std::string& path,
                                         std::vector<std::uint8_t>& bytes) {
  return ReadWholeFileInto(path, bytes);
}

std::optional<FileFailure> ReadWholeFileUnfilled(const std::string& path, ByteBuffer& bytes) {
  return ReadWholeFileInto(path, bytes);
}

struct FileWriter::State {
  std::string path;
  bool inPlace = false;
  platform::File file;  // the file written in place
  platform::Replacement replacement;
};

FileWriter::FileWriter(const std::string& path, bool sync) : state_(std::make_unique<State>()) {
  state_->path = path;
  // What stands at the path itself: a symbolic link there is replaced by the new file, and the
  // mode of the file it points at is never consulted.
  FileStatus atPath;
  const int statusError = platform::StatusOfPath(path, atPath, /*followLinks=*/false);
  if (statusError != 0 && statusError != ENOENT) {
    throw FileError(NamedFileMessage("Cannot create file", path, statusError));
  }
  FileStatus followed;
  if (WrittenInPlace(path, atPath, followed)) {
    if (int error = platform::OpenInPlace(path, state_->file); error != 0) {
      throw FileError(NamedFileMessage("Cannot create file", path, error));
    }
    state_->inPlace = true;
    return;
  }
  platform::ReplaceRequest request;
  request.sync = sync;
  switch (atPath.type) {
    case FileType::kFolder:
      throw FileError(NamedFileMessage("Cannot create file", path, EISDIR));
    case FileType::kBlockDevice:
    case FileType::kOther:
      // A disk is never overwritten by a pack or a list, and never replaced by a plain file.
      throw FileError("Cannot create file \"" + FullPath(path) + "\". Not a regular file");
    case FileType::kRegular:
      // A rename needs only the folder's permission, but replacing a file the user may not write
      // must fail as opening it for writing would.
      if (int error = platform::CheckWritable(path); error != 0) {
        throw FileError(NamedFileMessage("Cannot create file", path, error));
      }
      // The new file keeps the old one's permissions (never setuid, setgid or sticky: those
      // belonged to the old contents) and, where the system allows, its owner and group.
      request.permissions = atPath.permissions;
      request.keepOwner = true;
      request.owner = atPath.owner;
      request.group = atPath.group;
      break;
    default:
      break;
  }
  if (path.ends_with('/')) {
    // A name ending in a slash can only be a folder's.
    throw FileError(NamedFileMessage("Cannot create file", path, EISDIR));
  }
  if (int error = state_->replacement.Begin(path, request); error != 0) {
    throw FileError(NamedFileMessage("Cannot create file", path, error));
  }
}

FileWriter::~FileWriter() = default;

void FileWriter::Write(std::span<const std::uint8_t> bytes) {
  const platform::File& file = state_->inPlace ? state_->file : state_->replacement.file();
  if (int error = platform::WriteAll(file, bytes); error != 0) {
    state_->replacement.Abandon();
    throw FileError(NamedFileMessage("Cannot write file", state_->path, error));
  }
}

void FileWriter::Commit() {
  if (state_->inPlace) {
    if (int error = state_->file.Close(); error != 0) {
      throw FileError(NamedFileMessage("Cannot write file", state_->path, error));
    }
    return;
  }
  bool wrote = false;
  if (int error = state_->replacement.Commit(wrote); error != 0) {
    throw FileError(
        NamedFileMessage(wrote ? "Cannot write file" : "Cannot create file", state_->path, error));
  }
}

void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes, bool sync) {
  FileWriter writer(path, sync);
  writer.Write(bytes);
  writer.Commit();
}

bool IsSameFile(const std::string& first, const std::string& second) {
  FileStatus a;
  FileStatus b;
  return platform::StatusOfPath(first, a, /*followLinks=*/true) == 0 &&
         platform::StatusOfPath(second, b, /*followLinks=*/true) == 0 && platform::SameFile(a, b);
}

bool WriteWouldReach(const std::string& outputPath, const std::string& inputPath) {
  FileStatus input;
  if (platform::StatusOfPath(inputPath, input, /*followLinks=*/true) != 0) {
    return false;
  }
  FileStatus atPath;
  if (platform::StatusOfPath(outputPath, atPath, /*followLinks=*/false) != 0) {
    return false;
  }
  FileStatus followed;
  if (WrittenInPlace(outputPath, atPath, followed)) {
    return platform::SameFile(followed, input);
  }
  return platform::SameFile(atPath, input);
}

std::optional<std::string> DanglingLinkTarget(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path link = PathOf(path);
  if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, ec)) ||
      std::filesystem::status(link, ec).type() != std::filesystem::file_type::not_found) {
    return std::nullopt;
  }
  const std::filesystem::path target = std::filesystem::read_symlink(link, ec);
  return ec ? std::string() : Utf8Of(target);
}

void EnsureFolder(const std::string& path) {
  int error = platform::CreateFolder(path);
  if (error == 0) {
    return;
  }
  if (error == EEXIST) {
    FileStatus info;
    if (platform::StatusOfPath(path, info, /*followLinks=*/true) == 0 &&
        info.type == FileType::kFolder) {
      return;
    }
    error = ENOTDIR;
  }
  throw FileError(NamedFileMessage("Cannot create folder", path, error));
}

}  // namespace tolvarin

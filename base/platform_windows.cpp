// The Windows form of base/platform.h. Every call is the wide-character one: paths arrive as UTF-8
// and become UTF-16 here, so no name passes through the ANSI code page. Handles are opened in
// binary (there is no text mode below the C run-time), sizes are 64-bit, and a file's identity is
// its volume serial number and file index.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "base/platform.h"

namespace tolvarin::platform {
namespace {

// --- Text and error numbers ----------------------------------------------------------------------

std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) {
    return {};
  }
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
  return wide;
}

std::string Utf8(const wchar_t* wide, int length) {
  if (length == 0) {
    return {};
  }
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

// The system's code of the last failure this file reported, with the errno value it was mapped
// to: the message then gives the system's own words for what really happened.
thread_local DWORD lastSystemCode = 0;
thread_local int lastErrorNumber = 0;

// Maps a Windows error code onto the errno value the shared code tests for.
int ErrorNumberOf(DWORD code) {
  int number = EIO;
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      number = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_PRIVILEGE_NOT_HELD:
      number = EACCES;
      break;
    case ERROR_WRITE_PROTECT:
      number = EROFS;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      number = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      number = ENOSPC;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      number = ENAMETOOLONG;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      number = ENOMEM;
      break;
    case ERROR_NOT_SAME_DEVICE:
      number = EXDEV;
      break;
    case ERROR_DIR_NOT_EMPTY:
      number = ENOTEMPTY;
      break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      number = EPIPE;
      break;
    default:
      break;
  }
  lastSystemCode = code;
  lastErrorNumber = number;
  return number;
}

int LastError() {
  return ErrorNumberOf(::GetLastError());
}

// For an errno value that did not come from a system call here, the Windows code that says the
// same thing, so that every reason reads in the system's words.
DWORD SystemCodeOf(int errorNumber) {
  switch (errorNumber) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENOSPC:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    default:
      return 0;
  }
}

// --- Handles
// --------------------------------------------------------------------------------------

HANDLE Native(const File& file) {
  return reinterpret_cast<HANDLE>(file.handle());
}

std::intptr_t Wrap(HANDLE handle) {
  return reinterpret_cast<std::intptr_t>(handle);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Writes everything or returns the errno of the failure (0 on success).
int WriteAllTo(HANDLE handle, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes 32-bit counts: write in pieces of 1 GiB at most.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle, bytes.data() + done, piece, &written, nullptr)) {
      return LastError();
    }
    if (written == 0) {
      return EIO;
    }
    done += written;
  }
  return 0;
}

// --- Interruption
// ---------------------------------------------------------------------------------
//
// A temporary file exists from its creation until it replaces the target. Ctrl+C, Ctrl+Break or
// closing the console ends the process; the handler below removes the temporary files first and
// then lets the system end the process as it would have. Names sit in fixed slots, so that the
// handler's thread reads them without taking a lock.

constexpr int kSlots = 4;
constexpr std::size_t kMaxTemporaryName = 32768;
wchar_t pendingNames[kSlots][kMaxTemporaryName];
std::atomic<bool> slotUsed[kSlots];
std::atomic<bool> slotPending[kSlots];

BOOL WINAPI RemoveTemporariesOnInterrupt(DWORD) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (slotPending[slot].exchange(false)) {
      ::DeleteFileW(pendingNames[slot]);
    }
  }
  return FALSE;  // the default handler ends the process
}

// Returns the slot that keeps the name, or -1 when all are taken (the file is then only removed on
// an ordinary failure).
int NoteTemporary(const std::wstring& name) {
  static const bool installed = ::SetConsoleCtrlHandler(RemoveTemporariesOnInterrupt, TRUE) != 0;
  (void)installed;
  if (name.size() >= kMaxTemporaryName) {
    return -1;
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!slotUsed[slot].exchange(true)) {
      std::wmemcpy(pendingNames[slot], name.c_str(), name.size() + 1);
      slotPending[slot] = true;
      return slot;
    }
  }
  return -1;
}

void ForgetTemporary(int& slot) {
  if (slot >= 0) {
    slotPending[slot] = false;
    slotUsed[slot] = false;
    slot = -1;
  }
}

// --- Status
// ---------------------------------------------------------------------------------------

int Fill(HANDLE handle, FileStatus& status, bool followLinks) {
  status = FileStatus{};
  switch (::GetFileType(handle)) {
    case FILE_TYPE_CHAR:
      status.type = FileType::kCharDevice;  // NUL, CON, a serial port
      return 0;
    case FILE_TYPE_PIPE:
      status.type = FileType::kFifo;
      return 0;
    case FILE_TYPE_DISK:
      break;
    default:
      status.type = FileType::kOther;
      return 0;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) {
    return LastError();
  }
  if (!followLinks && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    status.type = FileType::kSymlink;
  } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    status.type = FileType::kFolder;
  } else {
    status.type = FileType::kRegular;
  }
  status.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // Windows has one permission bit of its own, read-only.
  status.permissions = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
  status.device = info.dwVolumeSerialNumber;
  status.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return 0;
}

// Opens whatever stands at the path only to look at it. FILE_FLAG_BACKUP_SEMANTICS lets a folder
// open too; devices such as CON want read or write access to open at all.
HANDLE OpenToLook(const std::wstring& path, bool followLinks) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_NOT_FOUND &&
      ::GetLastError() != ERROR_PATH_NOT_FOUND) {
    handle = ::CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, flags,
                           nullptr);
  }
  return handle;
}

// A temporary name beside the target that no other file had: ".<name>.tmp-<pid>-<n>". Only the
// start of the target's name goes in, so that the temporary name fits where the target's does.
std::wstring TemporaryBeside(const std::wstring& path, unsigned attempt) {
  const std::size_t cut = path.find_last_of(L"\\/:");
  const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
  const std::wstring name = path.substr(cut == std::wstring::npos ? 0 : cut + 1).substr(0, 200);
  static std::atomic<unsigned> counter = 0;
  wchar_t suffix[40];
  std::swprintf(suffix, 40, L".tmp-%lu-%u", ::GetCurrentProcessId(),
                counter.fetch_add(1) + attempt);
  return folder + L"." + name + suffix;
}

}  // namespace

std::string SystemReasonText(int errorNumber) {
  const DWORD code = errorNumber == lastErrorNumber && lastSystemCode != 0
                         ? lastSystemCode
                         : SystemCodeOf(errorNumber);
  if (code == 0) {
    return std::strerror(errorNumber);
  }
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0 || text == nullptr) {
    return std::strerror(errorNumber);
  }
  int end = static_cast<int>(length);
  // The system's texts end in a full stop and a line end; the messages add their own.
  while (end > 0 && (text[end - 1] == L'\n' || text[end - 1] == L'\r' || text[end - 1] == L' ' ||
                     text[end - 1] == L'.')) {
    --end;
  }
  std::string reason = Utf8(text, end);
  ::LocalFree(text);
  return reason;
}

bool SameFile(const FileStatus& a, const FileStatus& b) {
  return a.type != FileType::kMissing && b.type != FileType::kMissing && a.device == b.device &&
         a.inode == b.inode;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) {
      ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    }
    handle_ = other.handle_;
    other.handle_ = kNone;
  }
  return *this;
}

File::~File() {
  if (IsOpen()) {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  }
}

int File::Close() {
  if (!IsOpen()) {
    return 0;
  }
  const bool closed = ::CloseHandle(reinterpret_cast<HANDLE>(handle_)) != 0;
  handle_ = kNone;
  return closed ? 0 : LastError();
}

int OpenForRead(const std::string& path, File& file) {
  HANDLE handle = ::CreateFileW(Wide(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return LastError();
  }
  file = File(Wrap(handle));
  return 0;
}

int StatusOf(const File& file, FileStatus& status) {
  return Fill(Native(file), status, true);
}

int StatusOfPath(const std::string& path, FileStatus& status, bool followLinks) {
  HANDLE handle = OpenToLook(Wide(path), followLinks);
  if (handle == INVALID_HANDLE_VALUE) {
    status = FileStatus{};
    return LastError();
  }
  const int error = Fill(handle, status, followLinks);
  ::CloseHandle(handle);
  return error;
}

int ReadSome(const File& file, void* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  DWORD n = 0;
  const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!::ReadFile(Native(file), buffer, piece, &n, nullptr)) {
    if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF) {
      return 0;  // the writer has gone: the end of the data
    }
    return LastError();
  }
  got = n;
  return 0;
}

int CreateFolder(const std::string& path) {
  return ::CreateDirectoryW(Wide(path).c_str(), nullptr) ? 0 : LastError();
}

int Remove(const std::string& path) {
  return ::DeleteFileW(Wide(path).c_str()) ? 0 : LastError();
}

int CheckWritable(const std::string& path) {
  const std::wstring wide = Wide(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return ErrorNumberOf(ERROR_ACCESS_DENIED);
  }
  HANDLE handle =
      ::CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return LastError();
  }
  ::CloseHandle(handle);
  return 0;
}

bool NamesOpenDescriptor(const std::string&) {
  // Windows has no paths for a process's open handles; CON, CONOUT$ and NUL are devices.
  return false;
}

int OpenInPlace(const std::string& path, File& file) {
  HANDLE handle =
      ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return LastError();
  }
  file = File(Wrap(handle));
  return 0;
}

int WriteAll(const File& file, std::span<const std::uint8_t> bytes) {
  return WriteAllTo(Native(file), bytes);
}

int Replacement::Begin(const std::string& path, const ReplaceRequest& request) {
  Abandon();
  path_ = path;
  sync_ = request.sync;
  const std::wstring target = Wide(path);
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring temp;
  for (unsigned attempt = 0; attempt < 1000 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    temp = TemporaryBeside(target, attempt);
    handle =
        ::CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS &&
        ::GetLastError() != ERROR_ALREADY_EXISTS) {
      return LastError();
    }
  }
  if (handle == INVALID_HANDLE_VALUE) {
    return ErrorNumberOf(ERROR_FILE_EXISTS);
  }
  file_ = File(Wrap(handle));
  temporaryName_ = Utf8(temp.c_str(), static_cast<int>(temp.size()));
  cleanupSlot_ = NoteTemporary(temp);
  // Windows has one permission bit of its own: a new file that is to have no write permission
  // becomes read-only once in place (see Commit).
  readOnly_ = request.permissions != ReplaceRequest::kNewFilePermissions &&
              (request.permissions & 0222) == 0;
  return 0;
}

int Replacement::Commit(bool& wrote) {
  wrote = true;
  if (sync_ && !::FlushFileBuffers(Native(file_))) {
    const int error = LastError();
    Abandon();
    return error;
  }
  if (const int error = file_.Close(); error != 0) {
    Abandon();
    return error;
  }
  wrote = false;
  const std::wstring temp = Wide(temporaryName_);
  if (readOnly_ && !::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_READONLY)) {
    const int error = LastError();
    Abandon();
    return error;
  }
  // One rename in the folder: the target holds the old bytes or the new ones, never a mixture, and
  // with MOVEFILE_WRITE_THROUGH the move has reached the disk when the call returns. (ReplaceFileW
  // would keep more of the old file's metadata, but it is several steps, and a failure between
  // them can leave the target under a backup name.)
  DWORD flags = MOVEFILE_REPLACE_EXISTING;
  if (sync_) {
    flags |= MOVEFILE_WRITE_THROUGH;
  }
  if (!::MoveFileExW(temp.c_str(), Wide(path_).c_str(), flags)) {
    const int error = LastError();
    Abandon();
    return error;
  }
  ForgetTemporary(cleanupSlot_);
  temporaryName_.clear();
  return 0;
}

void Replacement::Abandon() {
  file_.Close();
  if (!temporaryName_.empty()) {
    const std::wstring temp = Wide(temporaryName_);
    ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileW(temp.c_str());
    temporaryName_.clear();
  }
  ForgetTemporary(cleanupSlot_);
}

}  // namespace tolvarin::platform

// windows.h first: the other system headers build on it.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <cstdio>
#include <cwchar>

#include "base/console.h"

namespace tolvarin {
namespace {

// Converts in two passes: the first call measures the UTF-8 bytes needed, and the second fills a
// string of that size. Passing the explicit length keeps the terminator out of the result.
std::string Utf8(const wchar_t* wide) {
  const int length = static_cast<int>(std::wcslen(wide));
  if (length == 0) {
    return {};
  }
  // A lone surrogate (possible in a Windows name, never in UTF-8) becomes U+FFFD.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  // The UTF-16 command line is split here; if that fails, the narrow argv is used as it came.
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    arguments.push_back(Utf8(wide[k]));
  }
  ::LocalFree(wide);
  return arguments;
}

void UseBinaryStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool WriteText(StandardStream stream, std::string_view text) {
  std::FILE* file = stream == StandardStream::kOut ? stdout : stderr;
  HANDLE handle =
      ::GetStdHandle(stream == StandardStream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  // A missing handle, or one that GetConsoleMode refuses (a file or a pipe), takes the plain byte
  // path through stdio, as on POSIX.
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !::GetConsoleMode(handle, &mode)) {
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
  }
  // A console: what stdio holds goes first, so that the order stays as written.
  std::fflush(file);
  // Returning after the flush keeps the ordering and spares the conversion below a zero length.
  if (text.empty()) {
    return true;
  }
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  std::size_t done = 0;
  // WriteConsoleW may write fewer characters than asked, so the loop resumes at `done`. A failed
  // call, or one that writes nothing, is reported as EIO.
  while (done < wide.size()) {
    DWORD written = 0;
    if (!::WriteConsoleW(handle, wide.data() + done, static_cast<DWORD>(wide.size() - done),
                         &written, nullptr) ||
        written == 0) {
      errno = EIO;
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace tolvarin

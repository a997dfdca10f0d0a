// windows.h first: the other system headers build on it.
#include <windows.h>

#include <stdexcept>

#include "base/paths.h"
#include "tests/support/system.h"

namespace tolvarin::testing {
namespace {

// UTF-8 text as the wide string the W calls take, by way of PathOf.
std::wstring Wide(const std::string& utf8) {
  return PathOf(utf8).wstring();
}

// One argument quoted the way CommandLineToArgvW and the C run-time split a command line: inside
// quotes, backslashes are literal except before a quote, where each one needs doubling.
std::wstring Quoted(const std::wstring& arg) {
  // An empty argument is quoted too, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return arg;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote become 2n+1 so that the quote stays literal: a\"b becomes
    // "a\\\"b".
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

HANDLE OpenInheritable(const std::string& path, bool write) {
  // The handle is made inheritable so that the child, started with inheritance on, gets it as a
  // standard stream.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // Writing creates or empties the file; reading needs it to exist already.
  HANDLE handle = ::CreateFileW(
      Wide(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
      &inherit, write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot open " + path);
  }
  return handle;
}

}  // namespace

std::string NullDevice() {
  return "NUL";
}

std::string FullDevice() {
  return {};
}

ProgramRun RunProgram(const ProgramStart& start) {
  std::wstring commandLine;
  for (const std::string& arg : start.args) {
    // Arguments are quoted as needed and joined by single spaces; args[0] is part of the line too,
    // since the child takes its own argv from it.
    commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(Wide(arg));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // An empty stdinPath reads from NUL, as the POSIX form reads from the null device.
  startup.hStdInput = OpenInheritable(start.stdinPath.empty() ? "NUL" : start.stdinPath, false);
  startup.hStdOutput = OpenInheritable(start.stdoutPath, true);
  startup.hStdError = OpenInheritable(start.stderrPath, true);
  PROCESS_INFORMATION process{};
  const std::wstring workDir = start.workDir.wstring();
  // Passing TRUE for inheritance hands the three handles to the child, CREATE_NO_WINDOW keeps a
  // console program from opening a window, and an empty workDir keeps this process's folder.
  const BOOL started = ::CreateProcessW(
      Wide(start.args.at(0)).c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
      nullptr, workDir.empty() ? nullptr : workDir.c_str(), &startup, &process);
  ::CloseHandle(startup.hStdInput);
  ::CloseHandle(startup.hStdOutput);
  ::CloseHandle(startup.hStdError);
  // This process's copies of the handles are closed by here, whether or not the child started; the
  // child holds its own.
  if (!started) {
    throw std::runtime_error("cannot start " + start.args.at(0));
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  ProgramRun run;
  // The exit code is taken as it is, so a program ended by an unhandled exception shows that
  // exception's code rather than -1.
  run.exitCode = static_cast<int>(code);
  return run;
}

std::string MakeFifo(const std::string&) {
  return "Windows has no FIFOs in its file system (its named pipes live apart from folders)";
}

std::string MakeSymbolicLink(const std::string& target, const std::string& path) {
  if (::CreateSymbolicLinkW(Wide(path).c_str(), Wide(target).c_str(),
                            SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    // Wine reports success and makes nothing; a test that went on would test no link at all.
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    // A link shows as a reparse point; a missing path gives INVALID_FILE_ATTRIBUTES.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      return {};
    }
    return "the system said a symbolic link was made, but none is there (Wine's "
           "CreateSymbolicLinkW makes none)";
  }
  return "cannot make a symbolic link (Windows allows it only to administrators and in developer "
         "mode; error " +
         std::to_string(::GetLastError()) + ")";
}

// Nothing is mounted: mounted() stays false and tests skip with this reason.
ScratchMount::ScratchMount(std::size_t) {
  skipReason_ =
      "Windows has no size-limited or read-only scratch file system a test can mount "
      "(no tmpfs)";
}

ScratchMount::~ScratchMount() = default;

std::string ScratchMount::MakeReadOnly() {
  return "no mount";
}

}  // namespace tolvarin::testing

// What the tests need of the operating system, in one place: a scratch folder, starting a program
// with its output captured, FIFOs and size-limited mounts. Each has a POSIX and a Windows form;
// where Windows has no such thing, the call says so and the test skips with that reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace tolvarin::testing {

struct ProgramRun {
  int exitCode = -1;  // the status passed to exit(); -1 when the program died of a signal
};

struct ProgramStart {
  std::vector<std::string> args;  // args[0] is the program
  std::filesystem::path workDir;  // empty: this process's working folder
  std::string stdinPath;          // empty: the null device
  std::string stdoutPath;
  std::string stderrPath;
};

// Starts the program with its standard streams on the given files and waits for it.
ProgramRun RunProgram(const ProgramStart& start);

// The path of the null device ("/dev/null", "NUL").
std::string NullDevice();

// A device on which every write fails for want of space ("/dev/full"), or empty where the system
// has none (Windows).
std::string FullDevice();

// Makes a FIFO at `path`. Returns an empty string, or why there is none (Windows has no FIFOs in
// its file system), for the test to skip with.
std::string MakeFifo(const std::string& path);

// Makes `path` a symbolic link holding `target`. Returns an empty string, or why there is none
// (an unprivileged Windows process may not make one; Wine reports one made and makes none), for
// the test to skip with.
std::string MakeSymbolicLink(const std::string& target, const std::string& path);

// A size-limited file system mounted on a fresh folder for one test and unmounted when it ends: a
// disk that fills up, or a medium that becomes read-only. Only root may mount one on Linux (and
// permission bits cannot stand in: root ignores them); Windows has none. Without it, mounted() is
// false and skipReason() says why.
class ScratchMount {
 public:
  explicit ScratchMount(std::size_t sizeBytes);
  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;
  ~ScratchMount();

  bool mounted() const { return mounted_; }
  const std::string& skipReason() const { return skipReason_; }
  const std::string& path() const { return path_; }

  // Makes the whole file system read-only. Returns an empty string or what went wrong.
  std::string MakeReadOnly();

 private:
  std::string path_;
  std::string skipReason_;
  bool mounted_ = false;
};

}  // namespace tolvarin::testing

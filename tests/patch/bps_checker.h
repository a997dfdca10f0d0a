// Checks a BPS patch against the file it should give, with appliers that are not the program's
// writer: the test's own strict applier (tests/patch/bps_reader.h) everywhere, and where the build
// found Node.js (it defines TOLVARIN_BPS_CLI, on Linux) the npm package bps too.
#pragma once

#include <string>

#include "tests/patch/bps_reader.h"
#include "tests/support/files.h"

#ifdef TOLVARIN_BPS_CLI
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#endif

namespace tolvarin::testing {

// Empty when the test's applier, given the files at these UTF-8 paths, takes the patch and gives
// exactly the file `expected`; otherwise what went wrong.
inline std::string CheckBpsWithOurApplier(const std::string& patch, const std::string& source,
                                          const std::string& expected) {
  const BpsApplied applied = ApplyBps(ReadBytes(source), ReadBytes(patch));
  if (!applied.fault.empty()) {
    return "the test's BPS applier refused the patch: " + applied.fault;
  }
  const Bytes wanted = ReadBytes(expected);
  if (applied.target != wanted) {
    std::size_t at = 0;
    while (at < applied.target.size() && at < wanted.size() && applied.target[at] == wanted[at]) {
      ++at;
    }
    return "the test's BPS applier gives " + std::to_string(applied.target.size()) +
           " bytes that differ from the " + std::to_string(wanted.size()) + " expected at byte " +
           std::to_string(at);
  }
  return "";
}

#ifdef TOLVARIN_BPS_CLI
struct CommandResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return quoted + "'";
}

inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) {
    return result;
  }
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    result.output.append(buffer.data(), n);
  }
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// Empty when `patch` applied to `source` by the npm package bps gives exactly the file `expected`
// (written to `output` and compared by cmp); otherwise what went wrong, with the tool's own words.
// `bps apply` exits 0 even when it refuses a patch, so success is read from its words and from
// cmp's exit status, never from its own.
inline std::string CheckBpsWithNpm(const std::string& patch, const std::string& source,
                                   const std::string& expected, const std::string& output) {
  std::filesystem::remove(output);
  const CommandResult applied =
      RunCommand(ShellQuoted(TOLVARIN_NODE) + " " + ShellQuoted(TOLVARIN_BPS_CLI) + " apply " +
                 ShellQuoted(patch) + " " + ShellQuoted(source) + " " + ShellQuoted(output));
  if (applied.exitCode != 0 ||
      applied.output.find("Patch was applied successfully") == std::string::npos) {
    return "bps apply failed (exit " + std::to_string(applied.exitCode) + "): " + applied.output;
  }
  if (!std::filesystem::exists(output)) {
    return "bps apply reported success but wrote no file";
  }
  const CommandResult compared =
      RunCommand("cmp " + ShellQuoted(expected) + " " + ShellQuoted(output));
  if (compared.exitCode != 0) {
    return "cmp found a difference (exit " + std::to_string(compared.exitCode) +
           "): " + compared.output;
  }
  return "";
}
#endif

// Empty when every applier there is here gives exactly `expected`; otherwise each one's fault, a
// line each. `output` is where the npm package writes its result.
inline std::string CheckBps(const std::string& patch, const std::string& source,
                            const std::string& expected, const std::string& output) {
  std::string faults = CheckBpsWithOurApplier(patch, source, expected);
#ifdef TOLVARIN_BPS_CLI
  const std::string npm = CheckBpsWithNpm(patch, source, expected, output);
  if (!npm.empty()) {
    faults += (faults.empty() ? "" : "\n") + npm;
  }
#else
  (void)output;
#endif
  return faults;
}

}  // namespace tolvarin::testing

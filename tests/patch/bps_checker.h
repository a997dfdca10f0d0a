// Applies a BPS patch with the npm package bps (an applier we did not write) and compares the
// result with the expected target by cmp. `bps apply` exits 0 even when it refuses a patch, so
// success is read from its words and from cmp's exit status, never from its own.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tolvarin::testing {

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

// Empty when `patch` applied to `source` by bps gives exactly the file `expected`; otherwise what
// went wrong, with the tool's own words.
inline std::string CheckBpsWithNpm(const std::filesystem::path& patch,
                                   const std::filesystem::path& source,
                                   const std::filesystem::path& expected,
                                   const std::filesystem::path& output) {
  std::filesystem::remove(output);
  const CommandResult applied =
      RunCommand(ShellQuoted(TOLVARIN_NODE) + " " + ShellQuoted(TOLVARIN_BPS_CLI) + " apply " +
                 ShellQuoted(patch.string()) + " " + ShellQuoted(source.string()) + " " +
                 ShellQuoted(output.string()));
  if (applied.exitCode != 0 ||
      applied.output.find("Patch was applied successfully") == std::string::npos) {
    return "bps apply failed (exit " + std::to_string(applied.exitCode) + "): " + applied.output;
  }
  if (!std::filesystem::exists(output)) {
    return "bps apply reported success but wrote no file";
  }
  const CommandResult compared =
      RunCommand("cmp " + ShellQuoted(expected.string()) + " " + ShellQuoted(output.string()));
  if (compared.exitCode != 0) {
    return "cmp found a difference (exit " + std::to_string(compared.exitCode) +
           "): " + compared.output;
  }
  return "";
}

}  // namespace tolvarin::testing

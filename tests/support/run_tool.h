// Runs the built tolvarin binary as a user's shell would and collects what it did.
// Linked as tolvarin_tool_runner (tests/support/CMakeLists.txt), which knows where the tool is.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/system.h"

namespace tolvarin::testing {

struct ToolRun {
  int exitCode = -1;  // the status passed to exit(); -1 when the tool died of a signal
  std::string out;    // everything written to stdout, byte for byte
  std::string err;    // everything written to stderr, byte for byte
};

struct RunOptions {
  std::filesystem::path workDir;  // empty: the test's own working folder
  std::string stdoutPath;         // empty: captured into ToolRun::out
};

ToolRun RunTool(const std::vector<std::string>& args, const RunOptions& options = {});

std::vector<std::uint8_t> BytesOf(std::string_view text);

}  // namespace tolvarin::testing

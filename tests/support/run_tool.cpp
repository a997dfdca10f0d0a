/*
 * Runs the tool at the path TOLVARIN_EXE names with the given arguments through RunProgram, its
 * stdout and stderr sent to files in a scratch folder, then reads those files back into a ToolRun;
 * the folder and its files go when RunTool returns.
 */
#include "tests/support/run_tool.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "base/paths.h"

namespace tolvarin::testing {
namespace fs = std::filesystem;

// Each char of the text becomes one byte, unchanged.
std::vector<std::uint8_t> BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

ToolRun RunTool(const std::vector<std::string>& args, const RunOptions& options) {
  // stdout and stderr go to files rather than pipes: nothing can block however much is written.
  ScratchFolder capture("tolvarin-cli-");
  ProgramStart start;
  start.args.push_back(TOLVARIN_EXE);
  start.args.insert(start.args.end(), args.begin(), args.end());
  start.workDir = options.workDir;
  // A caller-given stdout path leaves run.out empty: the output stays in that file for the test to
  // read.
  start.stdoutPath = options.stdoutPath.empty() ? capture / "out" : options.stdoutPath;
  start.stderrPath = capture / "err";

  ToolRun run;
  run.exitCode = RunProgram(start).exitCode;
  if (options.stdoutPath.empty()) {
    const std::vector<std::uint8_t> out = ReadBytes(capture.path() / "out");
    run.out.assign(out.begin(), out.end());
  }
  const std::vector<std::uint8_t> err = ReadBytes(capture.path() / "err");
  run.err.assign(err.begin(), err.end());
  return run;
}

}  // namespace tolvarin::testing

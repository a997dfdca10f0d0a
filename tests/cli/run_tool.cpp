/*
 * Helpers for the command-line tests: a temporary folder that deletes itself, whole-file byte
 * reading and writing, a sorted folder listing, and RunTool, which starts the tool's executable as
 * a child process and waits for it to end. RunTool sends the child's stdout and stderr to files in
 * a ScratchFolder of its own and reads them back once the child has exited. It returns them with
 * the exit code, and the folder goes when RunTool returns.
 */
#include "run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Declared here so posix_spawn can hand the test's own environment to the tool unchanged.
extern char** environ;

namespace tolvarin::testing {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "tolvarin-cli-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable string
  // that then names the created folder.
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  // Canonical, so that paths compare equal to the full paths the tool prints.
  path_ = fs::canonical(pattern);
}

ScratchFolder::~ScratchFolder() {
  // Errors are swallowed, so a failed removal leaves the folder behind rather than throwing from a
  // destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

std::vector<std::uint8_t> BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

std::vector<std::string> FolderEntries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted, because directory_iterator gives no fixed order.
  std::sort(names.begin(), names.end());
  return names;
}

ToolRun RunTool(const std::vector<std::string>& args, const RunOptions& options) {
  // stdout and stderr go to files rather than pipes: nothing can block however much is written.
  ScratchFolder capture;
  // When the caller names a stdout file, the output stays in that file and run.out is left empty.
  const std::string outPath = options.stdoutPath.empty() ? capture / "out" : options.stdoutPath;
  const std::string errPath = capture / "err";

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // stdin comes from /dev/null, so a tool that reads input gets end of file at once instead of
  // waiting.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!options.workDir.empty()) {
    // The change of directory happens only in the child; the test's own working directory stays as
    // it was.
    posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());
  }

  std::vector<std::string> argStore;
  argStore.reserve(args.size() + 1);
  // argv[0] is also the file that is run, and posix_spawn does no PATH search, so TOLVARIN_EXE has
  // to be a path.
  argStore.push_back(TOLVARIN_EXE);
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStore) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawnError = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  // Destroyed before the error check so the actions are released on both paths.
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) {
    throw std::runtime_error("cannot start " + argStore[0]);
  }
  int status = 0;
  // A signal delivered to the test while it waits interrupts waitpid with EINTR before the child
  // has ended, so the wait is repeated.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error("waitpid failed");
    }
  }

  ToolRun run;
  // A child ended by a signal has no exit status, and -1 stands for that.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (options.stdoutPath.empty()) {
    const std::vector<std::uint8_t> out = ReadBytes(outPath);
    run.out.assign(out.begin(), out.end());
  }
  const std::vector<std::uint8_t> err = ReadBytes(errPath);
  run.err.assign(err.begin(), err.end());
  return run;
}

}  // namespace tolvarin::testing

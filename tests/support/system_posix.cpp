/*
 * POSIX forms of what the tests need: RunProgram starts a program with posix_spawn, its standard
 * streams on files, and waits for it. mkfifo and symlink make FIFOs and links, and ScratchMount
 * mounts a size-limited tmpfs on a fresh folder, which only root may do.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/support/system.h"

// This process's environment, passed on to the spawned program unchanged.
extern char** environ;

namespace tolvarin::testing {
namespace fs = std::filesystem;

std::string NullDevice() {
  return "/dev/null";
}

std::string FullDevice() {
  return "/dev/full";
}

ProgramRun RunProgram(const ProgramStart& start) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The file actions run in the child before it starts: stdin from /dev/null unless a path is
  // given, and stdout and stderr created or emptied, readable and writable by the owner only.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO,
                                   start.stdinPath.empty() ? "/dev/null" : start.stdinPath.c_str(),
                                   O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, start.stdoutPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, start.stderrPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!start.workDir.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, start.workDir.c_str());
  }
  // posix_spawn takes mutable char*, so the arguments are copied into strings the array points
  // into; the copy must outlive the call.
  std::vector<std::string> store = start.args;
  std::vector<char*> argv;
  for (std::string& arg : store) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);

  pid_t pid = 0;
  // argv[0] is used as the path itself; PATH is not searched.
  const int spawnError = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawnError != 0) {
    throw std::runtime_error("cannot start " + store[0]);
  }
  int status = 0;
  // EINTR means a signal broke off the wait, not that the child ended, so the wait starts again.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error("waitpid failed");
    }
  }
  ProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0600) == 0 ? std::string()
                                           : "cannot make a FIFO: " + std::string(strerror(errno));
}

std::string MakeSymbolicLink(const std::string& target, const std::string& path) {
  return ::symlink(target.c_str(), path.c_str()) == 0
             ? std::string()
             : "cannot make a symbolic link: " + std::string(strerror(errno));
}

ScratchMount::ScratchMount(std::size_t sizeBytes) {
  if (::geteuid() != 0) {
    skipReason_ =
        "not root: a full or read-only file system needs a tmpfs mount, and only root may "
        "mount one (permission bits cannot stand in, root ignores them)";
    return;
  }
  std::string pattern = (fs::temp_directory_path() / "tolvarin-failure-mount-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    skipReason_ = "cannot make a mount point: " + std::string(strerror(errno));
    return;
  }
  path_ = pattern;
  const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
  // The size option caps the tmpfs at sizeBytes, so writes past it fail for want of space.
  if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    skipReason_ = "cannot mount a tmpfs on " + path_ + ": " + strerror(errno);
    return;
  }
  mounted_ = true;
}

ScratchMount::~ScratchMount() {
  if (mounted_ && ::umount2(path_.c_str(), 0) != 0) {
    ::umount2(path_.c_str(), MNT_DETACH);  // still busy: let it go once nothing holds it
  }
  // Once path_ is set the folder exists, even if the mount failed, so it is removed either way.
  if (!path_.empty()) {
    ::rmdir(path_.c_str());
  }
}

std::string ScratchMount::MakeReadOnly() {
  // MS_REMOUNT changes the flags of the tmpfs already mounted at path_, making it read-only in
  // place with its files kept.
  if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
    return "cannot remount " + path_ + " read-only: " + strerror(errno);
  }
  return {};
}

}  // namespace tolvarin::testing

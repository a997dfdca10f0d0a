// The tool interrupted by SIGINT, SIGTERM or SIGHUP in the middle of writing: it dies of the
// signal (a shell reports 128+signal), no temporary file is left in the output folder, and every
// file there is either what stood before or a complete new one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/images.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using Scratch = tolvarin::testing::ScratchFolder;
using tolvarin::testing::ReadBytes;
using tolvarin::testing::WriteBytes;

std::vector<std::string> Names(const std::string& folder) {
  return tolvarin::testing::FolderEntries(folder);
}

// Whether the process has a temporary file of `folder` open: an unnamed one shows as
// "<folder>/#<inode> (deleted)", a named one as "<folder>/.<name>.tmp-...".
bool WritingTemporaryIn(pid_t pid, const std::string& folder) {
  std::error_code ec;
  for (const fs::directory_entry& entry :
       fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    char text[4096];
    const ssize_t n = ::readlink(entry.path().c_str(), text, sizeof text);
    const std::string_view target(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (target.starts_with(folder + "/#") ||
        (target.starts_with(folder + "/.") && target.find(".tmp-") != std::string_view::npos)) {
      return true;
    }
  }
  return false;
}

struct Interrupted {
  bool caught = false;  // the signal was sent while a temporary file was open
  int status = 0;       // the wait status
};

// Runs the tool and sends `signalNumber` as soon as it holds a temporary file in `folder`.
Interrupted RunAndInterrupt(const std::vector<std::string>& args, const std::string& folder,
                            int signalNumber) {
  std::vector<std::string> store = {TOLVARIN_EXE};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : store) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // Quiet, and with the signals as a shell leaves them for a command it runs.
    std::freopen("/dev/null", "w", stdout);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) {
      ::signal(s, SIG_DFL);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  Interrupted result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    if (WritingTemporaryIn(child, folder)) {
      ::kill(child, signalNumber);
      result.caught = true;
      break;
    }
    if (::waitpid(child, &result.status, WNOHANG) == child) {
      return result;
    }
  }
  ::waitpid(child, &result.status, 0);
  return result;
}

// Runs until the signal lands while a temporary file is open; the timing is the system's, so a
// run that ends first, or that the signal reaches only after it has ended well, is tried again.
Interrupted InterruptWhileWriting(const std::vector<std::string>& args, const std::string& folder,
                                  int signalNumber, const std::function<void()>& reset) {
  Interrupted result;
  const auto landed = [&result] {
    return result.caught && !(WIFEXITED(result.status) && WEXITSTATUS(result.status) == 0);
  };
  for (int attempt = 0; attempt < 10 && !landed(); ++attempt) {
    reset();
    result = RunAndInterrupt(args, folder, signalNumber);
  }
  return result;
}

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

TEST(Interrupt, PackLeavesTheOldOutputAndNoTemporary) {
  Scratch scratch;
  const std::string input = scratch / "in.bin";
  WriteBytes(input, tolvarin::testing::SeededBytes(16u << 20, 1,
                                                   23));  // packs to 18 MiB, flushed to the disk
  fs::create_directory(scratch / "out");
  const std::string output = scratch / "out/packed.smc";
  const Bytes old = {'o', 'l', 'd'};

  for (int signalNumber : kSignals) {
    SCOPED_TRACE(strsignal(signalNumber));
    const Interrupted run = InterruptWhileWriting({"pack", input, output}, scratch / "out",
                                                  signalNumber, [&] { WriteBytes(output, old); });
    ASSERT_TRUE(run.caught) << "the tool never held a temporary file when polled";
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signalNumber)
        << "wait status " << run.status;
    EXPECT_EQ(Names(scratch / "out"), std::vector<std::string>{"packed.smc"});
    EXPECT_EQ(ReadBytes(output), old);
  }
}

TEST(Interrupt, ExtractLeavesWholeFilesAndNoTemporary) {
  Scratch scratch;
  // Eight packs of 2 MiB of one byte each (512 KiB packed: a flag 00 and the byte per group), at
  // the starts of banks 80, 90, A0, ... so that the image stays within the 4 MiB the banks map.
  constexpr std::size_t kUnpacked = 2u << 20;
  constexpr int kPacks = 8;
  Bytes image(kPacks * 0x80000, 0xEE);
  std::string list;
  for (int k = 0; k < kPacks; ++k) {
    const std::size_t offset = static_cast<std::size_t>(k) * 0x80000;
    for (std::size_t g = 0; g < kUnpacked / 8; ++g) {
      image[offset + 2 * g] = 0x00;
      image[offset + 2 * g + 1] = static_cast<std::uint8_t>(0x10 + k);
    }
    char line[40];
    std::snprintf(line, sizeof line, "PACK%02d:%02X8000|%X\r\n", k, 0x80 + 0x10 * k,
                  static_cast<unsigned>(kUnpacked));
    list += line;
  }
  WriteBytes(scratch / "image.smc", image);
  WriteBytes(scratch / "list.txt", Bytes(list.begin(), list.end()));
  const std::string folder = scratch / "packs";

  for (int signalNumber : kSignals) {
    SCOPED_TRACE(strsignal(signalNumber));
    const Interrupted run = InterruptWhileWriting(
        {"extract", scratch / "image.smc", "-l", scratch / "list.txt", "-d", folder}, folder,
        signalNumber, [&] {
          fs::remove_all(folder);
          fs::create_directory(folder);
        });
    ASSERT_TRUE(run.caught) << "the tool never held a temporary file when polled";
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == signalNumber)
        << "wait status " << run.status;
    // Only finished packs, each whole, in list order.
    const std::vector<std::string> names = Names(folder);
    for (std::size_t k = 0; k < names.size(); ++k) {
      char expected[40];
      std::snprintf(expected, sizeof expected, "PACK%02zu.smc", k);
      EXPECT_EQ(names[k], expected);
      EXPECT_EQ(ReadBytes(folder + "/" + names[k]),
                Bytes(kUnpacked, static_cast<std::uint8_t>(0x10 + k)));
    }
    EXPECT_LT(names.size(), static_cast<std::size_t>(kPacks));
  }
}

}  // namespace

// Whose output may replace what: one rule for every job, judged with links followed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/outputs.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system.h"
#include "tests/support/thrown.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tolvarin {
namespace {

namespace fs = std::filesystem;

// Builds the whole refusal text expected from the checks; the caller passes the output already in
// the form the message shows, and the input as given.
std::string Refusal(const std::string& output, const std::string& input) {
  return "Файл \"" + output + "\" — это входной файл \"" + input +
         "\": запись в него уничтожила бы исходные данные. Выберите другое имя.";
}

class OutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteBytes(input, {1, 2, 3});
    testing::WriteBytes(other, {4, 5});
    // The sub folder must exist so that "sub/../game.smc" passes through a real folder on its way
    // back to the input.
    fs::create_directory(dir.path() / "sub");
  }

  // Declared before input and other, whose initializers read its path, so this order of members
  // must stay.
  testing::ScratchFolder dir;
  const std::string input = dir / "game.smc";
  const std::string other = dir / "other.bin";
};

TEST_F(OutputsTest, AnOutputReachingAnInputIsRefusedHoweverItIsSpelled) {
  // A hard link is a second name for the input's own file, so it must count as reaching it.
  fs::create_hard_link(PathOf(input), dir.path() / "hard.smc");
  struct Case {
    std::string output;
    bool reaches;
  };
  // An empty output and a file not made yet never reach an input that exists.
  const std::vector<Case> cases = {
      {input, true},  {dir / "sub/../game.smc", true}, {dir / "hard.smc", true},
      {other, false}, {dir / "new.bin", false},        {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(OutputReaches(c.output, input), c.reaches);
    if (c.reaches) {
      EXPECT_EQ(
          testing::MessageOfThrown<DataError>([&] { RefuseOutputOverInput(c.output, input); }),
          Refusal(FullPath(c.output), input));
    } else {
      EXPECT_NO_THROW(RefuseOutputOverInput(c.output, input));
    }
  }
  // An empty input is reached by nothing, not even the input's own path.
  EXPECT_FALSE(OutputReaches(input, ""));
  // Files not made yet are one file when their paths are one.
  EXPECT_TRUE(OutputReaches(dir / "new.bin", dir / "sub/../new.bin"));
}

TEST_F(OutputsTest, ALinkToAnInputIsRefusedAndALinkElsewhereIsNot) {
  struct Case {
    std::string link;
    std::string target;
    bool reaches;
  };
  const std::vector<Case> cases = {
      {dir / "to_input.smc", "game.smc", true},
      {dir / "to_other.bin", "other.bin", false},
      {dir / "to_nowhere.bin", "gone.bin", false},
      // A link to a folder on the way leads to the input as well.
      {dir / "via", ".", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    // A non-empty result is the reason links cannot be made here; the skip ends the whole test,
    // not just this case.
    if (const std::string noLink = testing::MakeSymbolicLink(c.target, c.link); !noLink.empty()) {
      GTEST_SKIP() << noLink;
    }
    // The "via" link points at the folder itself, so "via/game.smc" names the input through the
    // link.
    const std::string output = c.link == dir / "via" ? dir / "via/game.smc" : c.link;
    EXPECT_EQ(OutputReaches(output, input), c.reaches);
  }
}

TEST_F(OutputsTest, ADescriptorPathToAnInputIsRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no descriptor paths such as /dev/fd/N";
#else
  // The open descriptor gives "/dev/fd/N" a file to name; it is closed only after both checks.
  const int fd = ::open(input.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(OutputReaches("/dev/fd/" + std::to_string(fd), input));
  EXPECT_FALSE(OutputReaches("/dev/fd/" + std::to_string(fd), other));
  ::close(fd);
#endif
}

TEST_F(OutputsTest, OutputsAreCheckedAgainstInputsThenEachOther) {
  const std::vector<std::string> inputs = {other, input};
  // An empty entry among outputs is passed over, not refused.
  const std::vector<std::string> clean = {dir / "a.bin", "", dir / "b.bin"};
  EXPECT_NO_THROW(RefuseOutputsOverInputs(clean, inputs));
  const std::vector<std::string> overInput = {dir / "a.bin", dir / "sub/../game.smc"};
  // The path of the output being refused is "sub/../game.smc", yet the expected text shows it as
  // the input's plain path.
  EXPECT_EQ(
      testing::MessageOfThrown<DataError>([&] { RefuseOutputsOverInputs(overInput, inputs); }),
      Refusal(input, input));
  // Two names for one new file, and the same existing file twice.
  for (const auto& outputs :
       {std::vector<std::string>{dir / "a.bin", dir / "sub/../a.bin"},
        std::vector<std::string>{dir / "x.bin", dir / "y.bin", dir / "x.bin"}}) {
    // Both lists put the doubled file first, so outputs[0] is the name the message must give.
    EXPECT_EQ(
        testing::MessageOfThrown<DataError>([&] { RefuseOutputsOverInputs(outputs, inputs); }),
        "В файл " + FullPath(outputs[0]) + " просят записать два разных результата.");
  }
}

}  // namespace
}  // namespace tolvarin

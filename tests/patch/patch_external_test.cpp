// Our BPS patches applied by the npm package bps, an implementation we did not write.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "patch/patch.h"
#include "tests/patch/bps_checker.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

class BpsByNpm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(TOLVARIN_BPS_CLI))
        << "the npm package bps is missing: scripts/patch_checkers.sh installs it";
    folder_ = fs::temp_directory_path() /
              ("tolvarin-bps-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void Write(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // Writes the three files and has bps apply the patch.
  std::string Check(const Bytes& source, const Bytes& target, const Bytes& patch) {
    Write(folder_ / "source", source);
    Write(folder_ / "target", target);
    Write(folder_ / "patch.bps", patch);
    return testing::CheckBpsWithNpm(folder_ / "patch.bps", folder_ / "source", folder_ / "target",
                                    folder_ / "out");
  }

  fs::path folder_;
};

TEST_F(BpsByNpm, AppliesOurPatchesExactly) {
  std::mt19937 random(5);
  Bytes noise(1 << 20);
  for (auto& b : noise) {
    b = static_cast<std::uint8_t>(random());
  }
  auto edited = [&](Bytes bytes, std::size_t every) {
    for (std::size_t i = 17; i < bytes.size(); i += every) {
      bytes[i] ^= 0x5A;
    }
    return bytes;
  };
  Bytes grown = edited(noise, 40000);
  grown.resize(noise.size() + 70000, 0);
  Bytes shrunk = edited(noise, 3);
  shrunk.resize(noise.size() / 3);

  const struct {
    const char* what;
    Bytes source, target;
  } cases[] = {
      {"identical", noise, noise},
      {"sparse edits", noise, edited(noise, 977)},
      {"dense edits", noise, edited(noise, 2)},
      {"grown with a zero tail", noise, grown},
      {"shrunk", noise, shrunk},
      {"from nothing", {}, Bytes(noise.begin(), noise.begin() + 1000)},
      {"to nothing", noise, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Check(c.source, c.target, MakeBpsPatch(c.source, c.target)), "");
  }
}

// The check itself must be able to fail: bps exits 0 on a refused patch, and our reading of it
// has to notice.
TEST_F(BpsByNpm, TheCheckNoticesARefusedPatch) {
  const Bytes source(5000, 1);
  Bytes target = source;
  target[100] = 2;
  Bytes patch = MakeBpsPatch(source, target);
  patch[patch.size() - 5] ^= 0xFF;  // the target's checksum no longer matches
  EXPECT_NE(Check(source, target, patch), "");

  // A patch that applies but to another target: cmp must see it.
  Bytes other = target;
  other[200] = 3;
  EXPECT_NE(Check(source, target, MakeBpsPatch(source, other)), "");
}

}  // namespace
}  // namespace tolvarin

// Our BPS patches applied by appliers that are not the program's writer: the test's own strict
// applier on every system, and the npm package bps where the build found Node.js (Linux). There the
// two are also held against each other on every patch, ours and hand-made ones, so that the test's
// applier is itself proved by an implementation we did not write.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "patch/patch.h"
#include "tests/patch/bps_checker.h"
#include "tests/patch/bps_handmade.h"
#include "tests/support/scratch_folder.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadBytes;
using testing::WriteBytes;

struct WriterCase {
  const char* what;
  Bytes source, target;
};

// Pairs of files our writer has to describe: edits sparse and dense, growth, shrinking, and the
// empty file on either side.
std::vector<WriterCase> WriterCases() {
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
  Bytes doubled = edited(noise, 100000);
  doubled.resize(2 * noise.size(), 0);
  Bytes runs = noise;
  std::fill(runs.begin() + 1000, runs.begin() + 5000, 0xAB);
  std::fill(runs.begin() + 5000, runs.begin() + 5031, 0xCD);  // one byte short of a run
  std::fill(runs.begin() + 9000, runs.begin() + 9032, 0xCD);  // just a run
  return {
      {"identical", noise, noise},
      {"grown to twice its size with zeros", noise, doubled},
      {"runs inside, at the threshold and one short", noise, runs},
      {"sparse edits", noise, edited(noise, 977)},
      {"dense edits", noise, edited(noise, 2)},
      {"grown with a zero tail", noise, grown},
      {"shrunk", noise, shrunk},
      {"from nothing", {}, Bytes(noise.begin(), noise.begin() + 1000)},
      {"to nothing", noise, {}},
  };
}

class BpsCheck : public ::testing::Test {
 protected:
  // Writes the three files and has every applier there is apply the patch.
  std::string Check(const Bytes& source, const Bytes& target, const Bytes& patch) {
    Write(source, target, patch);
    return testing::CheckBps(folder_ / "patch.bps", folder_ / "source", folder_ / "target",
                             folder_ / "out");
  }
  void Write(const Bytes& source, const Bytes& target, const Bytes& patch) {
    WriteBytes(folder_ / "source", source);
    WriteBytes(folder_ / "target", target);
    WriteBytes(folder_ / "patch.bps", patch);
  }

  testing::ScratchFolder folder_{"tolvarin-bps-"};
};

TEST_F(BpsCheck, AppliesOurPatchesExactly) {
  for (const WriterCase& c : WriterCases()) {
    SCOPED_TRACE(c.what);
    const Bytes patch = MakeBpsPatch(c.source, c.target);
    EXPECT_EQ(Check(c.source, c.target, patch), "");
    // Our writer goes forward only: reads from the source in place, literal bytes and runs copied
    // from the target's own output, never a copy from elsewhere in the source.
    const testing::BpsApplied applied = testing::ApplyBps(c.source, patch);
    EXPECT_EQ(applied.fault, "");
    EXPECT_EQ(applied.actions[2], 0u) << "a SourceCopy";
    EXPECT_EQ(applied.metadata, "");
  }
}

// The checks themselves must be able to fail, each on its own: a patch that is refused, and a
// patch that applies but to another target.
TEST_F(BpsCheck, EachCheckNoticesAWrongPatch) {
  const Bytes source(5000, 1);
  Bytes target = source;
  target[100] = 2;
  Bytes refused = MakeBpsPatch(source, target);
  refused[refused.size() - 5] ^= 0xFF;  // the target's checksum no longer matches
  Bytes other = target;
  other[200] = 3;
  Bytes elsewhere = MakeBpsPatch(source, other);

  for (const Bytes* patch : {&refused, &elsewhere}) {
    SCOPED_TRACE(patch == &refused ? "refused" : "another target");
    Write(source, target, *patch);
    EXPECT_NE(testing::CheckBpsWithOurApplier(folder_ / "patch.bps", folder_ / "source",
                                              folder_ / "target"),
              "");
#ifdef TOLVARIN_BPS_CLI
    // bps exits 0 on a refused patch, and our reading of it has to notice.
    EXPECT_NE(testing::CheckBpsWithNpm(folder_ / "patch.bps", folder_ / "source",
                                       folder_ / "target", folder_ / "out"),
              "");
#endif
  }
}

#ifdef TOLVARIN_BPS_CLI
// The test's applier against the npm package on the same patches: where both take a patch they
// must give the same bytes, byte for byte. Hand-made patches bring the actions our writer never
// uses (copies from either side, both directions, a run over its own output).
TEST_F(BpsCheck, TheTestsApplierAgreesWithTheNpmPackage) {
  std::vector<testing::HandMadeBps> patches = testing::HandMadeBpsPatches();
  for (WriterCase& c : WriterCases()) {
    const Bytes patch = MakeBpsPatch(c.source, c.target);
    patches.push_back({c.what, std::move(c.source), std::move(c.target), patch});
  }
  for (const testing::HandMadeBps& c : patches) {
    SCOPED_TRACE(c.what);
    Write(c.source, c.target, c.patch);
    ASSERT_EQ(testing::CheckBpsWithNpm(folder_ / "patch.bps", folder_ / "source",
                                       folder_ / "target", folder_ / "out"),
              "");
    const testing::BpsApplied ours = testing::ApplyBps(c.source, c.patch);
    ASSERT_EQ(ours.fault, "");
    EXPECT_TRUE(ours.target == ReadBytes(folder_ / "out"))
        << "the npm package wrote other bytes than the test's applier gives";
  }
}
#endif

}  // namespace
}  // namespace tolvarin

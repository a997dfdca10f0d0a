// The test's own BPS applier (tests/patch/bps_reader.h), proved on its own: hand-made patches of
// every action give the targets worked out by hand, and malformed patches are refused with the
// fault named, each a patch that is well formed but for that one fault.
#include <gtest/gtest.h>

#include "tests/patch/bps_handmade.h"
#include "tests/patch/bps_reader.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::BpsBuilder;
using testing::BytesOfText;

// Each hand-made case must apply with no fault and give exactly the target worked out by hand; on
// a mismatch the rebuilt bytes are printed as text so the difference can be read.
TEST(BpsReader, AppliesHandMadePatchesOfEveryAction) {
  for (const testing::HandMadeBps& c : testing::HandMadeBpsPatches()) {
    SCOPED_TRACE(c.what);
    const testing::BpsApplied applied = testing::ApplyBps(c.source, c.patch);
    EXPECT_EQ(applied.fault, "");
    EXPECT_TRUE(applied.target == c.target)
        << std::string(applied.target.begin(), applied.target.end());
  }
  // The first hand-made patch is applied again to its source, this time to check what ApplyBps
  // reports besides the bytes: the metadata it copied out and the count of each action kind.
  const testing::BpsApplied every =
      testing::ApplyBps(BytesOfText("ABCDEFGHIJ"), testing::HandMadeBpsPatches()[0].patch);
  EXPECT_EQ(every.metadata, "<patch note=\"hand-made\"/>");
  // The counts follow the action codes 0 to 3 (SourceRead, TargetRead, SourceCopy, TargetCopy), so
  // this patch uses every kind: one SourceRead and two of each of the others.
  EXPECT_EQ(every.actions, (std::array<std::size_t, 4>{1, 2, 2, 2}));
}

TEST(BpsReader, KnowsTheChecksumOfZipAndBps) {
  // With no bytes the register stays all ones, and the final inversion turns that into 0.
  EXPECT_EQ(testing::BpsCrc32({}), 0u);
  EXPECT_EQ(testing::BpsCrc32(BytesOfText("123456789")), 0xCBF43926u);  // the standard check value
}

TEST(BpsReader, RefusesMalformedPatches) {
  const Bytes source = BytesOfText("ABCDEFGHIJ");
  const Bytes target = BytesOfText("ABCxy");
  // The well-formed base: a 10-byte source and a 5-byte target, with SourceRead 3 giving "ABC" and
  // TargetRead giving "xy". The ASSERT proves it applies cleanly, so each case below fails only
  // for the one thing changed in it.
  const Bytes good = BpsBuilder().Head(10, 5).SourceRead(3).TargetRead("xy").Finish(source, target);
  ASSERT_EQ(testing::ApplyBps(source, good).fault, "");
  Bytes badPatchCrc = good;
  // The last four bytes hold the patch's own CRC-32, so flipping one bit there is caught before
  // anything else is read.
  badPatchCrc.back() ^= 1;
  Bytes badHeader = good;
  badHeader[3] = '2';
  Bytes wrongSource = source;
  // This source keeps its size of 10 bytes, so only the source checksum can tell it from the one
  // the patch was made for.
  wrongSource[9] = 'j';

  // Each expected fault is only a piece of the message, found with find. The byte positions count
  // "BPS1" and three one-byte numbers, so with Head(10, 5) the first action is at byte 7.
  const struct {
    const char* what;
    Bytes source, patch;
    const char* fault;  // a piece of the words
  } cases[] = {
      {"another format", source, badHeader, "no BPS1 header"},
      {"too short", source, BytesOfText("BPS1\x80\x80\x80"), "too short"},
      {"damaged", source, badPatchCrc, "the patch's own CRC-32"},
      {"for a source of another size", source,
       BpsBuilder().Head(11, 5).SourceRead(3).TargetRead("xy").Finish(source, target),
       "a source of 11 bytes, not 10"},
      {"for another source of the same size", wrongSource, good, "the source's CRC-32"},
      {"a target checksum that does not match", source,
       BpsBuilder().Head(10, 5).SourceRead(3).TargetRead("xy").FinishWith(
           testing::BpsCrc32(source), testing::BpsCrc32(BytesOfText("ABCxz"))),
       "the target's CRC-32"},
      {"metadata longer than the patch", source,
       BpsBuilder().Number(10).Number(5).Number(100).Raw("xy").Finish(source, target),
       "metadata of 100 bytes"},
      // The last size lacks its end bit, so it runs on into the checksums.
      {"a number cut short", source,
       BpsBuilder().Number(10).Number(5).Raw("\x01\x02").Finish(source, target),
       "metadata size cut short"},
      {"a number beyond any file", source,
       BpsBuilder()
           .Number(10)
           .Raw(std::string(8, '\x7F') + "\xFF")
           .Number(0)
           .Finish(source, target),
       "target size too large"},
      {"an action past the target's size", source,
       BpsBuilder().Head(10, 5).SourceRead(6).Finish(source, target),
       "writes 6 bytes past the target's size 5"},
      {"SourceRead past the source", BytesOfText("AB"),
       BpsBuilder().Head(2, 5).SourceRead(3).Finish(BytesOfText("AB"), target),
       "SourceRead at byte 7 reads past the source's end"},
      {"TargetRead into the checksums", source,
       BpsBuilder().Head(10, 5).Number((5 - 1) << 2 | 1).Raw("xy").Finish(source, target),
       "TargetRead at byte 7 runs into the checksums"},
      {"SourceCopy before the start", source,
       BpsBuilder().Head(10, 5).SourceCopy(2, 3).SourceCopy(2, -6).Finish(source, target),
       "SourceCopy at byte 9 moves before the start"},
      {"SourceCopy past the source", source,
       BpsBuilder().Head(10, 5).SourceCopy(5, 6).Finish(source, target),
       "SourceCopy at byte 7 reads past the source's end"},
      {"TargetCopy with nothing written", source,
       BpsBuilder().Head(10, 5).TargetCopy(5, 0).Finish(source, target),
       "TargetCopy at byte 7 reads target bytes not yet written"},
      {"TargetCopy ahead of what is written", source,
       BpsBuilder().Head(10, 5).TargetRead("ab").TargetCopy(1, 2).Finish(source, target),
       "TargetCopy at byte 10 reads target bytes not yet written"},
      {"TargetCopy before the start", source,
       BpsBuilder().Head(10, 5).TargetRead("ab").TargetCopy(1, -1).Finish(source, target),
       "TargetCopy at byte 10 moves before the start"},
      {"actions that stop short", source,
       BpsBuilder().Head(10, 5).SourceRead(3).Finish(source, target),
       "the actions write 3 bytes of a target of 5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const testing::BpsApplied applied = testing::ApplyBps(c.source, c.patch);
    // On a mismatch, the fault actually reported is printed.
    EXPECT_NE(applied.fault.find(c.fault), std::string::npos) << applied.fault;
    // fail() clears the target, so every refused patch, however far it got, must leave nothing
    // behind.
    EXPECT_TRUE(applied.target.empty());
  }
}

}  // namespace
}  // namespace tolvarin

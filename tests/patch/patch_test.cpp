// The patch writers on their own: BPS's number code and layout, and IPS against a strict applier
// written apart from the writer (ips_reader.h). Applying BPS with an applier we did not write is in
// patch_external_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "patch/patch.h"
#include "tests/patch/bps_reader.h"
#include "tests/patch/ips_reader.h"
#include "tests/support/images.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ApplyIps;

// BPS's number code read back as its description gives it, apart from the writer.
std::uint64_t ReadBpsNumber(const Bytes& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  std::uint64_t shift = 1;
  for (;;) {
    const std::uint8_t x = bytes.at(at++);
    value += (x & 0x7F) * shift;
    if (x & 0x80) {
      return value;
    }
    shift <<= 7;
    value += shift;
  }
}

TEST(BpsNumber, EncodesAsBpsNotLeb128) {
  const struct {
    std::uint64_t value;
    Bytes bytes;
  } cases[] = {
      {0, {0x80}},
      {1, {0x81}},
      {127, {0xFF}},
      {128, {0x00, 0x80}},  // LEB128 would give 80 01
      {255, {0x7F, 0x80}},
      {16511, {0x7F, 0xFF}},
      {16512, {0x00, 0x00, 0x80}},
      {0x400000, {0x00, 0x7F, 0x7E, 0x80}},
  };
  for (const auto& c : cases) {
    Bytes out;
    AppendBpsNumber(c.value, out);
    EXPECT_EQ(out, c.bytes) << c.value;
  }
}

TEST(BpsNumber, EveryValueReadsBack) {
  std::mt19937_64 random(7);
  std::vector<std::uint64_t> values = {0,     1,     127,   128,     16383,
                                       16384, 16511, 16512, 2097279, ~std::uint64_t{0}};
  for (int i = 0; i < 1000; ++i) {
    values.push_back(random() >> (random() % 64));
  }
  for (std::uint64_t value : values) {
    Bytes out;
    AppendBpsNumber(value, out);
    std::size_t at = 0;
    EXPECT_EQ(ReadBpsNumber(out, at), value);
    EXPECT_EQ(at, out.size()) << value;
  }
}

// The patch read back by a small reader of the format: header, sizes, and the target rebuilt
// from the actions; the three checksums checked against values computed here.
TEST(BpsPatch, LayoutAndActionsRebuildTheTarget) {
  Bytes source(300);
  for (std::size_t i = 0; i < source.size(); ++i) {
    source[i] = static_cast<std::uint8_t>(i * 7);
  }
  Bytes target = source;
  target[0] ^= 1;            // a change at the very start
  target[50] ^= 1;           // two changes three bytes apart: the match between them is too short
  target[53] ^= 1;           // to be worth a SourceRead of its own
  target.resize(320, 0xEE);  // grown past the source

  const Bytes patch = MakeBpsPatch(source, target);
  ASSERT_GE(patch.size(), 16u);
  EXPECT_EQ(std::string(patch.begin(), patch.begin() + 4), "BPS1");
  std::size_t at = 4;
  EXPECT_EQ(ReadBpsNumber(patch, at), source.size());
  EXPECT_EQ(ReadBpsNumber(patch, at), target.size());
  EXPECT_EQ(ReadBpsNumber(patch, at), 0u);

  Bytes rebuilt;
  std::vector<std::pair<int, std::size_t>> actions;
  while (at < patch.size() - 12) {
    const std::uint64_t data = ReadBpsNumber(patch, at);
    const int type = static_cast<int>(data & 3);
    const std::size_t length = (data >> 2) + 1;
    actions.emplace_back(type, length);
    ASSERT_TRUE(type == 0 || type == 1) << "only SourceRead and TargetRead are written";
    for (std::size_t k = 0; k < length; ++k) {
      if (type == 0) {
        rebuilt.push_back(source.at(rebuilt.size()));
      } else {
        rebuilt.push_back(patch.at(at++));
      }
    }
  }
  EXPECT_EQ(rebuilt, target);
  const std::vector<std::pair<int, std::size_t>> expected = {
      {1, 1}, {0, 49}, {1, 4}, {0, 246}, {1, 20}};
  EXPECT_EQ(actions, expected);

  auto le32 = [&](std::size_t p) {
    return static_cast<std::uint32_t>(patch[p] | patch[p + 1] << 8 | patch[p + 2] << 16 |
                                      static_cast<std::uint32_t>(patch[p + 3]) << 24);
  };
  EXPECT_EQ(le32(patch.size() - 12), Crc32(source));
  EXPECT_EQ(le32(patch.size() - 8), Crc32(target));
  EXPECT_EQ(le32(patch.size() - 4), Crc32(std::span(patch).first(patch.size() - 4)));
}

// Growing 1 MiB to 2 MiB with zero padding costs about what changed: the padding is one
// literal and one TargetCopy over its own output, whatever its length. The test's own strict
// applier rebuilds the target (the npm package checks the same case in patch_external_test).
TEST(BpsPatch, RunsCostAFewBytesWhateverTheirLength) {
  const Bytes source = testing::SeededBytes(1 << 20, 3);
  Bytes target = source;
  target[12345] ^= 1;
  target.resize(2 << 20, 0);
  const Bytes patch = MakeBpsPatch(source, target);
  EXPECT_LT(patch.size(), 64u);
  const testing::BpsApplied applied = testing::ApplyBps(source, patch);
  EXPECT_EQ(applied.fault, "");
  EXPECT_TRUE(applied.target == target);
  EXPECT_EQ(applied.actions[3], 1u) << "one TargetCopy for the padding";

  // Runs anywhere, of any byte, back and forth from the last copy: every one rebuilt.
  Bytes runs = source;
  for (const auto& [at, length, value] :
       {std::tuple{100u, 31u, 0x11}, std::tuple{5000u, 32u, 0x22}, std::tuple{400u, 900u, 0x33},
        std::tuple{2000u, 64u, 0x44}}) {
    std::fill_n(runs.begin() + at, length, static_cast<std::uint8_t>(value));
    runs[at - 1] = runs[at + length] = static_cast<std::uint8_t>(~value);  // the run ends there
  }
  const testing::BpsApplied back = testing::ApplyBps(source, MakeBpsPatch(source, runs));
  EXPECT_EQ(back.fault, "");
  EXPECT_TRUE(back.target == runs);
  EXPECT_EQ(back.actions[3], 3u) << "the 31-byte run travels as literals";
}

TEST(Crc32, KnownValues) {
  const std::string check = "123456789";
  EXPECT_EQ(Crc32({}), 0u);
  EXPECT_EQ(Crc32(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())),
            0xCBF43926u);
}

// IPS ------------------------------------------------------------------------------------------

Bytes Ips(const Bytes& source, const Bytes& target) {
  Bytes patch;
  EXPECT_EQ(MakeIpsPatch(source, target, patch), IpsStatus::kOk);
  return patch;
}

// Applies the patch with the test's applier and checks every promise of the writer.
void ExpectIpsGives(const Bytes& source, const Bytes& target, const Bytes& patch) {
  const testing::IpsApplied applied = ApplyIps(source, patch);
  ASSERT_EQ(applied.fault, "");
  EXPECT_TRUE(applied.target == target) << "the patched file differs from the target";
  for (std::size_t i = 0; i < applied.recordStarts.size(); ++i) {
    EXPECT_NE(applied.recordStarts[i], kIpsEofOffset);
    EXPECT_LE(applied.recordSizes[i], kIpsMaxRecordSize);
  }
}

TEST(IpsPatch, IdenticalBuffersGiveTheEmptyPatch) {
  const Bytes image(1000, 0x5A);
  const Bytes patch = Ips(image, image);
  EXPECT_EQ(std::string(patch.begin(), patch.end()), "PATCHEOF");
}

TEST(IpsPatch, RefusesWhatIpsCannotSay) {
  Bytes patch = {1, 2, 3};
  EXPECT_EQ(MakeIpsPatch(Bytes(10), Bytes(9), patch), IpsStatus::kTargetShorter);
  EXPECT_TRUE(patch.empty());
  EXPECT_EQ(MakeIpsPatch(Bytes(10), Bytes(kIpsMaxTargetSize + 1), patch),
            IpsStatus::kTargetTooLarge);
  EXPECT_TRUE(patch.empty());
  // Exactly 16 MiB is the largest target a patch can describe.
  Bytes target(kIpsMaxTargetSize);
  target.back() = 1;
  EXPECT_EQ(MakeIpsPatch(Bytes(10), target, patch), IpsStatus::kOk);
  ExpectIpsGives(Bytes(10), target, patch);
}

TEST(IpsPatch, RecordsAndRleAsCheapAsTheRulesAllow) {
  struct Case {
    const char* what;
    Bytes source;
    Bytes target;
    Bytes patch;
  };
  const Bytes zeros(40, 0);
  auto with = [&](std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes) {
    Bytes t = zeros;
    for (auto [at, value] : changes) {
      t[at] = value;
    }
    return t;
  };
  const Case cases[] = {
      {"one byte",
       zeros,
       with({{3, 9}}),
       {'P', 'A', 'T', 'C', 'H', 0, 0, 3, 0, 1, 9, 'E', 'O', 'F'}},
      {"gap of four carried in one record",
       zeros,
       with({{3, 9}, {8, 7}}),
       {'P', 'A', 'T', 'C', 'H', 0, 0, 3, 0, 6, 9, 0, 0, 0, 0, 7, 'E', 'O', 'F'}},
      {"gap of five: two records", zeros, with({{3, 9}, {9, 7}}), {'P', 'A', 'T', 'C', 'H', 0,  0,
                                                                   3,   0,   1,   9,   0,   0,  9,
                                                                   0,   1,   7,   'E', 'O', 'F'}},
      {"a run of four alone is RLE",
       zeros,
       with({{3, 9}, {4, 9}, {5, 9}, {6, 9}}),
       {'P', 'A', 'T', 'C', 'H', 0, 0, 3, 0, 0, 0, 4, 9, 'E', 'O', 'F'}},
      {"a run of three alone stays plain",
       zeros,
       with({{3, 9}, {4, 9}, {5, 9}}),
       {'P', 'A', 'T', 'C', 'H', 0, 0, 3, 0, 3, 9, 9, 9, 'E', 'O', 'F'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes patch = Ips(c.source, c.target);
    EXPECT_EQ(patch, c.patch);
    ExpectIpsGives(c.source, c.target, patch);
  }
}

TEST(IpsPatch, RunsInsideAChangeBecomeRleOnlyWhenShorter) {
  // 2 changed bytes, a run of N equal changed bytes, 2 more changed bytes: RLE in the middle costs
  // its 8 bytes plus a second header, so it pays only for runs over 13.
  for (std::size_t run : {13u, 14u}) {
    Bytes source(64, 0);
    Bytes target = source;
    target[10] = 1;
    target[11] = 2;
    for (std::size_t i = 0; i < run; ++i) {
      target[12 + i] = 0x33;
    }
    target[12 + run] = 3;
    target[13 + run] = 4;
    const Bytes patch = Ips(source, target);
    const testing::IpsApplied applied = ApplyIps(source, patch);
    ASSERT_EQ(applied.fault, "");
    EXPECT_EQ(applied.target, target);
    EXPECT_EQ(applied.recordStarts.size(), run == 13 ? 1u : 3u) << run;
  }
}

TEST(IpsPatch, LongChangesSplitAndGrowthIsWritten) {
  std::mt19937 random(3);
  Bytes source(200000);
  for (auto& b : source) {
    b = static_cast<std::uint8_t>(random());
  }
  Bytes target = source;
  for (std::size_t i = 1000; i < 150000; ++i) {  // one change of 149,000 bytes
    target[i] = static_cast<std::uint8_t>(~target[i]);
  }
  target.resize(300000, 0);  // a zero tail past the source's end must still be written
  const Bytes patch = Ips(source, target);
  ExpectIpsGives(source, target, patch);
  EXPECT_LT(patch.size(), 149000u + 200) << "the zero tail goes in as RLE";
}

// The offset 0x454F46 spells "EOF": a record there would end the patch for any applier. Each case
// puts a record boundary at that offset in a different way.
TEST(IpsPatch, NoRecordStartsAtTheEofOffset) {
  constexpr std::size_t kE = kIpsEofOffset;
  const Bytes source(0x460000, 0x11);
  struct Case {
    const char* what;
    std::size_t from, to;  // target[from, to) changed to `value`, unless pattern
    bool pattern;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"one byte at the offset", kE, kE + 1, true, 0},
      {"a change starting there", kE, kE + 40, true, 0},
      {"an RLE run starting there", kE, kE + 100, false, 0x77},
      {"an RLE run that already covers the byte before", kE - 1, kE + 100, false, 0x11},
      {"a plain record cut at 65,535 bytes lands there", kE - 65535, kE + 10, true, 0},
      {"an RLE run cut at 65,535 bytes lands there", kE - 65535, kE + 200, false, 0x22},
      {"a change ending just before", kE - 20, kE, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes target = source;
    for (std::size_t i = c.from; i < c.to; ++i) {
      target[i] = c.pattern ? static_cast<std::uint8_t>(i % 7) : c.value;
    }
    const Bytes patch = Ips(source, target);
    ExpectIpsGives(source, target, patch);
  }
  // A one-byte plain record right before the offset and a run from it: the record before gives
  // up its byte and the run gives its first to a plain record.
  Bytes target = source;
  target[kE - 1] = 0x99;
  for (std::size_t i = kE; i < kE + 30; ++i) {
    target[i] = 0x44;
  }
  ExpectIpsGives(source, target, Ips(source, target));
}

TEST(IpsPatch, RandomEditsNearTheEofOffset) {
  std::mt19937 random(11);
  Bytes source(0x460000);
  for (std::size_t i = 0x440000; i < source.size(); ++i) {
    source[i] = static_cast<std::uint8_t>(random() % 3);
  }
  for (int round = 0; round < 15; ++round) {
    Bytes target = source;
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits; ++e) {
      // The first edit starts at the offset or just before it, the others anywhere near it.
      const std::size_t at =
          e == 0 ? kIpsEofOffset - random() % 2 : kIpsEofOffset - 80 + random() % 160;
      const std::size_t length = 1 + random() % 40;
      const std::uint8_t value = static_cast<std::uint8_t>(random() % 4);
      for (std::size_t i = at; i < at + length; ++i) {
        target[i] = random() % 2 ? value : static_cast<std::uint8_t>(random());
      }
    }
    SCOPED_TRACE(round);
    ExpectIpsGives(source, target, Ips(source, target));
  }
}

}  // namespace
}  // namespace tolvarin

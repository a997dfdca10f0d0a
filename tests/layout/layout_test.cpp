// Byte ranges, the free-space map and placement, on ranges written as literals.
#include <gtest/gtest.h>

#include "layout/file_range.h"
#include "layout/free_space.h"
#include "layout/placement.h"

namespace tolvarin {
namespace {

using Ranges = std::vector<FileRange>;

TEST(Overlaps, OnlySharedBytesCount) {
  struct Case {
    FileRange a, b;
    bool overlaps;
  };
  const Case cases[] = {
      {{0, 10}, {10, 20}, false},  // touching
      {{0, 10}, {9, 20}, true},    {{5, 6}, {0, 100}, true},    {{0, 100}, {50, 50}, false},
      {{50, 50}, {0, 100}, false}, {{20, 10}, {0, 100}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps) << c.a.start << "-" << c.a.end;
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps);
  }
}

TEST(FreeSpace, NormalisesAndSubtracts) {
  EXPECT_EQ(Normalised({{30, 40}, {0, 10}, {10, 12}, {35, 50}, {60, 60}}),
            (Ranges{{0, 12}, {30, 50}}));
  // Taken ranges in any order, overlapping each other, spanning several free ranges.
  EXPECT_EQ(
      Subtract({{0, 100}, {200, 300}}, {{90, 210}, {10, 20}, {15, 25}, {250, 260}, {400, 500}}),
      (Ranges{{0, 10}, {25, 90}, {210, 250}, {260, 300}}));
  EXPECT_EQ(Subtract({{0, 100}}, {{0, 100}}), Ranges{});
  EXPECT_EQ(Subtract({{0, 100}}, {}), (Ranges{{0, 100}}));
  EXPECT_EQ(TotalSize({{0, 10}, {25, 90}}), 75);
}

TEST(Placer, SmallestPieceThatHoldsThenLowest) {
  Placer placer({{0x100, 0x200}, {0x1000, 0x1080}, {0x2000, 0x2080}, {0x3000, 0x3010}}, false);
  EXPECT_EQ(placer.FreeBytesLeft(), 0x100 + 0x80 + 0x80 + 0x10);
  Placement p = placer.Place(0x40);
  EXPECT_EQ(p.status, PlacementStatus::kPlaced);
  EXPECT_EQ(p.range, (FileRange{0x1000, 0x1040}));  // the two 0x80 pieces tie: the lower one
  EXPECT_EQ(placer.Place(0x40).range, (FileRange{0x1040, 0x1080}));  // its rest fits exactly
  EXPECT_EQ(placer.Place(0x81).range, (FileRange{0x100, 0x181}));
  p = placer.Place(0x90);
  EXPECT_EQ(p.status, PlacementStatus::kNoRoom);
  EXPECT_EQ(p.largestFree, 0x80);
  EXPECT_EQ(placer.FreeBytesLeft(), 0x7F + 0x80 + 0x10);
}

TEST(Placer, CutsAtBankEndsUnlessAllowedAndNeverPastWhatBanksReach) {
  // 0x100 bytes on each side of a bank end.
  {
    Placer placer({{0x7F00, 0x8100}}, false);
    const Placement p = placer.Place(0x101);
    EXPECT_EQ(p.status, PlacementStatus::kNoRoom);
    EXPECT_EQ(p.largestFree, 0x100);
  }
  {
    Placer placer({{0x7F00, 0x8100}}, true);
    const Placement p = placer.Place(0x101);
    EXPECT_EQ(p.range, (FileRange{0x7F00, 0x8001}));
    EXPECT_TRUE(p.crossesBank);
  }
  {
    Placer placer({{0x7F00, 0x8100}}, true);
    EXPECT_FALSE(placer.Place(0x100).crossesBank);
  }
  // Across 0x400000, even with crossing allowed, only the bytes below it count.
  {
    Placer placer({{0x3FFF00, 0x400100}, {0x450000, 0x458000}}, true);
    EXPECT_EQ(placer.FreeBytesLeft(), 0x100);
    EXPECT_EQ(placer.Place(0x101).status, PlacementStatus::kNoRoom);
    EXPECT_EQ(placer.Place(0x100).range, (FileRange{0x3FFF00, 0x400000}));
  }
}

}  // namespace
}  // namespace tolvarin

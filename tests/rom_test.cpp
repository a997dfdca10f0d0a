/*
 * Parses one pointer line and checks that its address maps to file offset 0x21A2B0 and its length
 * is 0x800.
 */
#include <gtest/gtest.h>

#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

TEST(PointerLine, ParsesWorkedExample) {
  PointerLine line = ParsePointerLine("0376F7:C3A2B0|0800");
  EXPECT_EQ(line.name, "0376F7");
  EXPECT_EQ(SnesToFileOffset(line.bank, line.high, line.low), 0x21A2B0);
  EXPECT_EQ(line.length, 0x800);
}

}  // namespace
}  // namespace tolvarin

/*
 * Checks the Russian plural word that CountOf and PluralForm choose for a count, including the
 * teens, endings 1 and 2–4, negatives and the int64 extremes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/texts.h"

namespace tolvarin::texts {
namespace {

TEST(PluralForm, AgreesWithTheCount) {
  struct Case {
    std::int64_t count;
    const char* records;
    const char* bytes;
  };
  // Counts ending in 11–14, such as 11, 12, 14 and 111, take the many-form even though their last
  // digit is 1–4, while 227064 ends in 4 and takes the few-form.
  const Case cases[] = {
      {0, "0 записей", "0 байт"},
      {1, "1 запись", "1 байт"},
      {2, "2 записи", "2 байта"},
      {5, "5 записей", "5 байт"},
      {11, "11 записей", "11 байт"},
      {12, "12 записей", "12 байт"},
      {14, "14 записей", "14 байт"},
      {21, "21 запись", "21 байт"},
      {22, "22 записи", "22 байта"},
      {25, "25 записей", "25 байт"},
      {101, "101 запись", "101 байт"},
      {111, "111 записей", "111 байт"},
      {227064, "227064 записи", "227064 байта"},
  };
  for (const Case& c : cases) {
    // Streaming the count names the failing case.
    EXPECT_EQ(CountOf(c.count, kRecords), c.records) << c.count;
    EXPECT_EQ(CountOf(c.count, kBytes), c.bytes) << c.count;
  }
}

TEST(PluralForm, NegativeAndExtremeCountsAgreeAsTheirSize) {
  EXPECT_EQ(PluralForm(-1, kPacks), "пакет");
  EXPECT_EQ(PluralForm(-12, kPacks), "пакетов");
  // The minimum has no positive int64 counterpart, yet its size ends in 08 and so still takes the
  // many-form.
  EXPECT_EQ(PluralForm(std::numeric_limits<std::int64_t>::min(), kPacks), "пакетов");  // …808
  EXPECT_EQ(PluralForm(std::numeric_limits<std::int64_t>::max(), kPacks), "пакетов");  // …807
}

}  // namespace
}  // namespace tolvarin::texts

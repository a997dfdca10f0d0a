// Every text a user reads, in one place: the window's boxes, the CLI's stderr and its reports
// speak with these words. The core below app/ reports faults as status values with their figures;
// the functions here turn them into Russian sentences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin::texts {

// The three Russian forms of a counted noun: one (1, 21, 101 …), few (2–4, 22–24 …) and many
// (0, 5–20, 25–30, 111 …).
struct CountedWord {
  std::string_view one;
  std::string_view few;
  std::string_view many;
};

inline constexpr CountedWord kRecords{"запись", "записи", "записей"};
inline constexpr CountedWord kBytes{"байт", "байта", "байт"};
inline constexpr CountedWord kPacks{"пакет", "пакета", "пакетов"};
inline constexpr CountedWord kLines{"строка", "строки", "строк"};

// The form of `word` that agrees with `count`; a negative count agrees as its absolute value.
std::string_view PluralForm(std::int64_t count, const CountedWord& word);

// The count and its word: "1 запись", "2 записи", "5 записей".
std::string CountOf(std::int64_t count, const CountedWord& word);

}  // namespace tolvarin::texts

#include "app/texts.h"

namespace tolvarin::texts {

std::string_view PluralForm(std::int64_t count, const CountedWord& word) {
  // Widened before negating, so that the most negative value has an absolute value too.
  const std::uint64_t n =
      count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  const std::uint64_t lastTwo = n % 100;
  const std::uint64_t last = n % 10;
  if (lastTwo >= 11 && lastTwo <= 14) {
    return word.many;
  }
  if (last == 1) {
    return word.one;
  }
  if (last >= 2 && last <= 4) {
    return word.few;
  }
  return word.many;
}

std::string CountOf(std::int64_t count, const CountedWord& word) {
  std::string text = std::to_string(count);
  text += ' ';
  text += PluralForm(count, word);
  return text;
}

}  // namespace tolvarin::texts

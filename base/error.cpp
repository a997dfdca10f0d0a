#include "base/error.h"

#include <cstring>

namespace tolvarin {

std::string NotValidIntegerMessage(std::string_view text) {
  constexpr std::string_view kTail = "' is not a valid integer value";
  std::string message;
  message.reserve(1 + text.size() + kTail.size());
  message.append(1, '\'').append(text).append(kTail);
  return message;
}

std::string SystemReason(int errorNumber) {
  // strerror is fine here: the program is single-threaded.
  return std::strerror(errorNumber);
}

}  // namespace tolvarin

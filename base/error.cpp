/*
 * Builds the texts the error classes carry: the quoted not-an-integer message, and an errno
 * value's words, which come from the platform layer.
 */
#include "base/error.h"

#include "base/platform.h"

namespace tolvarin {

std::string NotValidIntegerMessage(std::string_view text) {
  constexpr std::string_view kTail = "' is not a valid integer value";
  std::string message;
  message.reserve(1 + text.size() + kTail.size());
  message.append(1, '\'').append(text).append(kTail);
  return message;
}

std::string SystemReason(int errorNumber) {
  return platform::SystemReasonText(errorNumber);
}

}  // namespace tolvarin

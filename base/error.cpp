#include "base/error.h"

#include <cstring>

namespace tolvarin {

std::string NotValidIntegerMessage(std::string_view text) {
  std::string message = "'";
  message += text;
  message += "' is not a valid integer value";
  return message;
}

std::string SystemReason(int errorNumber) {
  // strerror is fine here: the program is single-threaded.
  return std::strerror(errorNumber);
}

}  // namespace tolvarin

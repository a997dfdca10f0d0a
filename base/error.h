// The program's failures. Every failure is one of these exceptions; its what() is the exact text
// the user sees, in UTF-8, in the window's error box and on the CLI's stderr. They are caught in
// exactly two places: the window's command boundary and the CLI's main().
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace tolvarin {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A list field that is not a number: "'$xyz' is not a valid integer value".
class ConvertError : public Error {
 public:
  using Error::Error;
};

// A negative length reaching an array's size: "Range check error".
class RangeError : public Error {
 public:
  using Error::Error;
};

// A file or folder that cannot be opened, read, created or written.
class FileError : public Error {
 public:
  using Error::Error;
};

// Data that cannot be what it claims: a table with no end, a pack outside the image, a name that
// would leave the output folder, text that has no byte in the list file's code page.
class DataError : public Error {
 public:
  using Error::Error;
};

// The messages users already know from the original tool; kept word for word.
namespace msg {
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kReadBeyondEnd = "Read beyond end of file";
inline constexpr std::string_view kRangeCheck = "Range check error";
}  // namespace msg

// "'<text>' is not a valid integer value"
std::string NotValidIntegerMessage(std::string_view text);

// The system's words for an errno value ("No space left on device").
std::string SystemReason(int errorNumber);

}  // namespace tolvarin

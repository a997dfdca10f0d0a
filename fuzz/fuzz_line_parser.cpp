// Any text handed to the pointer-line parser either parses or fails with the conversion message
// "'$<field>' is not a valid integer value"; nothing else may escape and nothing may crash.
//
// Beside the library's own parse runs a deliberately naive one, built from the line's layout
// (fields by character position, each one hex digits only, at most eight significant), so a
// wrong value, a wrongly accepted field or the wrong field named in the message also counts as a
// failure.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "fuzz_support.h"
#include "rom/list_text.h"
#include "rom/pointer_table.h"

namespace {

using tolvarin::fuzz::Check;

// The field's value, or nothing when the run-time conversion would refuse it.
std::optional<std::int32_t> NaiveHex(const std::string& field) {
  if (field.empty()) {
    return std::nullopt;
  }
  for (char c : field) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) {
      return std::nullopt;
    }
  }
  const std::size_t firstSignificant = field.find_first_not_of('0');
  if (firstSignificant != std::string::npos && field.size() - firstSignificant > 8) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(std::strtoul(field.c_str(), nullptr, 16));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = tolvarin::fuzz::AsText(data, size);

  const std::vector<std::string_view> chars = tolvarin::SplitUtf8Characters(line);
  auto field = [&chars](std::size_t first, std::size_t count) {
    std::string text;
    for (std::size_t k = first - 1; k < chars.size() && k < first - 1 + count; ++k) {
      text += chars[k];
    }
    return text;
  };
  const std::string fields[] = {field(8, 2), field(10, 2), field(12, 2), field(15, chars.size())};
  std::optional<std::string> expectedFailure;
  std::int32_t values[4] = {};
  for (int k = 0; k < 4 && !expectedFailure; ++k) {
    if (std::optional<std::int32_t> value = NaiveHex(fields[k])) {
      values[k] = *value;
    } else {
      expectedFailure = "'$" + fields[k] + "' is not a valid integer value";
    }
  }

  try {
    const tolvarin::PointerLine parsed = tolvarin::ParsePointerLine(line);
    Check(!expectedFailure, "a line with a bad field parsed");
    Check(parsed.name == field(1, 6), "name is not characters 1-6");
    Check(parsed.bank == values[0] && parsed.high == values[1] && parsed.low == values[2] &&
              parsed.length == values[3],
          "a field parsed to the wrong value");
  } catch (const tolvarin::ConvertError& e) {
    Check(expectedFailure.has_value(), "a good line was refused");
    // what() ends at a NUL that the field may hold.
    const std::string_view shown = *expectedFailure;
    Check(e.what() == shown.substr(0, shown.find('\0')),
          "the conversion message names the wrong text");
  }
  return 0;
}

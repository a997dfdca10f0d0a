// What every fuzz target shares: a check that stops the run with a readable reason, so libFuzzer
// records the input that broke a property, and byte-level helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tolvarin::fuzz {

// Aborts with the property that failed; libFuzzer then saves the input as a crash.
inline void Check(bool condition, std::string_view what) {
  if (!condition) {
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
  }
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Little-endian 32-bit value from the input's first bytes (missing bytes count as 0); advances
// past what it used.
inline std::uint32_t TakeU32(const std::uint8_t*& data, std::size_t& size) {
  std::uint32_t value = 0;
  for (int k = 0; k < 4 && size > 0; ++k, ++data, --size) {
    value |= static_cast<std::uint32_t>(*data) << (8 * k);
  }
  return value;
}

}  // namespace tolvarin::fuzz

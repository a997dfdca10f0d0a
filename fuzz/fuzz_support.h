// What every fuzz target shares: a check that stops the run with a readable reason, so libFuzzer
// records the input that broke a property, and byte-level helpers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rom/rom_image.h"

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

// 4 KiB at SNES 80:8000-80:8FFF: a run of packs whose groups mix fills and literals, so any
// line pointing inside it decodes to something, and lines past it fail the image checks.
inline RomImage SmallImage() {
  std::vector<std::uint8_t> bytes(0x1000);
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    state = state * 1103515245 + 12345;
    bytes[i] = static_cast<std::uint8_t>(state >> 24);
  }
  return *RomImage::FromFileBytes(std::move(bytes), "/nonexistent", HeaderMode::kNo);
}

}  // namespace tolvarin::fuzz

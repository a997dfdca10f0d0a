// Small fixtures shared by the core tests: a temporary folder and synthetic images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/paths.h"
#include "rom/pointer_table.h"
#include "tests/support/scratch_folder.h"

namespace tolvarin::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed with everything in it.
using TempDir = ScratchFolder;

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream(PathOf(path), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::string& path) {
  std::ifstream in(PathOf(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Record {
  std::uint8_t bank, high, low;
  std::uint16_t length;
};

// An image just big enough for a pointer table at its usual place holding `records` and the end
// record, plus `extra` bytes after it (zero).
inline Bytes ImageWithTable(const std::vector<Record>& records, std::size_t extra = 0) {
  Bytes image(kPointerTableOffset + records.size() * 5 + 2 + extra, 0);
  std::size_t at = kPointerTableOffset;
  for (const Record& r : records) {
    image[at++] = static_cast<std::uint8_t>(r.length & 0xFF);
    image[at++] = static_cast<std::uint8_t>(r.length >> 8);
    image[at++] = r.low;
    image[at++] = r.high;
    image[at++] = r.bank;
  }
  image[at++] = 0xFF;
  image[at++] = 0xFF;
  return image;
}

inline RomImage MakeRom(Bytes bytes, std::string folder = "/nonexistent") {
  return *RomImage::FromFileBytes(std::move(bytes), std::move(folder), HeaderMode::kNo);
}

}  // namespace tolvarin::testing

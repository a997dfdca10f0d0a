// Whole-file reads and writes for the tests and benchmarks. They use the standard library only,
// not the program's own file layer (base/files.h), so that a fault there cannot hide in the
// fixtures that check it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/paths.h"

namespace tolvarin::testing {

using Bytes = std::vector<std::uint8_t>;

// The file's bytes. A file that cannot be opened throws std::runtime_error naming it, so that a
// missing output never compares equal to an expected empty one.
inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + Utf8Of(path));
  }
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline Bytes ReadBytes(const std::string& utf8Path) {
  return ReadBytes(PathOf(utf8Path));
}

// Writes `bytes` as the whole file, creating or truncating it. A file that cannot be written
// throws std::runtime_error naming it: the test that wanted it fails there, not later.
inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + Utf8Of(path));
  }
}
inline void WriteBytes(const std::string& utf8Path, const Bytes& bytes) {
  WriteBytes(PathOf(utf8Path), bytes);
}

// The names of every entry in a folder, hidden ones too, sorted.
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(folder)) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}
inline std::vector<std::string> FolderEntries(const std::string& utf8Folder) {
  return FolderEntries(PathOf(utf8Folder));
}

}  // namespace tolvarin::testing

/*
 * Converts UTF-8 std::string paths to std::filesystem::path and back, and builds parent and joined
 * paths through that round trip.
 */
#include "base/paths.h"

namespace tolvarin {

std::filesystem::path PathOf(const std::string& utf8) {
  // Copying the bytes into a std::u8string makes path decode them as UTF-8.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::string FolderPartOf(const std::string& path) {
  return Utf8Of(PathOf(path).parent_path());
}

std::string PathIn(const std::string& folder, const std::string& name) {
  return Utf8Of(PathOf(folder) / PathOf(name));
}

}  // namespace tolvarin

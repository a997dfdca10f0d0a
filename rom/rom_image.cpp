/*
 * Builds an image from a file's bytes, taking off a leading copier header when the mode, or under
 * kAuto the file's size, says there is one.
 */
#include "rom/rom_image.h"

#include <utility>

#include "base/files.h"
#include "base/paths.h"
#include "rom/snes_address.h"

namespace tolvarin {

std::string RomFolderOf(const std::string& path) {
  return FolderPartOf(FullPath(path));
}

bool StartsWithCopierHeader(std::int64_t fileSize, HeaderMode mode) {
  switch (mode) {
    case HeaderMode::kYes:
      return true;
    case HeaderMode::kNo:
      return false;
    case HeaderMode::kAuto:
      break;
  }
  // For example, 0x100200 bytes leave 0x200 = 512 over whole banks, so a header is taken.
  return fileSize % kSnesBankSize == kCopierHeaderSize;
}

std::optional<RomImage> RomImage::FromFileBytes(std::vector<std::uint8_t> fileBytes,
                                                std::string folder, HeaderMode mode) {
  const auto fileSize = static_cast<std::int64_t>(fileBytes.size());
  RomImage image;
  if (StartsWithCopierHeader(fileSize, mode)) {
    // Only kYes can reach this line, because kAuto needs a remainder of 512 and therefore a file
    // of at least 512 bytes.
    if (fileSize < kCopierHeaderSize) {
      return std::nullopt;
    }
    image.header_.assign(fileBytes.begin(), fileBytes.begin() + kCopierHeaderSize);
    fileBytes.erase(fileBytes.begin(), fileBytes.begin() + kCopierHeaderSize);
  }
  image.bytes_ = std::move(fileBytes);
  image.folder_ = std::move(folder);
  return image;
}

}  // namespace tolvarin

#include "rom/rom_image.h"

#include "base/files.h"

namespace tolvarin {

std::string RomFolderOf(const std::string& path) {
  std::string full = FullPath(path);
  std::size_t slash = full.find_last_of('/');
  if (slash == std::string::npos) {
    return {};
  }
  return slash == 0 ? std::string("/") : full.substr(0, slash);
}

RomImage LoadRomImage(const std::string& path) {
  RomImage image;
  image.RomBytes = ReadWholeFile(path, OpenFailureStyle::kIoError);
  // ReadWholeFile refuses anything of 2 GiB or more, so the size fits.
  image.RomSize = static_cast<std::int32_t>(image.RomBytes.size());
  image.RomFolder = RomFolderOf(path);
  return image;
}

}  // namespace tolvarin

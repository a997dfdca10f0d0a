#include "rom/rom_image.h"

#include "base/files.h"
#include "base/paths.h"

namespace tolvarin {

std::string RomFolderOf(const std::string& path) {
  return FolderPartOf(FullPath(path));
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

// The loaded cartridge image: every byte of the file, held whole, never written back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin {

struct RomImage {
  std::vector<std::uint8_t> RomBytes;  // the file's bytes in file order; size() == RomSize
  std::int32_t RomSize = 0;            // file size in bytes
  std::string RomFolder;  // folder of the image file, absolute; "/" or "C:\" for a file at a root
};

// Reads the whole image file. The image, its size and its folder come back together, so a caller
// that assigns the result replaces all three only once the file was read in full; a failed load
// throws and leaves the caller's image as it was. A missing file fails with "File not found", a
// short read with "Read beyond end of file", a file of 2 GiB or more before it is read.
// An empty file loads as a zero-size image. No copier header is recognised or skipped.
RomImage LoadRomImage(const std::string& path);

// The folder part of a path: up to its last separator, without it, except at the root, where the
// separator stays ("/" for "/x.smc", "C:\" for "C:\x.smc"). A relative path is made absolute
// first. Both separators count on Windows, only '/' elsewhere.
std::string RomFolderOf(const std::string& path);

}  // namespace tolvarin

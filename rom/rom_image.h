// The loaded cartridge image, held whole and never written back.
//
// Some dumps start with the 512-byte header a copier put before the cartridge's bytes. The image
// keeps those bytes apart: RomBytes is the cartridge alone, so every offset in the program (the
// pointer table at 0x376F7, every pack, every line's name) counts as in an image without a
// header, and CopierHeader keeps the 512 bytes for a job that writes a whole image again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin {

inline constexpr std::int32_t kCopierHeaderSize = 512;

// Whether a file starts with a copier header: kAuto takes one when the file's size is a whole
// number of 32 KiB banks plus 512 bytes; kYes and kNo say so outright.
enum class HeaderMode { kAuto, kYes, kNo };

class RomImage {
 public:
  // No image: no bytes, no folder. What the window holds before the first load.
  RomImage() = default;

  // The one way to make an image: from a file's bytes (fewer than 2 GiB, as the file reader
  // guarantees) and its folder. Nothing when `mode` is kYes and the file is too short to hold a
  // header; an image of exactly 512 bytes then is a header and an empty cartridge.
  static std::optional<RomImage> FromFileBytes(std::vector<std::uint8_t> fileBytes,
                                               std::string folder, HeaderMode mode);

  // The cartridge's bytes in file order, after the copier header if there is one.
  const std::vector<std::uint8_t>& RomBytes() const { return bytes_; }
  // RomBytes().size(), as the program's 32-bit sizes count.
  std::int32_t RomSize() const { return static_cast<std::int32_t>(bytes_.size()); }
  // The folder of the image file, absolute; "/" or "C:\" for a file at a root.
  const std::string& RomFolder() const { return folder_; }
  // The 512 bytes before the cartridge, or nothing when the file has no copier header.
  const std::vector<std::uint8_t>& CopierHeader() const { return header_; }
  bool HasCopierHeader() const { return !header_.empty(); }

 private:
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> header_;
  std::string folder_;
};

// Whether a file of `fileSize` bytes is taken to start with a copier header under `mode`.
bool StartsWithCopierHeader(std::int64_t fileSize, HeaderMode mode);

// The folder part of a path: up to its last separator, without it, except at the root, where the
// separator stays ("/" for "/x.smc", "C:\" for "C:\x.smc"). A relative path is made absolute
// first. Both separators count on Windows, only '/' elsewhere.
std::string RomFolderOf(const std::string& path);

}  // namespace tolvarin

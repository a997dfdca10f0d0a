// The cartridge's internal header as a LoROM image holds it: the area at 0x7FB0-0x7FFF, its size
// byte and the checksum pair. Offsets are file offsets without a copier header.
#pragma once

#include <cstdint>
#include <span>

#include "layout/file_range.h"

namespace tolvarin {

// The whole area the console's header occupies; nothing the program places may go there.
inline constexpr FileRange kInternalHeaderArea{0x7FB0, 0x8000};
// ceil(log2(size in KiB)).
inline constexpr std::int64_t kSizeByteOffset = 0x7FD7;
// The checksum's complement (2 bytes, little-endian), then the checksum (2 bytes).
inline constexpr std::int64_t kChecksumComplementOffset = 0x7FDC;
inline constexpr std::int64_t kChecksumOffset = 0x7FDE;
// The four bytes a checksum write changes.
inline constexpr FileRange kChecksumBytes{kChecksumComplementOffset, kChecksumOffset + 2};

// Whether an image of `size` bytes holds the whole header area.
constexpr bool HoldsInternalHeader(std::int64_t size) {
  return size >= kInternalHeaderArea.end;
}

// The LoROM internal checksum of an image as the console computes it: the pair at 0x7FDC taken as
// FF FF 00 00, every byte summed mod 0x10000; when the size is not a power of two, the part past
// the largest power of two is added (that power / the part's size) times. 0 for an empty image.
std::uint16_t SnesChecksum(std::span<const std::uint8_t> rom);

// Whether the image holds the header area, its complement is the checksum's complement, and the
// checksum is SnesChecksum(rom).
bool ChecksumPairValid(std::span<const std::uint8_t> rom);

// The checksum the image's pair holds; the image must hold the header area.
std::uint16_t StoredChecksum(std::span<const std::uint8_t> rom);

// Computes SnesChecksum and writes it and its complement; the image must hold the header area.
// Returns the checksum written.
std::uint16_t WriteChecksum(std::span<std::uint8_t> rom);

// The size byte for an image of `size` bytes, a whole number of KiB above 0: ceil(log2(KiB)).
std::uint8_t SizeByteFor(std::int64_t size);

}  // namespace tolvarin

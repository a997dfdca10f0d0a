/*
 * Computes, checks and writes the LoROM internal checksum pair. SnesChecksum sums the image with
 * the pair held at fixed values, and WriteChecksum stores that sum and its complement through the
 * little-endian helpers. ChecksumPairValid checks the image's size before reading the pair;
 * StoredChecksum and WriteChecksum leave that to the caller.
 */
#include "rom/internal_header.h"

#include <algorithm>
#include <bit>

namespace tolvarin {
namespace {

std::uint16_t LittleEndian16(std::span<const std::uint8_t> rom, std::int64_t at) {
  const auto i = static_cast<std::size_t>(at);
  return static_cast<std::uint16_t>(rom[i] | rom[i + 1] << 8);
}

void PutLittleEndian16(std::span<std::uint8_t> rom, std::int64_t at, std::uint16_t value) {
  const auto i = static_cast<std::size_t>(at);
  rom[i] = static_cast<std::uint8_t>(value & 0xFF);
  rom[i + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

std::uint16_t SnesChecksum(std::span<const std::uint8_t> rom) {
  // The checksum pair counts as FF FF 00 00 whatever it holds, so its own bytes never change it.
  auto sum = [&](std::size_t from, std::size_t to) {
    std::uint32_t total = 0;
    for (std::size_t i = from; i < to; ++i) {
      total += rom[i];
    }
    const auto pairStart = static_cast<std::size_t>(kChecksumBytes.start);
    const auto pairEnd = static_cast<std::size_t>(kChecksumBytes.end);
    for (std::size_t i = std::max(from, pairStart); i < std::min(to, pairEnd); ++i) {
      total -= rom[i];
      total += i < static_cast<std::size_t>(kChecksumOffset) ? 0xFF : 0x00;
    }
    return total;
  };
  if (rom.empty()) {
    return 0;
  }
  // Example: a 3 MiB image sums its first 2 MiB once and adds its last 1 MiB twice (2 MiB / 1
  // MiB). The 32-bit total may wrap, which leaves its low 16 bits unchanged.
  const std::size_t power = std::bit_floor(rom.size());
  std::uint32_t total = sum(0, power);
  if (power < rom.size()) {
    const std::size_t rest = rom.size() - power;
    total += sum(power, rom.size()) * static_cast<std::uint32_t>(power / rest);
  }
  return static_cast<std::uint16_t>(total & 0xFFFF);
}

std::uint16_t StoredChecksum(std::span<const std::uint8_t> rom) {
  return LittleEndian16(rom, kChecksumOffset);
}

bool ChecksumPairValid(std::span<const std::uint8_t> rom) {
  if (!HoldsInternalHeader(static_cast<std::int64_t>(rom.size()))) {
    return false;
  }
  const std::uint16_t complement = LittleEndian16(rom, kChecksumComplementOffset);
  const std::uint16_t checksum = LittleEndian16(rom, kChecksumOffset);
  return static_cast<std::uint16_t>(complement ^ checksum) == 0xFFFF &&
         checksum == SnesChecksum(rom);
}

std::uint16_t WriteChecksum(std::span<std::uint8_t> rom) {
  // A valid pair's four bytes sum to 0x1FE, as FF FF 00 00 do, so writing the pair leaves the
  // plain byte sum equal to this checksum.
  const std::uint16_t checksum = SnesChecksum(rom);
  PutLittleEndian16(rom, kChecksumComplementOffset, static_cast<std::uint16_t>(checksum ^ 0xFFFF));
  PutLittleEndian16(rom, kChecksumOffset, checksum);
  return checksum;
}

std::uint8_t SizeByteFor(std::int64_t size) {
  // bit_width(KiB - 1) is ceil(log2(KiB)): 1536 KiB gives bit_width(1535) = 11, and 1024 KiB gives
  // 10.
  return static_cast<std::uint8_t>(std::bit_width(static_cast<std::uint64_t>(size / 1024 - 1)));
}

}  // namespace tolvarin

// SNES addresses and the image's file offsets, both ways. The game's tools map LoROM-style,
// 32 KiB of image per bank at 8000-FFFF, with banks counted from 0x80.
#pragma once

#include <cstdint>
#include <optional>

namespace tolvarin {

// An address as the CPU sees it: a bank and a 16-bit address in it ("C3:A2B0").
struct SnesAddress {
  std::uint8_t bank = 0;
  std::uint16_t address = 0;

  std::uint8_t High() const { return static_cast<std::uint8_t>(address >> 8); }
  std::uint8_t Low() const { return static_cast<std::uint8_t>(address & 0xFF); }
  friend bool operator==(const SnesAddress&, const SnesAddress&) = default;
};

inline constexpr std::int32_t kSnesBankSize = 0x8000;

// The end of what banks 0x80-0xFF reach: 128 banks of 32 KiB. No record can point at a byte at or
// past it, so no pack may start or run there.
inline constexpr std::int64_t kAddressableEnd = 0x80 * std::int64_t{kSnesBankSize};

// The bank a file offset lies in, counted from 0 (bank 0x80 is 0); bank ends are multiples of
// kSnesBankSize.
constexpr std::int64_t BankIndexOf(std::int64_t offset) {
  return offset / kSnesBankSize;
}

// The mapping as the game's tools compute it:
// ((bank - 0x80) div 2) * 0x10000 + (bank mod 2) * 0x8000 + high * 0x100 - 0x8000 + low,
// div and mod truncating toward zero. Banks below 0x80 give offsets before the image's start
// (bank 0x7F gives the 16-bit address itself); the caller checks the result against the image.
// The three-field form takes a pointer line's fields as parsed.
std::int32_t SnesToFileOffset(std::int32_t bank, std::int32_t high, std::int32_t low);
std::int32_t SnesToFileOffset(SnesAddress address);

// The inverse for the image's bytes: bank 0x80 + offset / 0x8000, address 0x8000 + offset %
// 0x8000. Nothing for an offset below 0 or at 0x400000 and past, which no bank reaches.
std::optional<SnesAddress> FileOffsetToSnes(std::int64_t offset);

}  // namespace tolvarin

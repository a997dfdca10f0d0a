#include "rom/snes_address.h"

namespace tolvarin {

std::int32_t SnesToFileOffset(std::int32_t bank, std::int32_t high, std::int32_t low) {
  // Worked in 64 bits so that no input can overflow; for the parser's two-digit fields the value
  // always fits in 32 bits.
  const std::int64_t b = bank;
  std::int64_t offset = ((b - 0x80) / 2) * 0x10000 + ((b % 2) * 0x8000) +
                        static_cast<std::int64_t>(high) * 0x100 - 0x8000 + low;
  return static_cast<std::int32_t>(offset);
}

std::int32_t SnesToFileOffset(SnesAddress address) {
  return SnesToFileOffset(address.bank, address.High(), address.Low());
}

std::optional<SnesAddress> FileOffsetToSnes(std::int64_t offset) {
  if (offset < 0 || offset >= kAddressableEnd) {
    return std::nullopt;
  }
  return SnesAddress{static_cast<std::uint8_t>(0x80 + offset / kSnesBankSize),
                     static_cast<std::uint16_t>(0x8000 + offset % kSnesBankSize)};
}

}  // namespace tolvarin

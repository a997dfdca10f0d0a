// Synthetic images for the tests and benchmarks: a pointer table at its place, built byte by
// byte from the format's description (never a real game image).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tolvarin::testing {

// Bytes of a fixed pseudo-random sequence: the same size and seed give the same bytes on every
// system. Each byte is bits `shift` and up of a linear congruential generator's state; from bit 23
// on they are so irregular that the pack format can hardly shrink them.
inline std::vector<std::uint8_t> SeededBytes(std::size_t size, std::uint32_t seed, int shift = 16) {
  std::vector<std::uint8_t> bytes(size);
  for (std::uint8_t& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(seed >> shift);
  }
  return bytes;
}

// Where the game's pointer table starts. Written here once as the tests know it, not taken from
// rom/, so that a change of the program's own constant shows in the tests.
inline constexpr std::size_t kTableOffset = 0x376F7;

// One pointer record, in the order its pointer line shows it: C3A2B0|0800 is
// {0xC3, 0xA2, 0xB0, 0x0800}.
struct Record {
  std::uint8_t bank;
  std::uint8_t high;
  std::uint8_t low;
  std::uint16_t length;
};

// The record's five bytes as the table holds them: length low, length high, address low, address
// high, bank.
inline std::array<std::uint8_t, 5> RecordBytes(const Record& record) {
  return {static_cast<std::uint8_t>(record.length & 0xFF),
          static_cast<std::uint8_t>(record.length >> 8), record.low, record.high, record.bank};
}

// Zeros up to kTableOffset, then `records` and the end record FF FF (left out when `withEnd` is
// false: the image then ends right after the last record), then `extra` zero bytes.
inline std::vector<std::uint8_t> ImageWithTable(const std::vector<Record>& records,
                                                std::size_t extra = 0, bool withEnd = true) {
  std::vector<std::uint8_t> image(kTableOffset, 0);
  image.reserve(kTableOffset + records.size() * 5 + 2 + extra);
  for (const Record& record : records) {
    const std::array<std::uint8_t, 5> bytes = RecordBytes(record);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  if (withEnd) {
    image.push_back(0xFF);
    image.push_back(0xFF);
  }
  image.resize(image.size() + extra, 0);
  return image;
}

}  // namespace tolvarin::testing

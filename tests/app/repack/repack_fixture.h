// Small synthetic images for the repack tests: a pointer table at its usual place, packs placed
// where the test says, and every other byte a pattern that never looks empty, so that a byte the
// job should not touch shows when it changes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/jobs.h"
#include "pack/pack.h"
#include "rom/pointer_table.h"

namespace tolvarin::testing {

using Bytes = std::vector<std::uint8_t>;

struct PackAt {
  std::int64_t offset;  // file offset of the pack's first group
  Bytes data;           // unpacked bytes
};

struct TestImage {
  Bytes bytes;
  std::vector<std::string> lines;         // one per pack, in table order
  std::map<std::string, Bytes> unpacked;  // name -> the pack's bytes, as extraction writes them
};

// Unpacked bytes that pack to a known size: `literals` literal bytes in every group of eight.
inline Bytes PackData(std::size_t length, int literals, std::uint8_t seed) {
  Bytes data(length, seed);
  for (std::size_t i = 0; i < length; ++i) {
    if (static_cast<int>(i % 8) < literals) {
      data[i] = static_cast<std::uint8_t>(seed + 1 + i * 13 % 251);
    }
  }
  return data;
}

inline std::uint8_t Filler(std::size_t i) {
  return static_cast<std::uint8_t>(0x5A ^ (i * 31 + (i >> 9)));
}

// An image of `size` bytes with one record per pack, in the given order.
inline TestImage MakeTestImage(std::size_t size, const std::vector<PackAt>& packs) {
  TestImage image;
  image.bytes.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    image.bytes[i] = Filler(i);
  }
  std::size_t record = kPointerTableOffset;
  for (const PackAt& pack : packs) {
    const auto packed = EncodePack(pack.data);
    std::copy(packed.begin(), packed.end(), image.bytes.begin() + pack.offset);
    const std::uint16_t length = static_cast<std::uint16_t>(pack.data.size());
    const std::uint32_t address = 0x8000 + pack.offset % 0x8000;
    const std::uint8_t bank = static_cast<std::uint8_t>(0x80 + pack.offset / 0x8000);
    image.bytes[record] = length & 0xFF;
    image.bytes[record + 1] = length >> 8;
    image.bytes[record + 2] = address & 0xFF;
    image.bytes[record + 3] = address >> 8 & 0xFF;
    image.bytes[record + 4] = bank;
    record += kPointerRecordSize;
  }
  image.bytes[record] = 0xFF;
  image.bytes[record + 1] = 0xFF;
  image.lines = TableLines(*RomImage::FromFileBytes(image.bytes, {}, HeaderMode::kNo));
  for (std::size_t i = 0; i < packs.size(); ++i) {
    image.unpacked[image.lines[i].substr(0, 6)] = packs[i].data;
  }
  return image;
}

// The packs the image's own table lists, decoded: name -> bytes.
inline std::map<std::string, Bytes> ExtractAll(const Bytes& bytes) {
  std::map<std::string, Bytes> packs;
  for (const std::string& line : TableLines(*RomImage::FromFileBytes(bytes, {}, HeaderMode::kNo))) {
    const PointerLine p = ParsePointerLine(line);
    const auto unpacked = DecodePack(bytes, SnesToFileOffset(p.bank, p.high, p.low), p.length);
    packs[p.name].assign(unpacked.begin(), unpacked.end());
  }
  return packs;
}

}  // namespace tolvarin::testing

// Small synthetic images for the repack tests: a pointer table at its usual place, packs placed
// where the test says, and every other byte a pattern that never looks empty, so that a byte the
// job should not touch shows when it changes. The table's place, its records, its lines and the
// reading back are written here from the format's description (tests/support/images.h), never
// taken from the program's own table code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pack/pack.h"
#include "tests/support/images.h"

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

// The plain LoROM formula for banks 0x80-0xFF, 32 KiB a bank at 8000-FFFF.
inline Record RecordFor(std::int64_t offset, std::size_t length) {
  return {static_cast<std::uint8_t>(0x80 + offset / 0x8000),
          static_cast<std::uint8_t>((0x8000 + offset % 0x8000) >> 8),
          static_cast<std::uint8_t>(offset & 0xFF), static_cast<std::uint16_t>(length)};
}
inline std::int64_t OffsetOf(const Record& record) {
  return (std::int64_t{record.bank} - 0x80) * 0x8000 + (record.high << 8 | record.low) - 0x8000;
}

// A pointer line as the list shows it: record offset, ":", bank, high, low, "|", length.
inline std::string LineOf(std::size_t recordOffset, const Record& record) {
  char line[32];
  std::snprintf(line, sizeof line, "%06zX:%02X%02X%02X|%04X", recordOffset, record.bank,
                record.high, record.low, record.length);
  return line;
}

// The records the image's table holds, from kTableOffset up to FF FF, with their offsets.
inline std::vector<std::pair<std::size_t, Record>> TableRecords(const Bytes& bytes) {
  std::vector<std::pair<std::size_t, Record>> records;
  for (std::size_t at = kTableOffset; at + 2 <= bytes.size(); at += 5) {
    if (bytes[at] == 0xFF && bytes[at + 1] == 0xFF) {
      return records;
    }
    records.push_back({at,
                       {bytes[at + 4], bytes[at + 3], bytes[at + 2],
                        static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8)}});
  }
  return {};
}

// The image's lines, formatted here.
inline std::vector<std::string> LinesOf(const Bytes& bytes) {
  std::vector<std::string> lines;
  for (const auto& [at, record] : TableRecords(bytes)) {
    lines.push_back(LineOf(at, record));
  }
  return lines;
}

// An image of `size` bytes with one record per pack, in the given order; the packs written in
// that order too, so a later pack may overwrite an earlier one's bytes.
inline TestImage MakeTestImage(std::size_t size, const std::vector<PackAt>& packs) {
  TestImage image;
  image.bytes.resize(size);
  for (std::size_t i = 0; i < size; ++i) {
    image.bytes[i] = Filler(i);
  }
  std::size_t record = kTableOffset;
  for (const PackAt& pack : packs) {
    const auto packed = EncodePack(pack.data);
    std::copy(packed.begin(), packed.end(), image.bytes.begin() + pack.offset);
    const Record values = RecordFor(pack.offset, pack.data.size());
    const auto recordBytes = RecordBytes(values);
    std::copy(recordBytes.begin(), recordBytes.end(), image.bytes.begin() + record);
    image.lines.push_back(LineOf(record, values));
    image.unpacked[image.lines.back().substr(0, 6)] = pack.data;
    record += 5;
  }
  image.bytes[record] = 0xFF;
  image.bytes[record + 1] = 0xFF;
  return image;
}

// The packs the image's own table lists, decoded: name -> bytes. Every record must point inside
// the image (banks 0x80 and up, the pack's groups before the image's end), or the pack comes back
// as nothing.
inline std::map<std::string, std::optional<Bytes>> ExtractAllChecked(const Bytes& bytes) {
  std::map<std::string, std::optional<Bytes>> packs;
  for (const auto& [at, record] : TableRecords(bytes)) {
    const std::string name = LineOf(at, record).substr(0, 6);
    const std::int64_t offset = OffsetOf(record);
    ByteBuffer unpacked;
    if (record.bank < 0x80 || offset < 0 || offset >= static_cast<std::int64_t>(bytes.size()) ||
        (record.length > 0 && TryDecodePack(bytes, static_cast<std::int32_t>(offset), record.length,
                                            unpacked) != DecodeStatus::kOk)) {
      packs[name] = std::nullopt;
      continue;
    }
    packs[name] = Bytes(unpacked.begin(), unpacked.end());
  }
  return packs;
}

inline std::map<std::string, Bytes> ExtractAll(const Bytes& bytes) {
  std::map<std::string, Bytes> packs;
  for (auto& [name, data] : ExtractAllChecked(bytes)) {
    packs[name] = data.value_or(Bytes{});
  }
  return packs;
}

}  // namespace tolvarin::testing

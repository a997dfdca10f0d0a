// The game's pointer table and the pointer line, the text form in which each record is listed,
// edited, saved and finally read back by the extraction.
//
// A record is 5 bytes: length low, length high, address low, address high, bank. Its pointer line
// is 18 characters: the record's file offset in 6 hex digits, ":", bank, high and low in 2 digits
// each, "|", and the length in 4 digits, e.g. 0376F7:C3A2B0|0800.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/hex.h"
#include "layout/file_range.h"
#include "rom/rom_image.h"
#include "rom/snes_address.h"

namespace tolvarin {

inline constexpr std::int32_t kPointerTableOffset = 0x376F7;
inline constexpr std::int32_t kPointerRecordSize = 5;
// The table ends at the first record whose length is FF FF; only those two bytes are the table's.
inline constexpr std::int32_t kPointerTableEndMarkerSize = 2;
// The largest length a record can hold: FF FF would end the table.
inline constexpr std::int32_t kMaxPackLength = 0xFFFE;

// What reading the table found.
enum class TableStatus {
  kOk,
  kImageTooShort,  // the image cannot hold the table's first end test (kPointerTableOffset + 2)
  kNoEndRecord,    // the records run into the image's end without an end record
};

struct PointerTableRead {
  TableStatus status = TableStatus::kOk;
  std::vector<std::string> lines;  // kOk: the table's lines, in table order
  std::int32_t recordsRead = 0;    // kNoEndRecord: the whole records before the image's end
};

// The table's lines in table order, from kPointerTableOffset up to (not including) the first
// record whose bytes 0 and 1 are both 0xFF; only those two bytes are tested, before each record.
// Every read stays inside the image: an image too short to hold the table's first end test, or a
// table with no end record before the image ends, comes back with its status and no lines.
PointerTableRead ReadPointerTable(const RomImage& image);

// Where the table's end record (FF FF) starts, by the same rule and bounds as ReadPointerTable;
// nothing when the image is too short for the first end test or the table runs into the image's
// end without an end record.
std::optional<std::int32_t> FindPointerTableEnd(const RomImage& image);
std::optional<std::int32_t> FindPointerTableEnd(std::span<const std::uint8_t> rom);

// The table's bytes: its records and the 2-byte end marker FF FF, [kPointerTableOffset, end + 2).
// This is the one extent every job and check uses: bytes after FF FF belong to the table only if
// something else claims them. Nothing when FindPointerTableEnd finds no end.
std::optional<FileRange> PointerTableExtent(std::span<const std::uint8_t> rom);

// The records alone, [kPointerTableOffset, end): where a record a line names may be.
std::optional<FileRange> PointerTableRecords(std::span<const std::uint8_t> rom);

// One record's values.
struct PointerRecord {
  std::uint16_t length = 0;
  SnesAddress address;
  friend bool operator==(const PointerRecord&, const PointerRecord&) = default;
};

// The record whose 5 bytes start at `recordOffset`; they must lie inside `rom`.
PointerRecord ReadPointerRecord(std::span<const std::uint8_t> rom, std::int64_t recordOffset);

enum class RecordWriteStatus {
  kOk,
  kNotAddressable,  // the pack's offset is below 0 or at kAddressableEnd and past: no bank reaches
                    // it
  kLengthTooLarge,  // above kMaxPackLength: FF FF would end the table, more does not fit
};

// Writes the record at `recordOffset` (its 5 bytes inside `rom`) to point at the pack starting at
// file offset `packOffset` with unpacked `length`. The address always comes from FileOffsetToSnes:
// an offset it cannot map is refused with nothing written, never cut to a bank byte.
RecordWriteStatus WritePointerRecord(std::span<std::uint8_t> rom, std::int64_t recordOffset,
                                     std::int64_t packOffset, std::int64_t length);

// The pointer line of the record at `offset`; the 5 record bytes must lie inside the image.
std::string FormatPointerLine(const RomImage& image, std::int32_t offset);

// The name that line carries (its characters 1-6): the first six digits of the record's offset.
std::string PointerRecordName(std::int32_t offset);

struct PointerLine {
  std::string name;  // characters 1-6 as they stand (case kept); the file name without ".smc"
  std::int32_t bank = 0;
  std::int32_t high = 0;
  std::int32_t low = 0;
  std::int32_t length = 0;  // may be negative: 80000000 and up wrap as 32-bit signed

  // The address the line points at; the parser's two-digit fields always fit.
  SnesAddress Address() const {
    return {static_cast<std::uint8_t>(bank),
            static_cast<std::uint16_t>(((high & 0xFF) << 8) | (low & 0xFF))};
  }
};

// Parses a line by fixed character positions: name 1-6, bank 8-9, high 10-11, low 12-13, length 15
// to the end. Characters 7 and 14 are not examined. Positions count characters, not bytes, of the
// UTF-8 text. A field that is not hexadecimal throws ConvertError, "'$<field>' is not a valid
// integer value".
PointerLine ParsePointerLine(std::string_view line);

// ParsePointerLine without throwing: the parsed line, or the first field that is not hexadecimal
// ("$" + field, as the conversion error names it). `name` is set either way.
struct PointerLineParse {
  PointerLine line;
  std::optional<std::string> badField;
};
PointerLineParse TryParsePointerLine(std::string_view line);

// Reads a hexadecimal field as the run-time library reads "$" + field: one or more of 0-9, A-F,
// a-f and nothing else, any number of leading zeros, at most eight significant digits; values of
// 80000000 and up come out negative. Otherwise throws ConvertError naming "$" + field.
std::int32_t HexFieldToInt(std::string_view field);

// HexFieldToInt without throwing: nothing when the field is not a number.
std::optional<std::int32_t> TryHexFieldToInt(std::string_view field);

}  // namespace tolvarin

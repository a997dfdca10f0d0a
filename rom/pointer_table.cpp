#include "rom/pointer_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/error.h"
#include "rom/list_text.h"

namespace tolvarin {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& out, std::uint8_t value) {
  out += kHexDigits[value >> 4];
  out += kHexDigits[value & 0x0F];
}

// The record's offset in six hex digits, or more for an offset past FFFFFF: the width pads, it
// never cuts.
void AppendOffsetDigits(std::string& out, std::int32_t offset) {
  const std::size_t start = out.size();
  for (int shift = 28; shift >= 0; shift -= 4) {
    const auto digit = static_cast<unsigned>(offset >> shift) & 0x0F;
    if (digit != 0 || shift < 24 || out.size() > start) {
      out += kHexDigits[digit];
    }
  }
}

}  // namespace

std::string PointerRecordName(std::int32_t offset) {
  std::string name;
  AppendOffsetDigits(name, offset);
  name.resize(6);
  return name;
}

std::string FormatPointerLine(const RomImage& image, std::int32_t offset) {
  const std::uint8_t* record = image.RomBytes().data() + offset;
  std::string line;
  line.reserve(18);
  AppendOffsetDigits(line, offset);
  line += ':';
  AppendHexByte(line, record[4]);
  AppendHexByte(line, record[3]);
  AppendHexByte(line, record[2]);
  line += '|';
  AppendHexByte(line, record[1]);
  AppendHexByte(line, record[0]);
  return line;
}

std::optional<std::int32_t> FindPointerTableEnd(const RomImage& image) {
  return FindPointerTableEnd(std::span<const std::uint8_t>(image.RomBytes()));
}

std::optional<std::int32_t> FindPointerTableEnd(std::span<const std::uint8_t> rom) {
  const auto size = static_cast<std::int64_t>(rom.size());
  const std::uint8_t* bytes = rom.data();
  // The same two reads per step as ReadPointerTable: the end test, then the whole record.
  for (std::int64_t i = kPointerTableOffset; i + 2 <= size; i += kPointerRecordSize) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xFF) {
      return static_cast<std::int32_t>(i);
    }
    if (i + kPointerRecordSize > size) {
      break;
    }
  }
  return std::nullopt;
}

std::optional<FileRange> PointerTableExtent(std::span<const std::uint8_t> rom) {
  const std::optional<std::int32_t> end = FindPointerTableEnd(rom);
  if (!end) {
    return std::nullopt;
  }
  return FileRange{kPointerTableOffset, std::int64_t{*end} + kPointerTableEndMarkerSize};
}

std::optional<FileRange> PointerTableRecords(std::span<const std::uint8_t> rom) {
  const std::optional<std::int32_t> end = FindPointerTableEnd(rom);
  if (!end) {
    return std::nullopt;
  }
  return FileRange{kPointerTableOffset, *end};
}

PointerRecord ReadPointerRecord(std::span<const std::uint8_t> rom, std::int64_t recordOffset) {
  const std::uint8_t* record = rom.data() + recordOffset;
  return {static_cast<std::uint16_t>(record[0] | record[1] << 8),
          {record[4], static_cast<std::uint16_t>(record[2] | record[3] << 8)}};
}

RecordWriteStatus WritePointerRecord(std::span<std::uint8_t> rom, std::int64_t recordOffset,
                                     std::int64_t packOffset, std::int64_t length) {
  if (length < 0 || length > kMaxPackLength) {
    return RecordWriteStatus::kLengthTooLarge;
  }
  const std::optional<SnesAddress> address = FileOffsetToSnes(packOffset);
  if (!address) {
    return RecordWriteStatus::kNotAddressable;
  }
  std::uint8_t* record = rom.data() + recordOffset;
  record[0] = static_cast<std::uint8_t>(length & 0xFF);
  record[1] = static_cast<std::uint8_t>(length >> 8);
  record[2] = address->Low();
  record[3] = address->High();
  record[4] = address->bank;
  return RecordWriteStatus::kOk;
}

PointerTableRead ReadPointerTable(const RomImage& image) {
  const std::int32_t size = image.RomSize();
  PointerTableRead read;
  if (size < kPointerTableOffset + 2) {
    read.status = TableStatus::kImageTooShort;
    return read;
  }
  // The end record is found first, with no allocation: a wrong file (no end record anywhere)
  // fails at once instead of after formatting a line for every five bytes of it.
  const std::optional<std::int32_t> end = FindPointerTableEnd(image);
  if (!end) {
    // Every whole record before the image's end would have been read.
    read.status = TableStatus::kNoEndRecord;
    read.recordsRead = (size - kPointerTableOffset) / kPointerRecordSize;
    return read;
  }
  read.lines.reserve(static_cast<std::size_t>((*end - kPointerTableOffset) / kPointerRecordSize));
  for (std::int32_t i = kPointerTableOffset; i < *end; i += kPointerRecordSize) {
    read.lines.push_back(FormatPointerLine(image, i));
  }
  return read;
}

std::optional<std::int32_t> TryHexFieldToInt(std::string_view field) {
  std::uint64_t value = 0;
  if (ReadHex(field, 8, value) != HexForm::kOk) {
    return std::nullopt;
  }
  // Eight digits with the top bit set wrap to a negative 32-bit value, as the run-time library's
  // conversion does; the extraction then fails on the negative length with "Range check error".
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t HexFieldToInt(std::string_view field) {
  const std::optional<std::int32_t> value = TryHexFieldToInt(field);
  if (!value) {
    throw ConvertError(NotValidIntegerMessage("$" + std::string(field)));
  }
  return *value;
}

PointerLineParse TryParsePointerLine(std::string_view line) {
  // Where characters 1-15 start (as SplitUtf8Characters takes them), and the line's end for those
  // it does not reach: every field lies within them but the length, which runs from character 15 to
  // the end. Found in place, as a list that fills the image has hundreds of thousands of lines.
  constexpr std::size_t kPositions = 15;
  std::array<std::size_t, kPositions + 1> starts{};
  std::size_t at = 0;
  std::size_t counted = 0;
  std::optional<char32_t> cp;
  while (counted < kPositions && at < line.size()) {
    starts[counted++] = at;
    at += Utf8CharacterAt(line, at, cp);
  }
  std::fill(starts.begin() + static_cast<std::ptrdiff_t>(counted), starts.end(), at);
  // Characters [first, first + count), 1-based like the positions in the line's layout, clipped
  // to the line's end as a copy of a short string is.
  const auto field = [&](std::size_t first, std::size_t count) {
    const std::size_t from = starts[first - 1];
    return line.substr(from, starts[first - 1 + count] - from);
  };
  PointerLineParse parse;
  parse.line.name = std::string(field(1, 6));
  // Fields in the order the conversion reads them: the first bad one is the one reported.
  const std::pair<std::int32_t*, std::string_view> fields[] = {
      {&parse.line.bank, field(8, 2)},
      {&parse.line.high, field(10, 2)},
      {&parse.line.low, field(12, 2)},
      {&parse.line.length, line.substr(starts[kPositions - 1])},
  };
  for (const auto& [target, text] : fields) {
    const std::optional<std::int32_t> value = TryHexFieldToInt(text);
    if (!value) {
      parse.badField = "$" + std::string(text);
      return parse;
    }
    *target = *value;
  }
  return parse;
}

PointerLine ParsePointerLine(std::string_view line) {
  PointerLineParse parse = TryParsePointerLine(line);
  if (parse.badField) {
    throw ConvertError(NotValidIntegerMessage(*parse.badField));
  }
  return std::move(parse.line);
}

}  // namespace tolvarin

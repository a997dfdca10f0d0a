// Check pointers: everything that can be learnt about a pointer list and the packs it names
// without writing a byte. Each line is taken as extraction takes it (the same parse, the same name
// rule, the same address mapping and the same decoder bounds), so a line without an error here
// extracts, and the warnings and infos say what extraction would not: packs that overlap, names
// that would overwrite each other's files, packs that touch the table, packs that re-pack
// differently.
//
// All file offsets are counted as in the image without a copier header (RomImage holds the bytes
// after one), so the findings and names of the two forms of an image are the same.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rom/rom_image.h"

namespace tolvarin {

enum class CheckLevel { kInfo, kWarning, kError };

// The findings, in the order a line's codes are listed.
enum class CheckCode {
  kLine,           // error: the line does not parse
  kName,           // error: extraction refuses the name
  kOutside,        // error: the address maps before the image or at or after its end
  kPastEnd,        // error: the groups run past the image's end
  kDuplicateName,  // warning: an earlier line has the same name
  kOverlap,        // warning: the pack's bytes overlap another pack's with a different start
  kShared,         // info (warning with another length): an earlier line starts at the same offset
  kTable,          // warning: the pack's bytes overlap the pointer table or the internal header
  kReencode,       // info: packing the unpacked bytes does not give back the pack's bytes
  kBankCross,      // info: the pack's bytes cross a 0x8000 boundary
  kHeader,         // info, about the image: a copier header was skipped
  kNoEnd,          // error, about the image: the pointer table has no end record
};

// "error", "warning", "info".
std::string_view CheckLevelName(CheckLevel level);

// "line", "name", "outside", "past-end", "duplicate-name", "overlap", "shared", "table",
// "reencode", "bank-cross", "header", "no-end".
std::string_view CheckCodeName(CheckCode code);

struct CheckFinding {
  CheckCode code;
  CheckLevel level;
  int line = -1;        // index into CheckReport::lines; -1 for a finding about the image
  std::string message;  // the user's words, with the figures
};

// One list line as the check saw it.
struct CheckedLine {
  std::string text;  // the line as it stands in the list
  std::string name;  // characters 1-6, as extraction names the file (set even when parsing fails)
  bool parsed = false;                 // the address fields parsed (the length may still be bad)
  std::int32_t bank = 0;               // when parsed
  std::int32_t address = 0;            // when parsed: high * 0x100 + low
  std::optional<std::int32_t> length;  // when it parsed to a usable (non-negative) value
  std::optional<std::int32_t> offset;  // file offset of the pack, when the address parsed
  bool walked = false;       // the pack's groups lie inside the image; readEnd and groupEnd are set
  std::int64_t readEnd = 0;  // one past the last byte the decoder reads
  std::int64_t groupEnd = 0;  // one past the pack's whole last group (may pass the image's end)
  std::optional<CheckLevel> worst;  // the worst level of its findings; nothing when it has none
  std::vector<CheckCode> codes;     // its findings' codes, in the order of CheckCode
};

struct CheckSummary {
  int lines = 0;                    // list lines checked
  int packs = 0;                    // distinct start offsets among the packs that lie whole
  std::int64_t packedBytes = 0;     // sum over those packs of readEnd - offset (longest wins)
  std::int64_t uncoveredBytes = 0;  // bytes between the first pack's start and the last pack's
                                    // group end that no pack's [offset, groupEnd) covers
};

struct CheckReport {
  std::vector<CheckedLine> lines;
  std::vector<CheckFinding> findings;  // the image's first, then line by line in list order
  CheckSummary summary;

  bool HasError() const;
  // True when any finding is a warning or an error.
  bool HasAboveInfo() const;
};

// Checks `lines` against the image.
CheckReport CheckPointerList(const RomImage& image, const std::vector<std::string>& lines);

// Checks the image's own table: its lines when it has an end record, none (with `no-end`) when not.
CheckReport CheckPointerTable(const RomImage& image);

// --- The report in words ------------------------------------------------------------------------

// "0376F7 (C3:A2B0)"; for a line whose address does not parse, "NAME (строка N)".
std::string CheckedLineLabel(const CheckReport& report, int line);

// "error outside 0376F7 (C3:A2B0): адрес …"; a finding about the image: "info header: …".
// Control characters in names and messages are shown as \t, \n, \r or \xNN.
std::string CheckFindingText(const CheckReport& report, const CheckFinding& finding);

// The one summary line: lines, packs, packed bytes and the bytes no pack covers.
std::string CheckSummaryText(const CheckSummary& summary);

// Every finding a line, then the summary line; each line ended by "\n".
std::string CheckReportText(const CheckReport& report);

// A header row, then one row per list line, tab-separated:
// name, address, offset, length, packed, group_end, status, codes.
std::string CheckReportTsv(const CheckReport& report);

}  // namespace tolvarin

// Check pointers: everything that can be learnt about a pointer list and the packs it names
// without writing a byte. Each line is taken as extraction takes it (the same parse, the same name
// rule, the same address mapping and the same decoder bounds), so a line without an error here
// extracts, and the warnings and infos say what extraction would not: packs that overlap, names
// that would overwrite each other's files, packs that touch the table, packs that re-pack
// differently. One more error says what extraction would take but no record can hold: a length
// of FFFF or more.
//
// The check computes findings as values (a code, a level, the line, the figures); app/texts/check
// words them. A long list has many findings, so they are handed out one by one, in the report's
// order, as the check makes them, and each costs a few bytes where it is kept.
//
// All file offsets are counted as in the image without a copier header (RomImage holds the bytes
// after one), so the findings and names of the two forms of an image are the same.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rom/rom_image.h"

namespace tolvarin {

enum class CheckLevel : std::uint8_t { kInfo, kWarning, kError };

// The findings, in the order a line's codes are listed. What each finding's `form`, `other` and
// `figures` hold is said beside its code; what is not said there is 0 (or -1 for `other`). A
// finding's other figures are those of its line (offset, length, bytes) and of the report (the
// image's size).
enum class CheckCode : std::uint8_t {
  // error: the line does not parse. form CheckLineForm; kBadField: figures[0] indexes
  // CheckReport::badFields; kNegativeLength: figures[0] is the length as it parsed.
  kLine,
  // error: extraction refuses the name. form: the PackNameStatus.
  kName,
  // error: the address maps before the image or at or after its end.
  kOutside,
  // error: the groups run past the image's end. form: the DecodeStatus (kLengthTooLong or
  // kRunsPastEnd).
  kPastEnd,
  // error: no record can hold the length. form CheckLengthForm; figures[0]: the largest length a
  // record holds.
  kLength,
  // warning: an earlier line has the same name. other: the first such line; form 1 when the two
  // names differ in letter case only.
  kDuplicateName,
  // warning: the pack's bytes overlap another pack's with a different start. other: that line.
  kOverlap,
  // info (warning with another length): an earlier line starts at the same offset. other: the
  // first line that does; form 1 when its length differs.
  kShared,
  // warning: the pack's bytes overlap the pointer table or the internal header. form
  // CheckAreaForm; figures: the area's [start, end).
  kTable,
  // info: packing the unpacked bytes does not give back the pack's bytes. figures: the size the
  // encoder gives, and the file offset of the first byte that differs (or where one ends).
  kReencode,
  // info: the pack's bytes cross a 0x8000 boundary. figures[0]: that boundary.
  kBankCross,
  // info, about the image: a copier header was skipped. figures[0]: its size; form 1 when the
  // file's size suggests one.
  kHeader,
  // error, about the image: the pointer table has no end record. form 1 when the image is too
  // short for the table's first end test; figures: the image's size, the table's offset.
  kNoEnd,
};
inline constexpr int kCheckCodeCount = 13;

enum CheckLineForm : std::uint8_t { kBadField, kNegativeLength };
enum CheckLengthForm : std::uint8_t { kLongerThanARecord, kEndMarker };
enum CheckAreaForm : std::uint8_t { kPointerTableArea, kInternalHeaderBytes };

// "error", "warning", "info": the names the command line prints (the window's words come from the
// same table, app/texts/check.h).
std::string_view CheckLevelName(CheckLevel level);

// "line", "name", "outside", "past-end", "length", "duplicate-name", "overlap", "shared",
// "table", "reencode", "bank-cross", "header", "no-end".
std::string_view CheckCodeName(CheckCode code);

struct CheckFinding {
  CheckCode code = CheckCode::kLine;
  CheckLevel level = CheckLevel::kInfo;
  std::uint8_t form = 0;    // which of the code's sentences; see CheckCode
  std::int32_t line = -1;   // index into CheckReport::lines; -1 for a finding about the image
  std::int32_t other = -1;  // the other line the finding names, or -1
  std::array<std::int64_t, 2> figures{};

  friend bool operator==(const CheckFinding&, const CheckFinding&) = default;
};

// The codes of one line's findings, as a set: each code comes at most once a line.
class CheckCodes {
 public:
  void Add(CheckCode code) { bits_ = static_cast<std::uint16_t>(bits_ | Bit(code)); }
  bool Has(CheckCode code) const { return (bits_ & Bit(code)) != 0; }
  bool Empty() const { return bits_ == 0; }
  // The codes in their table's order.
  std::vector<CheckCode> List() const;

 private:
  static std::uint16_t Bit(CheckCode code) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(code));
  }
  std::uint16_t bits_ = 0;
};

// A line's name, characters 1-6 as extraction names the file, held inside the line: a table that
// fills the image has hundreds of thousands of lines. Six characters of UTF-8 take at most 24
// bytes, so a name the line parse gives always fits whole.
class CheckedName {
 public:
  static constexpr std::size_t kCapacity = 24;

  CheckedName() = default;
  // Keeps the first kCapacity bytes of a longer text.
  explicit CheckedName(std::string_view name);

  std::string_view View() const { return {bytes_.data(), size_}; }
  operator std::string_view() const { return View(); }  // NOLINT: a name reads as text
  std::string String() const { return std::string(View()); }

  friend bool operator==(const CheckedName& a, const CheckedName& b) {
    return a.View() == b.View();
  }
  friend bool operator==(const CheckedName& a, std::string_view b) { return a.View() == b; }

 private:
  std::array<char, kCapacity> bytes_{};
  std::uint8_t size_ = 0;
};

// One list line as the check saw it, in a few bytes: the whole report keeps one a line.
struct CheckedLine {
  CheckedName name;       // set even when parsing fails
  bool parsed = false;    // the address fields parsed (the length may still be bad)
  bool walked = false;    // the pack's groups lie inside the image; readEnd and groupEnd are set
  std::uint8_t bank = 0;  // when parsed
  std::uint16_t address = 0;           // when parsed: high * 0x100 + low
  std::optional<CheckLevel> worst;     // the worst level of its findings; nothing when it has none
  CheckCodes codes;                    // its findings' codes
  std::optional<std::int32_t> length;  // when it parsed to a usable (non-negative) value
  std::optional<std::int32_t> offset;  // file offset of the pack, when the address parsed
  // One past the last byte the decoder reads, and one past the pack's whole last group (which may
  // pass the image's end). A pack that lies in the image starts below 0x400000, where the banks
  // end, and holds at most a record's length, so both fit in 32 bits.
  std::int32_t readEnd = 0;
  std::int32_t groupEnd = 0;
};

struct CheckSummary {
  int lines = 0;                    // list lines checked
  int packs = 0;                    // distinct start offsets among the packs that lie whole
  std::int64_t packedBytes = 0;     // sum over those packs of readEnd - offset (longest wins)
  std::int64_t uncoveredBytes = 0;  // bytes between the first pack's start and the last pack's
                                    // group end that no pack's [offset, groupEnd) covers; a pack
                                    // of length 0 covers nothing but counts as a start and end
};

struct CheckReport {
  std::int64_t imageSize = 0;  // RomSize of the image checked
  std::vector<CheckedLine> lines;
  std::vector<std::string> badFields;  // the fields of the lines that do not parse ("$ZZ")
  // Every finding, the image's first, then line by line in list order, codes in their table's
  // order; empty when the findings went to a sink instead.
  std::vector<CheckFinding> findings;
  std::array<std::int64_t, 3> findingsAt{};  // how many findings of each level, by CheckLevel
  CheckSummary summary;

  bool HasError() const;
  // True when any finding is a warning or an error.
  bool HasAboveInfo() const;
  std::int64_t FindingCount() const;
};

// Called with each finding, in the report's order, as the check makes it. The report holds every
// line (all they need to be labelled); the findings vector stays empty.
using CheckFindingSink = std::function<void(const CheckReport&, const CheckFinding&)>;

// Checks `lines` against the image; the findings go to `sink`, or into the report's `findings`.
CheckReport CheckPointerList(const RomImage& image, const std::vector<std::string>& lines);
CheckReport CheckPointerList(const RomImage& image, const std::vector<std::string>& lines,
                             const CheckFindingSink& sink);

// The same over the lines of a list text, split as ListLines splits it; each line is read where it
// stands in the text, never copied: a list of a table that fills the image has hundreds of
// thousands of lines.
CheckReport CheckPointerListText(const RomImage& image, std::string_view listText,
                                 const CheckFindingSink& sink);

// Checks the image's own table: its lines when it has an end record, none (with `no-end`) when not.
// The same findings as CheckPointerList over the lines ReadPointerTable gives, without holding
// those lines as text.
CheckReport CheckPointerTable(const RomImage& image);
CheckReport CheckPointerTable(const RomImage& image, const CheckFindingSink& sink);

// --- The report as the command line prints it ---------------------------------------------------

// "0376F7 (C3:A2B0)"; for a line whose address does not parse, "NAME (строка N)".
std::string CheckedLineLabel(const CheckReport& report, int line);

// "error outside 0376F7 (C3:A2B0): адрес …"; a finding about the image: "info header: …".
// Control characters in names and messages are shown as \t, \n, \r or \xNN.
std::string CheckFindingText(const CheckReport& report, const CheckFinding& finding);
// The same line appended to `out`, without an end of line: the command prints a long report
// through one buffer.
void AppendCheckFindingText(std::string& out, const CheckReport& report,
                            const CheckFinding& finding);

// The one summary line: lines, packs, packed bytes and the bytes no pack covers.
std::string CheckSummaryText(const CheckSummary& summary);

// Every finding a line, then the summary line; each line ended by "\n". The report must hold its
// findings (not sent to a sink).
std::string CheckReportText(const CheckReport& report);

// The header row of CheckReportTsv, and the row of one line, each ended by "\n".
std::string CheckTsvHeader();
std::string CheckTsvRow(const CheckedLine& line);
// The same row appended to `out`.
void AppendCheckTsvRow(std::string& out, const CheckedLine& line);

// A header row, then one row per list line, tab-separated:
// name, address, offset, length, packed, group_end, status, codes.
std::string CheckReportTsv(const CheckReport& report);

}  // namespace tolvarin

#include "app/check.h"

#include <algorithm>
#include <functional>
#include <span>
#include <unordered_map>
#include <utility>

#include "app/line_faults.h"
#include "app/texts.h"
#include "app/texts/check.h"
#include "base/unicode.h"
#include "layout/file_range.h"
#include "pack/pack.h"
#include "rom/internal_header.h"
#include "rom/pack_name.h"
#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

// A pack's place among the others: its bytes [start, end) and its line, in 16 bytes (a pack that
// lies in the image starts below 0x400000).
struct PackBytes {
  std::int32_t start;
  std::int32_t end;
  std::int32_t line;
  std::int32_t length;

  bool Empty() const { return end <= start; }
};

bool ByStartThenLine(const PackBytes& a, const PackBytes& b) {
  return a.start != b.start ? a.start < b.start : a.line < b.line;
}

// The check in its phases: each line alone as it comes (parse, name, the walk of its groups);
// then the lines against each other, sorted once by name and once by offset; then the findings,
// line by line in list order, made only as they are handed out. What a line's findings need is
// kept as a few numbers per line, so the check's memory grows with the lines, not the findings.
class Checker {
 public:
  Checker(const RomImage& image, std::size_t lineCount) : image_(image), bytes_(image.RomBytes()) {
    report_.imageSize = image.RomSize();
    report_.lines.resize(lineCount);
    facts_.resize(lineCount);
  }

  // The first phase for line `index`, from its parse.
  void AddLine(int index, const PointerLineParse& parse) {
    CheckedLine& line = Line(index);
    Facts& facts = facts_[static_cast<std::size_t>(index)];
    line.name = CheckedName(parse.line.name);
    if (parse.badField) {
      report_.badFields.push_back(*parse.badField);
      return;
    }
    line.parsed = true;
    line.bank = static_cast<std::uint8_t>(parse.line.bank);
    line.address = static_cast<std::uint16_t>(parse.line.high * 0x100 + parse.line.low);
    line.offset = SnesToFileOffset(parse.line.bank, parse.line.high, parse.line.low);
    const std::int32_t offset = *line.offset;
    facts.nameStatus = PackNameStatusOf(line.name);
    PackExtentResult extent;
    const DecodeStatus status = LinePackStatus(image_.RomSize(), offset, parse.line.length, [&] {
      extent = PackExtent(bytes_, offset, parse.line.length);
      return extent.status;
    });
    facts.packStatus = status;
    if (status == DecodeStatus::kNegativeLength) {
      facts.negativeLength = parse.line.length;
      return;
    }
    line.length = parse.line.length;
    if (status == DecodeStatus::kOk) {
      line.walked = true;
      line.readEnd = static_cast<std::int32_t>(extent.readEnd);
      line.groupEnd = static_cast<std::int32_t>(extent.groupEnd);
    }
  }

  CheckReport Finish(const CheckFindingSink* sink) {
    CheckImage();
    CompareNames();
    CompareOffsets();
    for (const CheckFinding& finding : imageFindings_) {
      Emit(finding, sink);
    }
    for (int index = 0; index < static_cast<int>(report_.lines.size()); ++index) {
      EmitLine(index, sink);
    }
    return std::move(report_);
  }

 private:
  // What the findings of a line need beyond its CheckedLine.
  struct Facts {
    PackNameStatus nameStatus = PackNameStatus::kOk;
    DecodeStatus packStatus = DecodeStatus::kOk;
    bool reencodeShared = false;  // a later line has this one's offset and length
    std::int32_t negativeLength = 0;
    std::int32_t sameName = -1;     // the first line with the same folded name, if earlier
    std::int32_t sameStart = -1;    // the first line starting at the same offset, if earlier
    std::int32_t sameKey = -1;      // the first line with the same offset and length, if earlier
    std::int32_t overlapping = -1;  // a pack with another start that its bytes meet
  };

  CheckedLine& Line(int index) { return report_.lines[static_cast<std::size_t>(index)]; }

  void CheckImage() {
    if (const auto headerSize = static_cast<std::int64_t>(image_.CopierHeader().size());
        headerSize > 0) {
      const bool suggested = headerSize == kCopierHeaderSize &&
                             (image_.RomSize() + headerSize) % kSnesBankSize == kCopierHeaderSize;
      imageFindings_.push_back({CheckCode::kHeader,
                                CheckLevel::kInfo,
                                static_cast<std::uint8_t>(suggested),
                                -1,
                                -1,
                                {headerSize, 0}});
    }
    table_ = PointerTableExtent(bytes_);
    if (!table_) {
      const bool tooShort = image_.RomSize() < kPointerTableOffset + 2;
      imageFindings_.push_back({CheckCode::kNoEnd,
                                CheckLevel::kError,
                                static_cast<std::uint8_t>(tooShort),
                                -1,
                                -1,
                                {image_.RomSize(), kPointerTableOffset}});
    }
  }

  // Each line whose name extraction takes, against the first line before it whose name Windows
  // takes for the same file. The lines are sorted by a 32-bit hash of the folded name, and only
  // lines of one hash are folded again and compared: n log n, with 8 bytes a line while it runs.
  void CompareNames() {
    std::vector<std::pair<std::uint32_t, std::int32_t>> keys;
    keys.reserve(report_.lines.size());
    for (int index = 0; index < static_cast<int>(report_.lines.size()); ++index) {
      const CheckedLine& line = Line(index);
      if (line.length &&
          facts_[static_cast<std::size_t>(index)].nameStatus == PackNameStatus::kOk) {
        const std::size_t hash = std::hash<std::string>{}(FoldPackName(line.name));
        keys.emplace_back(static_cast<std::uint32_t>(hash ^ (std::uint64_t{hash} >> 32)), index);
      }
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<std::string, std::int32_t>> names;  // one hash's lines, folded
    for (std::size_t first = 0; first < keys.size();) {
      std::size_t last = first + 1;
      while (last < keys.size() && keys[last].first == keys[first].first) {
        ++last;
      }
      if (last - first > 1) {
        names.clear();
        for (std::size_t k = first; k < last; ++k) {
          names.emplace_back(FoldPackName(Line(keys[k].second).name), keys[k].second);
        }
        std::sort(names.begin(), names.end());
        for (std::size_t k = 1; k < names.size(); ++k) {
          if (names[k].first == names[k - 1].first) {
            const std::int32_t previous = names[k - 1].second;
            const std::int32_t earliest = facts_[static_cast<std::size_t>(previous)].sameName;
            facts_[static_cast<std::size_t>(names[k].second)].sameName =
                earliest >= 0 ? earliest : previous;
          }
        }
      }
      first = last;
    }
  }

  // Shared starts, re-packing done once per offset and length, overlaps and the summary: all from
  // the packs sorted once by start.
  void CompareOffsets() {
    std::vector<PackBytes> packs;
    packs.reserve(report_.lines.size());
    for (int index = 0; index < static_cast<int>(report_.lines.size()); ++index) {
      const CheckedLine& line = Line(index);
      if (line.length && *line.offset >= 0 && *line.offset < image_.RomSize()) {
        packs.push_back(
            {*line.offset, line.walked ? line.groupEnd : *line.offset, index, *line.length});
      }
    }
    std::sort(packs.begin(), packs.end(), ByStartThenLine);
    CompareStarts(packs);
    // From here on only the packs whose groups lie in the image.
    std::erase_if(packs, [this](const PackBytes& pack) { return !Line(pack.line).walked; });
    Summarise(packs);
    FindOverlaps(packs);
  }

  // Lines that start where an earlier line starts; among those, the lines with its length too,
  // which are re-packed once.
  void CompareStarts(const std::vector<PackBytes>& packs) {
    std::vector<std::pair<std::int32_t, std::int32_t>> group;  // length, line
    for (std::size_t first = 0; first < packs.size();) {
      std::size_t last = first + 1;
      while (last < packs.size() && packs[last].start == packs[first].start) {
        ++last;
      }
      if (last - first > 1) {
        group.clear();
        for (std::size_t k = first; k < last; ++k) {
          if (k > first) {
            facts_[static_cast<std::size_t>(packs[k].line)].sameStart = packs[first].line;
          }
          group.emplace_back(packs[k].length, packs[k].line);
        }
        std::sort(group.begin(), group.end());
        for (std::size_t k = 1; k < group.size(); ++k) {
          if (group[k].first == group[k - 1].first) {
            const std::int32_t previous = group[k - 1].second;
            const std::int32_t firstSame = facts_[static_cast<std::size_t>(previous)].sameKey;
            const std::int32_t source = firstSame >= 0 ? firstSame : previous;
            facts_[static_cast<std::size_t>(group[k].second)].sameKey = source;
            facts_[static_cast<std::size_t>(source)].reencodeShared = true;
          }
        }
      }
      first = last;
    }
  }

  // Packs whose bytes [start, end) meet a pack with another start. Each such line names one of
  // the packs it overlaps: one that starts before it and reaches furthest into it, else the first
  // that starts inside it. One sweep over the packs sorted by start, keeping the pack that reaches
  // furthest among those before the current start; packs of length 0 hold no bytes to meet.
  void FindOverlaps(const std::vector<PackBytes>& packs) {
    const PackBytes* furthest = nullptr;  // among the packs with a smaller start
    std::size_t later = 0;                // the first pack with bytes after the current start
    for (std::size_t first = 0; first < packs.size();) {
      std::size_t last = first;
      while (last < packs.size() && packs[last].start == packs[first].start) {
        ++last;
      }
      // Only forward: each pack is passed over once in the whole sweep.
      later = std::max(later, last);
      while (later < packs.size() && packs[later].Empty()) {
        ++later;
      }
      for (std::size_t k = first; k < last; ++k) {
        const PackBytes& pack = packs[k];
        if (pack.Empty()) {
          continue;
        }
        const PackBytes* other = nullptr;
        if (furthest != nullptr && furthest->end > pack.start) {
          other = furthest;
        } else if (later < packs.size() && packs[later].start < pack.end) {
          other = &packs[later];
        }
        if (other != nullptr) {
          facts_[static_cast<std::size_t>(pack.line)].overlapping = other->line;
        }
      }
      for (std::size_t k = first; k < last; ++k) {
        // The furthest end; on a tie, the line first in the list.
        const PackBytes& pack = packs[k];
        if (!pack.Empty() && (furthest == nullptr || pack.end > furthest->end ||
                              (pack.end == furthest->end && pack.line < furthest->line))) {
          furthest = &pack;
        }
      }
      first = last;
    }
  }

  void Summarise(const std::vector<PackBytes>& packs) {
    CheckSummary& summary = report_.summary;
    summary.lines = static_cast<int>(report_.lines.size());
    // Sorted by start: one walk counts the distinct starts (the longest packed size of each) and
    // the bytes between the first start and the last end that no pack covers.
    std::int64_t coveredUntil = 0;
    for (std::size_t k = 0; k < packs.size(); ++k) {
      const PackBytes& pack = packs[k];
      const CheckedLine& line = Line(pack.line);
      const std::int64_t packed = line.readEnd - pack.start;
      if (k == 0 || pack.start != packs[k - 1].start) {
        ++summary.packs;
        summary.packedBytes += packed;
        longestPacked_ = packed;
      } else if (packed > longestPacked_) {
        summary.packedBytes += packed - longestPacked_;
        longestPacked_ = packed;
      }
      if (k > 0 && pack.start > coveredUntil) {
        summary.uncoveredBytes += pack.start - coveredUntil;
      }
      coveredUntil = k == 0 ? pack.end : std::max<std::int64_t>(coveredUntil, pack.end);
    }
  }

  void Emit(const CheckFinding& finding, const CheckFindingSink* sink) {
    ++report_.findingsAt[static_cast<std::size_t>(finding.level)];
    if (finding.line >= 0) {
      CheckedLine& line = Line(finding.line);
      line.codes.Add(finding.code);
      line.worst = std::max(line.worst.value_or(CheckLevel::kInfo), finding.level);
    }
    if (sink != nullptr) {
      (*sink)(report_, finding);
    } else {
      report_.findings.push_back(finding);
    }
  }

  // A line's findings, in the order of their codes.
  void EmitLine(int index, const CheckFindingSink* sink) {
    const CheckedLine& line = Line(index);
    const Facts& facts = facts_[static_cast<std::size_t>(index)];
    const auto add = [&](CheckCode code, CheckLevel level, int form = 0, std::int32_t other = -1,
                         std::int64_t a = 0, std::int64_t b = 0) {
      Emit({code, level, static_cast<std::uint8_t>(form), index, other, {a, b}}, sink);
    };
    if (!line.parsed) {
      add(CheckCode::kLine, CheckLevel::kError, kBadField, -1, badFieldsSeen_++);
      return;
    }
    if (facts.packStatus == DecodeStatus::kNegativeLength) {
      add(CheckCode::kLine, CheckLevel::kError, kNegativeLength, -1, facts.negativeLength);
    }
    // The faults in extraction's order (app/line_faults.h): the name, then the pack.
    if (facts.nameStatus != PackNameStatus::kOk) {
      add(CheckCode::kName, CheckLevel::kError, static_cast<int>(facts.nameStatus));
    }
    if (facts.packStatus == DecodeStatus::kNegativeLength) {
      return;  // a fault of the line's text, the range error: nothing more is said of its pack
    }
    if (facts.packStatus == DecodeStatus::kOffsetOutsideImage) {
      add(CheckCode::kOutside, CheckLevel::kError);
    } else if (facts.packStatus != DecodeStatus::kOk) {
      add(CheckCode::kPastEnd, CheckLevel::kError, static_cast<int>(facts.packStatus));
    }
    if (*line.length > kMaxPackLength) {
      add(CheckCode::kLength, CheckLevel::kError,
          *line.length == 0xFFFF ? kEndMarker : kLongerThanARecord, -1, kMaxPackLength);
    }
    if (facts.sameName >= 0) {
      add(CheckCode::kDuplicateName, CheckLevel::kWarning,
          Line(facts.sameName).name != line.name ? 1 : 0, facts.sameName);
    }
    if (facts.overlapping >= 0) {
      add(CheckCode::kOverlap, CheckLevel::kWarning, 0, facts.overlapping);
    }
    if (facts.sameStart >= 0) {
      const bool otherLength = *Line(facts.sameStart).length != *line.length;
      add(CheckCode::kShared, otherLength ? CheckLevel::kWarning : CheckLevel::kInfo, otherLength,
          facts.sameStart);
    }
    if (!line.walked || line.groupEnd == *line.offset) {
      return;  // no bytes in the image to touch, re-pack or cross a bank with
    }
    const std::int64_t start = *line.offset;
    const FileRange bytes{start, line.groupEnd};
    if (table_ && Overlaps(bytes, *table_)) {
      add(CheckCode::kTable, CheckLevel::kWarning, kPointerTableArea, -1, table_->start,
          table_->end);
    } else if (Overlaps(bytes, kInternalHeaderArea)) {
      add(CheckCode::kTable, CheckLevel::kWarning, kInternalHeaderBytes, -1,
          kInternalHeaderArea.start, kInternalHeaderArea.end);
    }
    if (const std::optional<Reencoded> reencoded = Reencode(index)) {
      add(CheckCode::kReencode, CheckLevel::kInfo, 0, -1, reencoded->size,
          reencoded->firstDifference);
    }
    const std::int64_t boundary = (BankIndexOf(start) + 1) * kSnesBankSize;
    if (line.groupEnd > boundary) {
      add(CheckCode::kBankCross, CheckLevel::kInfo, 0, -1, boundary);
    }
  }

  struct Reencoded {
    std::int64_t size;
    std::int64_t firstDifference;
  };

  // Packing the unpacked bytes again with the program's encoder must give the pack's own bytes
  // for a repack to leave the pack as the game has it. A pack listed twice with one length is
  // re-packed once: the first line's result is kept for the lines after it.
  std::optional<Reencoded> Reencode(int index) {
    const Facts& facts = facts_[static_cast<std::size_t>(index)];
    if (facts.sameKey >= 0) {
      return reencoded_.at(facts.sameKey);
    }
    const CheckedLine& line = Line(index);
    std::optional<Reencoded> result;
    if (TryDecodePack(bytes_, *line.offset, *line.length, unpacked_) == DecodeStatus::kOk) {
      EncodePackInto(unpacked_, repacked_);
      const std::span<const std::uint8_t> packed =
          bytes_.subspan(static_cast<std::size_t>(*line.offset),
                         static_cast<std::size_t>(line.readEnd - *line.offset));
      const auto difference =
          std::mismatch(packed.begin(), packed.end(), repacked_.begin(), repacked_.end());
      if (difference.first != packed.end() || difference.second != repacked_.end()) {
        result = Reencoded{static_cast<std::int64_t>(repacked_.size()),
                           *line.offset + (difference.first - packed.begin())};
      }
    }  // else cannot happen: the walk succeeded with the decoder's own bounds
    if (facts.reencodeShared) {
      reencoded_.emplace(index, result);
    }
    return result;
  }

  const RomImage& image_;
  std::span<const std::uint8_t> bytes_;
  // The table's records and end marker, when it has an end: the extent every job uses.
  std::optional<FileRange> table_;
  CheckReport report_;
  std::vector<Facts> facts_;
  std::vector<CheckFinding> imageFindings_;
  std::int64_t badFieldsSeen_ = 0;
  std::int64_t longestPacked_ = 0;
  std::unordered_map<std::int32_t, std::optional<Reencoded>> reencoded_;
  ByteBuffer unpacked_;
  ByteBuffer repacked_;
};

CheckReport CheckLines(const RomImage& image, const std::vector<std::string>& lines,
                       const CheckFindingSink* sink) {
  Checker checker(image, lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    checker.AddLine(static_cast<int>(i), TryParsePointerLine(lines[i]));
  }
  return checker.Finish(sink);
}

CheckReport CheckTable(const RomImage& image, const CheckFindingSink* sink) {
  // Without an end record there is no table to list; the check says so with `no-end`.
  const std::optional<std::int32_t> end = FindPointerTableEnd(image);
  const std::int32_t records = end ? (*end - kPointerTableOffset) / kPointerRecordSize : 0;
  Checker checker(image, static_cast<std::size_t>(records));
  for (std::int32_t k = 0; k < records; ++k) {
    // Each record as its line reads, one at a time: the lines are never held together. The name
    // is the line's first six characters, the fields the record's values, which its line's
    // fields give back when parsed.
    const std::int32_t recordOffset = kPointerTableOffset + k * kPointerRecordSize;
    const PointerRecord record = ReadPointerRecord(image.RomBytes(), recordOffset);
    PointerLineParse parse;
    parse.line.name = PointerRecordName(recordOffset);
    parse.line.bank = record.address.bank;
    parse.line.high = record.address.High();
    parse.line.low = record.address.Low();
    parse.line.length = record.length;
    checker.AddLine(k, parse);
  }
  return checker.Finish(sink);
}

}  // namespace

CheckedName::CheckedName(std::string_view name)
    : size_(static_cast<std::uint8_t>(std::min(name.size(), kCapacity))) {
  std::copy_n(name.begin(), size_, bytes_.begin());
}

std::vector<CheckCode> CheckCodes::List() const {
  std::vector<CheckCode> codes;
  for (int k = 0; k < kCheckCodeCount; ++k) {
    if (Has(static_cast<CheckCode>(k))) {
      codes.push_back(static_cast<CheckCode>(k));
    }
  }
  return codes;
}

std::string_view CheckCodeName(CheckCode code) {
  static constexpr std::array<std::string_view, kCheckCodeCount> kNames = {
      "line",   "name",  "outside",  "past-end",   "length", "duplicate-name", "overlap",
      "shared", "table", "reencode", "bank-cross", "header", "no-end"};
  return kNames[static_cast<std::size_t>(code)];
}

bool CheckReport::HasError() const {
  return findingsAt[static_cast<std::size_t>(CheckLevel::kError)] > 0;
}

bool CheckReport::HasAboveInfo() const {
  return HasError() || findingsAt[static_cast<std::size_t>(CheckLevel::kWarning)] > 0;
}

std::int64_t CheckReport::FindingCount() const {
  return findingsAt[0] + findingsAt[1] + findingsAt[2];
}

CheckReport CheckPointerList(const RomImage& image, const std::vector<std::string>& lines) {
  return CheckLines(image, lines, nullptr);
}

CheckReport CheckPointerList(const RomImage& image, const std::vector<std::string>& lines,
                             const CheckFindingSink& sink) {
  return CheckLines(image, lines, &sink);
}

CheckReport CheckPointerListText(const RomImage& image, std::string_view listText,
                                 const CheckFindingSink& sink) {
  std::size_t count = 0;
  ForEachLine(listText, [&count](std::string_view) { ++count; });
  Checker checker(image, count);
  int index = 0;
  ForEachLine(listText,
              [&](std::string_view line) { checker.AddLine(index++, TryParsePointerLine(line)); });
  return checker.Finish(&sink);
}

CheckReport CheckPointerTable(const RomImage& image) {
  return CheckTable(image, nullptr);
}

CheckReport CheckPointerTable(const RomImage& image, const CheckFindingSink& sink) {
  return CheckTable(image, &sink);
}

}  // namespace tolvarin

// --- The report as the command line prints it ---------------------------------------------------

namespace tolvarin {

std::string_view CheckLevelName(CheckLevel level) {
  return texts::CheckLevelNames(level).name;
}

std::string CheckedLineLabel(const CheckReport& report, int line) {
  std::string label;
  texts::AppendLineLabel(label, texts::CheckedLineNaming(report, line));
  return label;
}

std::string CheckFindingText(const CheckReport& report, const CheckFinding& finding) {
  std::string text;
  AppendCheckFindingText(text, report, finding);
  return text;
}

void AppendCheckFindingText(std::string& out, const CheckReport& report,
                            const CheckFinding& finding) {
  out += CheckLevelName(finding.level);
  out += ' ';
  out += CheckCodeName(finding.code);
  if (finding.line >= 0) {
    out += ' ';
    texts::AppendLineLabel(out, texts::CheckedLineNaming(report, finding.line));
  }
  out += ": ";
  const std::size_t wordsAt = out.size();
  texts::AppendCheckFindingWords(out, report, finding);
  texts::MakeVisibleFrom(out, wordsAt);
}

std::string CheckSummaryText(const CheckSummary& summary) {
  return texts::CheckSummary(summary.lines, summary.packs, summary.packedBytes,
                             summary.uncoveredBytes);
}

std::string CheckReportText(const CheckReport& report) {
  std::string text;
  for (const CheckFinding& finding : report.findings) {
    AppendCheckFindingText(text, report, finding);
    text += '\n';
  }
  text += CheckSummaryText(report.summary);
  text += '\n';
  return text;
}

std::string CheckTsvHeader() {
  return "name\taddress\toffset\tlength\tpacked\tgroup_end\tstatus\tcodes\n";
}

std::string CheckTsvRow(const CheckedLine& line) {
  std::string text;
  AppendCheckTsvRow(text, line);
  return text;
}

void AppendCheckTsvRow(std::string& out, const CheckedLine& line) {
  const std::size_t nameAt = out.size();
  out += line.name;
  texts::MakeVisibleFrom(out, nameAt);
  out += '\t';
  if (line.parsed) {
    out += texts::Address({line.bank, line.address});
  }
  out += '\t';
  if (line.offset) {
    texts::AppendFileOffset(out, *line.offset);
  }
  out += '\t';
  if (line.length) {
    out += std::to_string(*line.length);
  }
  out += '\t';
  if (line.walked) {
    out += std::to_string(line.readEnd - *line.offset);
  }
  out += '\t';
  if (line.walked) {
    texts::AppendFileOffset(out, line.groupEnd);
  }
  out += '\t';
  out += line.worst ? CheckLevelName(*line.worst) : "ok";
  out += '\t';
  bool first = true;
  for (int k = 0; k < kCheckCodeCount; ++k) {
    if (line.codes.Has(static_cast<CheckCode>(k))) {
      out += first ? "" : ",";
      out += CheckCodeName(static_cast<CheckCode>(k));
      first = false;
    }
  }
  out += '\n';
}

std::string CheckReportTsv(const CheckReport& report) {
  std::string text = CheckTsvHeader();
  for (const CheckedLine& line : report.lines) {
    AppendCheckTsvRow(text, line);
  }
  return text;
}

}  // namespace tolvarin

#include "app/check.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <span>
#include <unordered_map>
#include <utility>

#include "app/jobs.h"
#include "app/line_faults.h"
#include "app/texts.h"
#include "base/error.h"
#include "pack/pack.h"
#include "rom/pack_name.h"
#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

// The internal header the cartridge's own software reads at the end of the first bank.
constexpr std::int32_t kHeaderAreaStart = 0x7FB0;
constexpr std::int32_t kHeaderAreaEnd = 0x8000;
constexpr std::int32_t kBankSize = 0x8000;

bool Overlaps(std::int64_t start, std::int64_t end, std::int64_t otherStart,
              std::int64_t otherEnd) {
  return start < otherEnd && otherStart < end;
}

// The bytes skipped before the image as a copier header.
std::int64_t CopierHeaderSize(const RomImage& image) {
  return static_cast<std::int64_t>(image.CopierHeader().size());
}

struct Extent {
  std::int64_t start;
  std::int64_t end;
  int line;
};

class Checker {
 public:
  explicit Checker(const RomImage& image) : image_(image), bytes_(image.RomBytes()) {}

  CheckReport Run(const std::vector<std::string>& lines) {
    CheckImage();
    report_.lines.resize(lines.size());
    lineFindings_.resize(lines.size());
    nameAccepted_.assign(lines.size(), false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      report_.lines[i].text = lines[i];
      CheckLineAlone(static_cast<int>(i));
    }
    CheckNamesAndStarts();
    CheckOverlaps();
    Summarise();
    // The image's findings first, then each line's in list order, codes in their table's order.
    for (std::vector<CheckFinding>& findings : lineFindings_) {
      std::stable_sort(
          findings.begin(), findings.end(),
          [](const CheckFinding& a, const CheckFinding& b) { return a.code < b.code; });
      for (CheckFinding& finding : findings) {
        CheckedLine& line = Line(finding.line);
        line.codes.push_back(finding.code);
        line.worst = std::max(line.worst.value_or(CheckLevel::kInfo), finding.level);
        report_.findings.push_back(std::move(finding));
      }
    }
    return std::move(report_);
  }

 private:
  void AddImage(CheckCode code, CheckLevel level, std::string message) {
    report_.findings.push_back({code, level, -1, std::move(message)});
  }

  void Add(int line, CheckCode code, CheckLevel level, std::string message) {
    lineFindings_[static_cast<std::size_t>(line)].push_back(
        {code, level, line, std::move(message)});
  }

  CheckedLine& Line(int index) { return report_.lines[static_cast<std::size_t>(index)]; }

  std::string Label(int index) { return CheckedLineLabel(report_, index); }

  bool InsideImage(const CheckedLine& line) const {
    return line.length && *line.offset >= 0 && *line.offset < image_.RomSize();
  }

  void CheckImage() {
    if (const std::int64_t headerSize = CopierHeaderSize(image_); headerSize > 0) {
      const bool suggested = headerSize == kCopierHeaderSize &&
                             (image_.RomSize() + headerSize) % kBankSize == kCopierHeaderSize;
      AddImage(CheckCode::kHeader, CheckLevel::kInfo,
               texts::CheckHeaderSkipped(headerSize, suggested));
    }
    const std::optional<std::int32_t> end = FindPointerTableEnd(image_);
    if (end) {
      // The end record belongs to the table: the game reads it to know where the table stops.
      tableEnd_ = *end + 2;
    } else {
      AddImage(CheckCode::kNoEnd, CheckLevel::kError,
               image_.RomSize() < kPointerTableOffset + 2
                   ? texts::CheckTableTooShort(image_.RomSize(), kPointerTableOffset)
                   : texts::CheckNoEnd(image_.RomSize()));
    }
  }

  // What can be said of a line on its own: parse, name, address, the walk of its groups, the
  // areas it touches, its re-packing and its bank.
  void CheckLineAlone(int index) {
    CheckedLine& line = Line(index);
    const PointerLineParse parse = TryParsePointerLine(line.text);
    line.name = parse.line.name;
    if (parse.badField) {
      Add(index, CheckCode::kLine, CheckLevel::kError, texts::NotValidInteger(*parse.badField));
      return;
    }
    line.parsed = true;
    line.bank = parse.line.bank;
    line.address = parse.line.high * 0x100 + parse.line.low;
    line.offset = SnesToFileOffset(parse.line.bank, parse.line.high, parse.line.low);
    const std::int32_t offset = *line.offset;

    // The faults in extraction's order (app/line_faults.h): the name, then the pack.
    if (std::optional<std::string> problem = PackNameProblem(line.name)) {
      Add(index, CheckCode::kName, CheckLevel::kError, std::move(*problem));
    } else {
      nameAccepted_[static_cast<std::size_t>(index)] = true;
    }
    PackExtentResult extent;
    const DecodeStatus status = LinePackStatus(image_.RomSize(), offset, parse.line.length, [&] {
      extent = PackExtent(bytes_, offset, parse.line.length);
      return extent.status;
    });
    if (status != DecodeStatus::kOk) {
      // A negative length (the range error) is a fault of the line's text; the others are the
      // pack's place.
      const CheckCode code = status == DecodeStatus::kNegativeLength       ? CheckCode::kLine
                             : status == DecodeStatus::kOffsetOutsideImage ? CheckCode::kOutside
                                                                           : CheckCode::kPastEnd;
      Add(index, code, CheckLevel::kError,
          texts::DecodeFailure(status, offset, parse.line.length, image_.RomSize(),
                               texts::PackSource::kImage));
      if (status == DecodeStatus::kNegativeLength) {
        return;
      }
    }
    line.length = parse.line.length;
    if (status != DecodeStatus::kOk) {
      return;
    }
    line.walked = true;
    line.readEnd = extent.readEnd;
    line.groupEnd = extent.groupEnd;
    if (line.groupEnd == offset) {
      return;  // length 0: no bytes to touch, re-pack or cross a bank with
    }
    CheckTouchedAreas(index);
    CheckReencode(index);
    const std::int64_t boundary = (offset / kBankSize + 1) * std::int64_t{kBankSize};
    if (line.groupEnd > boundary) {
      Add(index, CheckCode::kBankCross, CheckLevel::kInfo,
          texts::CheckBankCross(offset, line.groupEnd, boundary));
    }
  }

  void CheckTouchedAreas(int index) {
    const CheckedLine& line = Line(index);
    const std::int64_t start = *line.offset;
    if (tableEnd_ && Overlaps(start, line.groupEnd, kPointerTableOffset, *tableEnd_)) {
      Add(index, CheckCode::kTable, CheckLevel::kWarning,
          texts::CheckTouchesTable(start, line.groupEnd, kPointerTableOffset, *tableEnd_));
    } else if (Overlaps(start, line.groupEnd, kHeaderAreaStart, kHeaderAreaEnd)) {
      Add(index, CheckCode::kTable, CheckLevel::kWarning,
          texts::CheckTouchesHeaderArea(start, line.groupEnd, kHeaderAreaStart, kHeaderAreaEnd));
    }
  }

  // Packing the unpacked bytes again with the program's encoder must give the pack's own bytes
  // for a repack to leave the pack as the game has it. A pack listed twice is re-packed once.
  void CheckReencode(int index) {
    const CheckedLine& line = Line(index);
    const std::pair<std::int32_t, std::int32_t> key{*line.offset, *line.length};
    auto [known, added] = reencoded_.try_emplace(key);
    if (added) {
      if (TryDecodePack(bytes_, *line.offset, *line.length, unpacked_) != DecodeStatus::kOk) {
        return;  // cannot happen: the walk above succeeded with the decoder's own bounds
      }
      const ByteBuffer repacked = EncodePack(unpacked_);
      const std::span<const std::uint8_t> packed =
          std::span(bytes_).subspan(static_cast<std::size_t>(*line.offset),
                                    static_cast<std::size_t>(line.readEnd - *line.offset));
      if (!std::equal(packed.begin(), packed.end(), repacked.begin(), repacked.end())) {
        const auto firstDifference = static_cast<std::int64_t>(
            std::mismatch(packed.begin(), packed.end(), repacked.begin(), repacked.end()).first -
            packed.begin());
        known->second = texts::CheckReencode(static_cast<std::int64_t>(packed.size()),
                                             static_cast<std::int64_t>(repacked.size()),
                                             *line.offset + firstDifference);
      }
    }
    if (known->second) {
      Add(index, CheckCode::kReencode, CheckLevel::kInfo, *known->second);
    }
  }

  // Findings that compare a line with the lines before it.
  void CheckNamesAndStarts() {
    std::unordered_map<std::string, int> firstWithName;
    std::unordered_map<std::int32_t, int> firstAtOffset;
    for (int index = 0; index < static_cast<int>(report_.lines.size()); ++index) {
      const CheckedLine& line = Line(index);
      if (!line.length) {
        continue;
      }
      if (nameAccepted_[static_cast<std::size_t>(index)]) {
        auto [earlier, added] = firstWithName.try_emplace(FoldPackName(line.name), index);
        if (!added) {
          const std::string& earlierName = Line(earlier->second).name;
          Add(index, CheckCode::kDuplicateName, CheckLevel::kWarning,
              texts::CheckDuplicateName(Label(earlier->second), line.name + ".smc",
                                        earlierName != line.name));
        }
      }
      if (InsideImage(line)) {
        auto [earlier, added] = firstAtOffset.try_emplace(*line.offset, index);
        if (!added) {
          const std::int32_t earlierLength = *Line(earlier->second).length;
          if (earlierLength == *line.length) {
            Add(index, CheckCode::kShared, CheckLevel::kInfo,
                texts::CheckShared(Label(earlier->second), *line.offset));
          } else {
            Add(index, CheckCode::kShared, CheckLevel::kWarning,
                texts::CheckSharedOtherLength(Label(earlier->second), *line.offset, *line.length,
                                              earlierLength));
          }
        }
      }
    }
  }

  // Packs whose bytes [offset, groupEnd) overlap a pack with another start. Each such line names
  // one of the packs it overlaps: one that starts before it and reaches furthest into it, else
  // the first that starts inside it. Sorted once, so a long list costs n log n, not n².
  void CheckOverlaps() {
    extents_.clear();
    for (int index = 0; index < static_cast<int>(report_.lines.size()); ++index) {
      const CheckedLine& line = Line(index);
      if (line.walked && line.groupEnd > *line.offset) {
        extents_.push_back({*line.offset, line.groupEnd, index});
      }
    }
    std::sort(extents_.begin(), extents_.end(), [](const Extent& a, const Extent& b) {
      return a.start != b.start ? a.start < b.start : a.line < b.line;
    });
    // furthest[k]: among extents_[0, k), the one whose end lies furthest (first in list order on
    // a tie), or -1.
    std::vector<int> furthest(extents_.size() + 1, -1);
    for (std::size_t k = 0; k < extents_.size(); ++k) {
      const int best = furthest[k];
      furthest[k + 1] =
          best >= 0 && !FurtherThan(extents_[k], extents_[static_cast<std::size_t>(best)])
              ? best
              : static_cast<int>(k);
    }
    for (const Extent& extent : extents_) {
      const auto firstSameStart = static_cast<std::size_t>(
          std::lower_bound(extents_.begin(), extents_.end(), extent.start,
                           [](const Extent& e, std::int64_t start) { return e.start < start; }) -
          extents_.begin());
      const auto firstLaterStart = static_cast<std::size_t>(
          std::upper_bound(extents_.begin(), extents_.end(), extent.start,
                           [](std::int64_t start, const Extent& e) { return start < e.start; }) -
          extents_.begin());
      const Extent* other = nullptr;
      const int before = furthest[firstSameStart];
      if (before >= 0 && extents_[static_cast<std::size_t>(before)].end > extent.start) {
        other = &extents_[static_cast<std::size_t>(before)];
      } else if (firstLaterStart < extents_.size() &&
                 extents_[firstLaterStart].start < extent.end) {
        other = &extents_[firstLaterStart];
      }
      if (other != nullptr) {
        Add(extent.line, CheckCode::kOverlap, CheckLevel::kWarning,
            texts::CheckOverlap(extent.start, extent.end, Label(other->line), other->start,
                                other->end));
      }
    }
  }

  static bool FurtherThan(const Extent& a, const Extent& b) {
    return a.end > b.end || (a.end == b.end && a.line < b.line);
  }

  void Summarise() {
    CheckSummary& summary = report_.summary;
    summary.lines = static_cast<int>(report_.lines.size());
    std::map<std::int32_t, std::int64_t> packedAt;  // start offset -> longest packed size
    for (const CheckedLine& line : report_.lines) {
      if (line.walked) {
        std::int64_t& packed = packedAt[*line.offset];
        packed = std::max<std::int64_t>(packed, line.readEnd - *line.offset);
      }
    }
    summary.packs = static_cast<int>(packedAt.size());
    for (const auto& [offset, packed] : packedAt) {
      summary.packedBytes += packed;
    }
    // extents_ is sorted by start: walk it once, merging what overlaps.
    std::int64_t coveredUntil = 0;
    for (std::size_t k = 0; k < extents_.size(); ++k) {
      const Extent& extent = extents_[k];
      if (k > 0 && extent.start > coveredUntil) {
        summary.uncoveredBytes += extent.start - coveredUntil;
      }
      coveredUntil = k == 0 ? extent.end : std::max(coveredUntil, extent.end);
    }
  }

  const RomImage& image_;
  std::span<const std::uint8_t> bytes_;
  std::optional<std::int64_t> tableEnd_;  // one past the end record, when the table has one
  CheckReport report_;
  std::vector<std::vector<CheckFinding>> lineFindings_;
  std::vector<bool> nameAccepted_;
  std::vector<Extent> extents_;  // the walked, non-empty packs, by start offset
  std::map<std::pair<std::int32_t, std::int32_t>, std::optional<std::string>> reencoded_;
  ByteBuffer unpacked_;
};

}  // namespace

std::string_view CheckLevelName(CheckLevel level) {
  switch (level) {
    case CheckLevel::kInfo:
      return "info";
    case CheckLevel::kWarning:
      return "warning";
    case CheckLevel::kError:
      return "error";
  }
  return "error";
}

std::string_view CheckCodeName(CheckCode code) {
  switch (code) {
    case CheckCode::kLine:
      return "line";
    case CheckCode::kName:
      return "name";
    case CheckCode::kOutside:
      return "outside";
    case CheckCode::kPastEnd:
      return "past-end";
    case CheckCode::kDuplicateName:
      return "duplicate-name";
    case CheckCode::kOverlap:
      return "overlap";
    case CheckCode::kShared:
      return "shared";
    case CheckCode::kTable:
      return "table";
    case CheckCode::kReencode:
      return "reencode";
    case CheckCode::kBankCross:
      return "bank-cross";
    case CheckCode::kHeader:
      return "header";
    case CheckCode::kNoEnd:
      return "no-end";
  }
  return "line";
}

bool CheckReport::HasError() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const CheckFinding& f) { return f.level == CheckLevel::kError; });
}

bool CheckReport::HasAboveInfo() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const CheckFinding& f) { return f.level != CheckLevel::kInfo; });
}

CheckReport CheckPointerList(const RomImage& image, const std::vector<std::string>& lines) {
  return Checker(image).Run(lines);
}

CheckReport CheckPointerTable(const RomImage& image) {
  // Without an end record there is no table to list; the check says so with `no-end`.
  return CheckPointerList(image, ReadPointerTable(image).lines);
}

std::string CheckedLineLabel(const CheckReport& report, int line) {
  const CheckedLine& checked = report.lines[static_cast<std::size_t>(line)];
  if (!checked.parsed) {
    return texts::UnparsedLineLabel(checked.name, line + 1);
  }
  return texts::LineLabel(checked.name, static_cast<std::uint8_t>(checked.bank),
                          static_cast<std::uint16_t>(checked.address));
}

std::string CheckFindingText(const CheckReport& report, const CheckFinding& finding) {
  std::string text(CheckLevelName(finding.level));
  text += ' ';
  text += CheckCodeName(finding.code);
  if (finding.line >= 0) {
    text += ' ';
    text += texts::Visible(CheckedLineLabel(report, finding.line));
  }
  text += ": ";
  text += texts::Visible(finding.message);
  return text;
}

std::string CheckSummaryText(const CheckSummary& summary) {
  return texts::CheckSummary(summary.lines, summary.packs, summary.packedBytes,
                             summary.uncoveredBytes);
}

std::string CheckReportText(const CheckReport& report) {
  std::string text;
  for (const CheckFinding& finding : report.findings) {
    text += CheckFindingText(report, finding);
    text += '\n';
  }
  text += CheckSummaryText(report.summary);
  text += '\n';
  return text;
}

std::string CheckReportTsv(const CheckReport& report) {
  std::string text = "name\taddress\toffset\tlength\tpacked\tgroup_end\tstatus\tcodes\n";
  for (const CheckedLine& line : report.lines) {
    text += texts::Visible(line.name);
    text += '\t';
    if (line.parsed) {
      text += texts::Address(
          {static_cast<std::uint8_t>(line.bank), static_cast<std::uint16_t>(line.address)});
    }
    text += '\t';
    if (line.offset) {
      text += texts::FileOffsetText(*line.offset);
    }
    text += '\t';
    if (line.length) {
      text += std::to_string(*line.length);
    }
    text += '\t';
    if (line.walked) {
      text += std::to_string(line.readEnd - *line.offset);
    }
    text += '\t';
    if (line.walked) {
      text += texts::FileOffsetText(line.groupEnd);
    }
    text += '\t';
    text += line.worst ? CheckLevelName(*line.worst) : "ok";
    text += '\t';
    for (std::size_t k = 0; k < line.codes.size(); ++k) {
      text += k > 0 ? "," : "";
      text += CheckCodeName(line.codes[k]);
    }
    text += '\n';
  }
  return text;
}

}  // namespace tolvarin

// Check pointers on any input. The first byte chooses what the rest is:
//
// - even: a list text, checked against a small image of packs. Every line the check finds no
//   error in (but `length`, which only a record cannot hold) extracts, and every line that does
//   not extract has such an error; the findings handed out one by one as the check makes them
//   read, line for line, as those of the report that keeps them, and so do those of the list
//   text checked in place; every line gets one row of the table; and nothing worded holds a
//   control byte (but the line ends and the table's tabs).
// - odd: the records of an image's own table, with the packs they point at. Checking the table
//   gives the report that checking its lines, as Read pointers lists them, gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/check.h"
#include "app/jobs.h"
#include "base/error.h"
#include "fuzz_support.h"
#include "pack/pack.h"
#include "rom/pointer_table.h"

namespace {

using tolvarin::fuzz::Check;

// Whether extraction takes the line: it parses, its name is allowed, it points inside the image
// and its pack decodes.
bool Extracts(const tolvarin::RomImage& image, const std::string& text) {
  try {
    const tolvarin::PointerLine line = tolvarin::ParsePointerLine(text);
    tolvarin::CheckPackName(line.name, line.Address());
    const std::int32_t offset = tolvarin::SnesToFileOffset(line.bank, line.high, line.low);
    if (offset < 0 || offset >= image.RomSize()) {
      return false;
    }
    tolvarin::DecodePack(image.RomBytes(), offset, line.length);
    return true;
  } catch (const tolvarin::Error&) {
    return false;
  }
}

bool HoldsControlByteBut(std::string_view text, std::string_view allowed) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 || byte == 0x7F) && allowed.find(c) == std::string_view::npos) {
      return true;
    }
  }
  return false;
}

// The findings as the command line prints them, handed out by the check `run` makes as it makes
// them.
template <typename Run>
std::string PrintedReport(const Run& run, tolvarin::CheckReport& report) {
  std::string printed;
  const tolvarin::CheckFindingSink print = [&printed](const tolvarin::CheckReport& held,
                                                      const tolvarin::CheckFinding& finding) {
    tolvarin::AppendCheckFindingText(printed, held, finding);
    printed += '\n';
  };
  report = run(print);
  return printed + tolvarin::CheckSummaryText(report.summary) + '\n';
}

void CheckList(std::string_view text) {
  static const tolvarin::RomImage image = tolvarin::fuzz::SmallImage();
  const std::vector<std::string> lines = tolvarin::ListLines(text);
  const tolvarin::CheckReport held = tolvarin::CheckPointerList(image, lines);
  Check(held.lines.size() == lines.size(), "one checked line per list line");

  const std::string report = tolvarin::CheckReportText(held);
  Check(!HoldsControlByteBut(report, "\n"), "the report holds a control byte");
  tolvarin::CheckReport streamed;
  Check(PrintedReport(
            [&](const tolvarin::CheckFindingSink& sink) {
              return tolvarin::CheckPointerList(image, lines, sink);
            },
            streamed) == report,
        "the findings handed out differ from those kept");
  Check(streamed.findingsAt == held.findingsAt, "the counts of findings differ");
  tolvarin::CheckReport fromText;
  Check(PrintedReport(
            [&](const tolvarin::CheckFindingSink& sink) {
              return tolvarin::CheckPointerListText(image, text, sink);
            },
            fromText) == report,
        "the list text checked in place gives another report than its lines");

  const std::string tsv = tolvarin::CheckReportTsv(held);
  Check(!HoldsControlByteBut(tsv, "\t\n"), "the table holds a control byte");
  std::size_t rows = 0;
  for (const char c : tsv) {
    rows += c == '\n' ? 1 : 0;
  }
  Check(rows == lines.size() + 1, "one row per line and a header");

  using tolvarin::CheckCode;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const tolvarin::CheckCodes& codes = held.lines[i].codes;
    const bool refused = codes.Has(CheckCode::kLine) || codes.Has(CheckCode::kName) ||
                         codes.Has(CheckCode::kOutside) || codes.Has(CheckCode::kPastEnd);
    Check(refused != Extracts(image, lines[i]),
          refused ? "a line with an error extracts" : "a line without an error does not extract");
  }
}

void CheckTable(const std::uint8_t* data, std::size_t size) {
  // The image up to just past a table of at most 40 records; the packs lie in 80:8000-80:8FFF.
  constexpr std::size_t kRecordsAtMost = 40;
  const std::size_t records = std::min(size / tolvarin::kPointerRecordSize, kRecordsAtMost);
  std::vector<std::uint8_t> bytes(tolvarin::kPointerTableOffset +
                                  (kRecordsAtMost + 1) * tolvarin::kPointerRecordSize);
  static const tolvarin::RomImage packs = tolvarin::fuzz::SmallImage();
  std::copy(packs.RomBytes().begin(), packs.RomBytes().end(), bytes.begin());
  std::copy(data, data + records * tolvarin::kPointerRecordSize,
            bytes.begin() + tolvarin::kPointerTableOffset);
  const bool ended = size % 2 == 0;  // else the table runs on to the image's end
  if (ended) {
    bytes[tolvarin::kPointerTableOffset + records * tolvarin::kPointerRecordSize] = 0xFF;
    bytes[tolvarin::kPointerTableOffset + records * tolvarin::kPointerRecordSize + 1] = 0xFF;
  }
  const tolvarin::RomImage image = *tolvarin::RomImage::FromFileBytes(
      std::move(bytes), "/nonexistent", tolvarin::HeaderMode::kNo);

  tolvarin::CheckReport own;
  const std::string table = PrintedReport(
      [&](const tolvarin::CheckFindingSink& sink) {
        return tolvarin::CheckPointerTable(image, sink);
      },
      own);
  const tolvarin::PointerTableRead read = tolvarin::ReadPointerTable(image);
  if (read.status != tolvarin::TableStatus::kOk) {
    Check(own.lines.empty() && own.HasError(), "a table without an end is checked as none");
    return;
  }
  tolvarin::CheckReport listed;
  Check(PrintedReport(
            [&](const tolvarin::CheckFindingSink& sink) {
              return tolvarin::CheckPointerList(image, read.lines, sink);
            },
            listed) == table,
        "the table and its lines give different reports");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const bool table = (data[0] & 1) != 0;
  ++data;
  --size;
  if (table) {
    CheckTable(data, size);
  } else {
    CheckList(tolvarin::fuzz::AsText(data, size));
  }
  return 0;
}

// tolvarin check ROM [-l LIST] [--header MODE] [--tsv]: Check pointers. The findings (or the table
// with --tsv) on stdout; the exit status says whether there was an error.
#include <cstddef>
#include <memory>
#include <string>

#include "app/check.h"
#include "app/jobs.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

Runner DefineCheck(CLI::App& command) {
  struct Args {
    std::string rom;
    HeaderMode header = HeaderMode::kAuto;
    std::string list;
    bool tsv = false;
    CLI::Option* listGiven = nullptr;
  };
  auto args = std::make_shared<Args>();
  AddPath(command, "ROM", args->rom, "The ROM image");
  AddHeaderOption(command, args->header);
  args->listGiven = command
                        .add_option("-l,--list", args->list,
                                    "The list file to check (default: the image's own table)")
                        ->type_name("LIST");
  command.add_flag("--tsv", args->tsv,
                   "One tab-separated row per list line instead of the findings");
  return [args] {
    const RomImage image = LoadRom(args->rom, args->header);
    // The findings are printed as the check makes them, one line each, through one buffer
    // written out whenever it fills: a table that fills the image has hundreds of thousands of
    // findings, never held together. The rows of --tsv need each line's findings, so they
    // follow the check.
    constexpr std::size_t kFlushAt = std::size_t{1} << 16;
    std::string printed;
    printed.reserve(kFlushAt + 1024);
    const auto writeWhenFull = [&printed] {
      if (printed.size() >= kFlushAt) {
        WriteToStdout(printed);
        printed.clear();
      }
    };
    const CheckFindingSink print = [&](const CheckReport& report, const CheckFinding& finding) {
      if (!args->tsv) {
        AppendCheckFindingText(printed, report, finding);
        printed += '\n';
        writeWhenFull();
      }
    };
    const CheckReport report = args->listGiven->count() > 0
                                   ? CheckPointerListText(image, LoadPointerList(args->list), print)
                                   : CheckPointerTable(image, print);
    if (args->tsv) {
      printed += CheckTsvHeader();
      for (const CheckedLine& line : report.lines) {
        AppendCheckTsvRow(printed, line);
        writeWhenFull();
      }
    } else {
      printed += CheckSummaryText(report.summary);
      printed += '\n';
    }
    WriteToStdout(printed);
    return report.HasError() ? kExitFailure : 0;
  };
}

}  // namespace tolvarin::cli

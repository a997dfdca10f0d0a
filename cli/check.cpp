// tolvarin check ROM [-l LIST] [--header MODE] [--tsv]: Check pointers. The findings (or the table
// with --tsv) on stdout; the exit status says whether there was an error.
#include <memory>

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
    const CheckReport report = args->listGiven->count() > 0
                                   ? CheckPointerList(image, ListLines(LoadPointerList(args->list)))
                                   : CheckPointerTable(image);
    WriteToStdout(args->tsv ? CheckReportTsv(report) : CheckReportText(report));
    return report.HasError() ? kExitFailure : 0;
  };
}

}  // namespace tolvarin::cli

// tolvarin list ROM [-o LIST] [--header MODE]: Read pointers, printed or saved as Save pointers
// saves.
#include <memory>

#include "app/jobs.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

Runner DefineList(CLI::App& command) {
  struct Args {
    std::string rom;
    HeaderMode header = HeaderMode::kAuto;
    std::string list;
    CLI::Option* output = nullptr;
  };
  auto args = std::make_shared<Args>();
  AddPath(command, "ROM", args->rom, "The ROM image");
  AddHeaderOption(command, args->header);
  args->output =
      command.add_option("-o,--output", args->list, "The list file to write")->type_name("LIST");
  return [args] {
    const RomImage image = LoadRom(args->rom, args->header);
    if (args->output->count() > 0) {
      SavePointerList(args->list, PointerListText(image), args->rom);
      return 0;
    }
    for (const std::string& line : TableLines(image)) {
      PrintLine(line);
    }
    return 0;
  };
}

}  // namespace tolvarin::cli

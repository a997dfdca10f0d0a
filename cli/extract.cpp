// tolvarin extract ROM [-l LIST] [-d DIR] [--header MODE]: Decompress.
#include <memory>

#include "app/jobs.h"
#include "app/texts.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

// The option values live in a shared Args that the returned runner captures, so they outlive this
// function; CLI11 fills them while parsing, and Main calls the runner only after a successful
// parse.
Runner DefineExtract(CLI::App& command) {
  struct Args {
    std::string rom;
    HeaderMode header = HeaderMode::kAuto;
    std::string list;
    std::string dir;
    // The two option handles are kept so the runner can ask count() whether -l or -d was given at
    // all.
    CLI::Option* listGiven = nullptr;
    CLI::Option* dirGiven = nullptr;
  };
  auto args = std::make_shared<Args>();
  AddPath(command, "ROM", args->rom, "The ROM image");
  AddHeaderOption(command, args->header);
  args->listGiven = command
                        .add_option("-l,--list", args->list,
                                    "The list file to unpack (default: the image's own table)")
                        ->type_name("LIST");
  args->dirGiven = command
                       .add_option("-d,--dir", args->dir,
                                   "The folder for the pack files (default: \"packs\" beside ROM)")
                       ->type_name("DIR");
  return [args] {
    const RomImage image = LoadRom(args->rom, args->header);
    ExtractOptions options;
    // inputPaths starts with the ROM and gains the list file only when -l was given.
    options.inputPaths.push_back(args->rom);
    if (args->listGiven->count() > 0) {
      options.listText = LoadPointerList(args->list);
      options.inputPaths.push_back(args->list);
    }
    // Without -d, options.folder keeps its ExtractOptions default.
    if (args->dirGiven->count() > 0) {
      options.folder = args->dir;
    }
    // Whatever Extract throws is not caught here: Main prints it and exits with status 1.
    PrintLine(texts::Extracted(Extract(image, options)));
    return 0;
  };
}

}  // namespace tolvarin::cli

// tolvarin unpack INPUT OUTPUT -n LENGTH [--offset OFFSET | --at BANK:ADDR]: one pack from any
// file.
#include <memory>

#include "app/jobs.h"
#include "app/values.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

Runner DefineUnpack(CLI::App& command) {
  // Numbers and addresses stay text until CLI11 has checked them, so that a bad one is a usage
  // error with a hint rather than a conversion failure.
  struct Args {
    std::string input;
    std::string output;
    std::string length;
    std::string offset;
    std::string at;
    CLI::Option* offsetGiven = nullptr;
    CLI::Option* atGiven = nullptr;
  };
  auto args = std::make_shared<Args>();
  AddPath(command, "INPUT", args->input, "The file holding the pack");
  AddPath(command, "OUTPUT", args->output, "The unpacked file to write");
  command
      .add_option("-n,--length", args->length,
                  "Unpacked length in bytes, decimal or 0x-prefixed hex")
      ->type_name("LENGTH")
      ->required()
      ->check(CountValidator());
  args->offsetGiven = command
                          .add_option("--offset", args->offset,
                                      "File offset of the pack's first group, decimal or "
                                      "0x-prefixed hex (default: 0)")
                          ->type_name("OFFSET")
                          ->check(CountValidator());
  args->atGiven = command
                      .add_option("--at", args->at,
                                  "SNES address of the pack, mapped to a file offset as "
                                  "Decompress maps it")
                      ->type_name("BANK:ADDR")
                      ->check(SnesAddressValidator());
  args->offsetGiven->excludes(args->atGiven);
  return [args] {
    // CLI11 has checked every text, so they parse.
    UnpackOptions options;
    options.inputPath = args->input;
    options.outputPath = args->output;
    options.length = ParseCount(args->length).value();
    if (args->atGiven->count() > 0) {
      options.address = ParseSnesAddress(args->at).value();
    } else if (args->offsetGiven->count() > 0) {
      options.offset = ParseCount(args->offset).value();
    }
    UnpackPack(options);
    return 0;
  };
}

}  // namespace tolvarin::cli

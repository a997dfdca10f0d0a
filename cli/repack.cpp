// tolvarin repack ROM DIR -o OUT [options]: Repack, with BPS/IPS patches. Parsing and printing
// only; the job is app/'s Repack.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/jobs.h"
#include "app/repack.h"
#include "app/values.h"
#include "cli/arguments.h"

namespace tolvarin::cli {
namespace {

// Free ranges and sizes are checked while parsing, so a wrong one is a usage error (status 2),
// told in app/'s words.
CLI::Validator FreeRangeValidator() {
  // ParseFreeRange runs only to see whether it throws: an empty string accepts the text, while the
  // Error's message becomes CLI11's failure, so Main reports a usage error with status 2.
  return CLI::Validator(
      [](std::string& text) -> std::string {
        try {
          ParseFreeRange(text);
          return "";
        } catch (const Error& e) {
          return e.what();
        }
      },
      "", "free-range");
}

// Checks sizes the same way through ParseImageSize; the parsed value is discarded here and parsed
// again in the runner.
CLI::Validator SizeValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        try {
          ParseImageSize(text);
          return "";
        } catch (const Error& e) {
          return e.what();
        }
      },
      "", "size");
}

}  // namespace

// Every option stays text or a plain value until the runner builds RepackOptions and RepackOutputs
// from it, after CLI11 has run the validators.
Runner DefineRepack(CLI::App& command) {
  struct Args {
    std::string rom;
    std::string dir;
    std::string output;
    std::string list;
    std::string bps;
    std::string ips;
    // Holds one entry for each --free given, in command-line order.
    std::vector<std::string> free;
    std::string expandTo;
    bool allowBankCross = false;
    // Starts as "auto", so leaving out --checksum behaves the same as --checksum auto.
    std::string checksum = "auto";
    HeaderMode header = HeaderMode::kAuto;
    // Kept so the runner can ask whether -l was given.
    CLI::Option* listOption = nullptr;
  };
  auto args = std::make_shared<Args>();
  // ROM, DIR and -o are required, so CLI11 rejects a command line without them before the runner
  // runs.
  command.add_option("ROM", args->rom, "The ROM image")->type_name("FILE")->required();
  command.add_option("DIR", args->dir, "The folder of pack files (NAME.smc, as extract writes)")
      ->type_name("DIR")
      ->required();
  command.add_option("-o,--output", args->output, "The new image to write (never ROM itself)")
      ->type_name("OUT")
      ->required();
  args->listOption =
      command
          .add_option("-l,--list", args->list, "The list of packs (default: the image's own table)")
          ->type_name("LIST");
  command.add_option("--bps", args->bps, "Also write a BPS patch from ROM to OUT")
      ->type_name("FILE");
  command.add_option("--ips", args->ips, "Also write an IPS patch from ROM to OUT")
      ->type_name("FILE");
  command
      .add_option("--free", args->free,
                  "Room the packs may use besides what they free: file offsets "
                  "0x1F8000-0x1FFFFF or SNES addresses BF:8000-BF:FFFF (repeatable)")
      ->type_name("START-END")
      ->check(FreeRangeValidator());
  command
      .add_option("--expand-to", args->expandTo,
                  "Grow the image (padding 00) to SIZE, at most 4M, in whole 32K banks")
      ->type_name("SIZE")
      ->check(SizeValidator());
  command.add_flag("--allow-bank-cross", args->allowBankCross,
                   "Let a moved pack cross a 32 KiB bank boundary");
  command
      .add_option("--checksum", args->checksum,
                  "auto: recompute the internal checksum when it was valid; fix: always; "
                  "keep: never (default: auto)")
      ->type_name("auto|fix|keep")
      ->check(CLI::IsMember({"auto", "fix", "keep"}));
  // Added last, after every repack-specific option.
  AddHeaderOption(command, args->header);
  return [args] {
    RepackOptions options;
    for (const std::string& range : args->free) {
      // The validator has already accepted each range; here it is parsed again into a value,
      // keeping the order the ranges were given in.
      options.freeRanges.push_back(ParseFreeRange(range));
    }
    // When --expand-to is not given the string stays empty, so options.expandTo keeps its default.
    if (!args->expandTo.empty()) {
      options.expandTo = ParseImageSize(args->expandTo);
    }
    options.allowBankCross = args->allowBankCross;
    // IsMember has already limited the text to auto, fix or keep, so anything that is neither fix
    // nor keep here is auto.
    options.checksum = args->checksum == "fix"    ? ChecksumMode::kFix
                       : args->checksum == "keep" ? ChecksumMode::kKeep
                                                  : ChecksumMode::kAuto;
    const RomImage image = LoadRom(args->rom, args->header);
    // fromList decides both whether lines is filled and whether listPath is set; without -l,
    // Repack gets an empty optional and an empty listPath.
    const bool fromList = args->listOption->count() > 0;
    std::optional<std::vector<std::string>> lines;
    if (fromList) {
      lines = ListLines(LoadPointerList(args->list));
    }
    RepackOutputs outputs;
    outputs.romPath = args->rom;
    outputs.listPath = fromList ? args->list : "";
    outputs.outPath = args->output;
    outputs.bpsPath = args->bps;
    outputs.ipsPath = args->ips;
    // Repack returns its report as lines, and each one is printed on its own line.
    for (const std::string& line : Repack(image, lines, args->dir, outputs, options)) {
      PrintLine(line);
    }
    return 0;
  };
}

}  // namespace tolvarin::cli

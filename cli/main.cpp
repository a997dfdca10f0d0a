// tolvarin: the window's jobs from the command line, for scripts and makefiles. This file only
// parses arguments and prints; every job is done by the same app/, rom/ and pack/ code the window
// calls, so both give the same bytes and the same messages.
//
// Exit status: 0 on success; 1 when the job fails, with the same message the window would show on
// stderr, or when check finds an error; 2 when the command line itself is wrong, with a one-line
// hint on stderr.

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/check.h"
#include "app/commands.h"
#include "base/console.h"
#include "base/error.h"
#include "base/files.h"
#include "cli/arguments.h"
#include "cli/repack_command.h"
#include "pack/pack.h"
#include "rom/list_text.h"
#include "rom/pointer_table.h"
#include "rom/rom_image.h"

namespace tolvarin {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The arguments as typed. Numbers and addresses stay text until CLI11 has checked them, so that a
// bad one is a usage error with a hint rather than a conversion failure.
struct Arguments {
  std::string rom;
  std::string list;
  std::string dir;
  std::string input;
  std::string output;
  std::string length;
  std::string offset;
  std::string at;
  std::string address;
  bool tsv = false;
  RepackArguments repack;  // its own file: the command has many options
};

// The options whose presence decides what a command does.
struct Given {
  CLI::App* list = nullptr;
  CLI::App* extract = nullptr;
  CLI::App* pack = nullptr;
  CLI::App* unpack = nullptr;
  CLI::App* map = nullptr;
  CLI::App* check = nullptr;
  CLI::Option* listOutput = nullptr;
  CLI::Option* extractList = nullptr;
  CLI::Option* extractDir = nullptr;
  CLI::Option* unpackOffset = nullptr;
  CLI::Option* unpackAt = nullptr;
  CLI::Option* checkList = nullptr;
};

CLI::Validator CountValidator() {
  return CLI::Validator([](std::string& text) { return CountProblem(text); }, "", "count");
}

CLI::Validator SnesAddressValidator() {
  return CLI::Validator([](std::string& text) { return SnesAddressProblem(text); }, "",
                        "snes-address");
}

// A file named on the command line; its existence is left to the command, which reports a
// missing file with the window's message.
void AddPath(CLI::App* command, const std::string& name, std::string& path,
             const std::string& description) {
  command->add_option(name, path, description)->type_name("FILE")->required();
}

Given DefineCommands(CLI::App& app, Arguments& args) {
  Given given;
  app.set_version_flag("--version", std::string("tolvarin ") + TOLVARIN_VERSION,
                       "Print the version and exit");
  app.require_subcommand(1);

  given.list = app.add_subcommand(
      "list", "Print the image's pointer lines; with -o, write them as a list file (CR LF)");
  AddPath(given.list, "ROM", args.rom, "The ROM image");
  given.listOutput =
      given.list->add_option("-o,--output", args.list, "The list file to write")->type_name("LIST");

  given.extract = app.add_subcommand(
      "extract", "Unpack every listed pack into its own file, as Decompress does");
  AddPath(given.extract, "ROM", args.rom, "The ROM image");
  given.extractList = given.extract
                          ->add_option("-l,--list", args.list,
                                       "The list file to unpack (default: the image's own table)")
                          ->type_name("LIST");
  given.extractDir =
      given.extract
          ->add_option("-d,--dir", args.dir,
                       "The folder for the pack files (default: \"packs\" beside ROM)")
          ->type_name("DIR");

  given.pack = app.add_subcommand("pack", "Pack a file, as Compress does");
  AddPath(given.pack, "INPUT", args.input, "The file to pack");
  AddPath(given.pack, "OUTPUT", args.output, "The packed file to write");

  given.unpack = app.add_subcommand(
      "unpack", "Decode one pack from any file (a ROM or a file written by pack)");
  AddPath(given.unpack, "INPUT", args.input, "The file holding the pack");
  AddPath(given.unpack, "OUTPUT", args.output, "The unpacked file to write");
  given.unpack
      ->add_option("-n,--length", args.length,
                   "Unpacked length in bytes, decimal or 0x-prefixed hex")
      ->type_name("LENGTH")
      ->required()
      ->check(CountValidator());
  given.unpackOffset =
      given.unpack
          ->add_option("--offset", args.offset,
                       "File offset of the pack's first group, decimal or 0x-prefixed hex "
                       "(default: 0)")
          ->type_name("OFFSET")
          ->check(CountValidator());
  given.unpackAt = given.unpack
                       ->add_option("--at", args.at,
                                    "SNES address of the pack, mapped to a file offset as "
                                    "Decompress maps it")
                       ->type_name("BANK:ADDR")
                       ->check(SnesAddressValidator());
  given.unpackOffset->excludes(given.unpackAt);

  given.map =
      app.add_subcommand("map", "Print the file offset Decompress reads for a SNES address");
  given.map->add_option("ADDRESS", args.address, "Bank, ':' and address in hex, e.g. C3:A2B0")
      ->type_name("BANK:ADDR")
      ->required()
      ->check(SnesAddressValidator());
  given.check = app.add_subcommand(
      "check", "Check every listed line and pack without writing anything; exit 1 on an error");
  AddPath(given.check, "ROM", args.rom, "The ROM image");
  given.checkList = given.check
                        ->add_option("-l,--list", args.list,
                                     "The list file to check (default: the image's own table)")
                        ->type_name("LIST");
  given.check->add_flag("--tsv", args.tsv,
                        "One tab-separated row per list line instead of the findings");

  AddRepackCommand(app, args.repack);
  // Set last, so that the commands do not take it over.
  app.footer(
      "Exit status: 0 done; 1 the job failed (the message on stderr) or check found an error;\n"
      "2 a wrong command line.\n"
      "LENGTH and OFFSET are decimal or 0x-prefixed hex; BANK:ADDR is e.g. C3:A2B0.\n"
      "'tolvarin COMMAND --help' describes each command.");
  return given;
}

// Writes the bytes as they are: the core's texts are UTF-8 already.
void Print(std::string_view text) {
  if (!WriteText(StandardStream::kOut, text)) {
    throw FileError("Cannot write to standard output. " + SystemReason(errno));
  }
}

// A full disk behind stdout is a failure too, not a silent success.
void FinishOutput() {
  if (std::fflush(stdout) != 0) {
    throw FileError("Cannot write to standard output. " + SystemReason(errno));
  }
}

void RunList(const Arguments& args, const Given& given) {
  const RomImage image = LoadRomImage(args.rom);
  if (given.listOutput->count() > 0) {
    SavePointerList(args.list, PointerListText(image));
    return;
  }
  for (const std::string& line : ReadPointerTable(image)) {
    Print(line);
    Print("\n");
  }
}

void RunExtract(const Arguments& args, const Given& given) {
  const RomImage image = LoadRomImage(args.rom);
  const std::vector<std::string> lines = given.extractList->count() > 0
                                             ? SplitListLines(LoadPointerList(args.list))
                                             : ReadPointerTable(image);
  const std::string folder = given.extractDir->count() > 0 ? args.dir : PacksFolderOf(image);
  Print(ExtractedMessage(ExtractPacks(image, lines, folder)));
  Print("\n");
}

void RunPack(const Arguments& args) {
  SavePackedFile(args.output, PackFile(args.input));
}

void RunUnpack(const Arguments& args, const Given& given) {
  // CLI11 has checked both texts, so they parse.
  const std::int32_t length = ParseCount(args.length).value();
  std::int32_t offset = 0;
  if (given.unpackAt->count() > 0) {
    const SnesAddress address = ParseSnesAddress(args.at).value();
    offset = SnesToFileOffset(address.bank, address.high, address.low);
  } else if (given.unpackOffset->count() > 0) {
    offset = ParseCount(args.offset).value();
  }
  const std::vector<std::uint8_t> input = ReadWholeFile(args.input, OpenFailureStyle::kIoError);
  WriteFileAtomic(args.output, DecodePack(input, offset, length));
}

void RunMap(const Arguments& args) {
  const SnesAddress address = ParseSnesAddress(args.address).value();
  const std::int32_t offset = SnesToFileOffset(address.bank, address.high, address.low);
  // Banks below 0x80 can map before the image's first byte; there is no file offset to print.
  if (offset < 0) {
    throw DataError("Адрес " + FormatSnesAddress(address) +
                    " указывает до начала образа (смещение " + FormatFileOffset(offset) + ").");
  }
  Print(FormatFileOffset(offset));
  Print("\n");
}

// The findings (or the table with --tsv) on stdout; the status says whether there was an error.
int RunCheck(const Arguments& args, const Given& given) {
  const RomImage image = LoadRomImage(args.rom);
  const CheckReport report =
      given.checkList->count() > 0
          ? CheckPointerList(image, SplitListLines(LoadPointerList(args.list)))
          : CheckPointerTable(image);
  Print(args.tsv ? CheckReportTsv(report) : CheckReportText(report));
  return report.HasError() ? kExitFailure : 0;
}

int Run(const Arguments& args, const Given& given) {
  int status = 0;
  if (given.list->parsed()) {
    RunList(args, given);
  } else if (given.extract->parsed()) {
    RunExtract(args, given);
  } else if (given.pack->parsed()) {
    RunPack(args);
  } else if (given.unpack->parsed()) {
    RunUnpack(args, given);
  } else if (given.map->parsed()) {
    RunMap(args);
  } else if (given.check->parsed()) {
    status = RunCheck(args, given);
  } else if (args.repack.command->parsed()) {
    RunRepackCommand(args.repack);
  }
  FinishOutput();
  return status;
}

void PrintError(std::string_view text) {
  WriteText(StandardStream::kErr, std::string(text) + "\n");
}

// One line on stderr: what is wrong and where to read how it is done.
void PrintUsageHint(const CLI::App& app, const CLI::ParseError& error) {
  std::string command = "tolvarin";
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  if (!chosen.empty()) {
    command += " " + chosen.front()->get_name();
  }
  std::string what = error.what();
  if (chosen.empty()) {
    // Without a command CLI11 only knows that one is missing; say what was typed instead.
    const std::vector<std::string> extras = app.remaining();
    const std::string commands =
        "; the commands are list, extract, check, pack, unpack, map and repack";
    if (extras.empty()) {
      what = "no command given" + commands;
    } else if (extras.front() == "--") {
      what = "no command given before '--'" + commands;
    } else if (!extras.front().starts_with('-')) {
      what = "unknown command '" + extras.front() + "'" + commands;
    } else {
      what = "unknown option '" + extras.front() + "'" + commands;
    }
  }
  for (char& c : what) {
    if (c == '\n' || c == '\r') {
      c = ' ';
    }
  }
  PrintError(command + ": " + what + ". See '" + command + " --help'.");
}

int Main(int argc, char** argv) {
  UseBinaryStandardStreams();
  // CLI11 takes the arguments as C strings; these are the UTF-8 ones.
  std::vector<std::string> arguments = ProgramArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);

  CLI::App app("Lists, unpacks and packs the packed resources of the SNES game Tolvarin.",
               "tolvarin");
  Arguments args;
  const Given given = DefineCommands(app, args);
  try {
    app.parse(static_cast<int>(arguments.size()), pointers.data());
  } catch (const CLI::Success& e) {
    return app.exit(e);  // --help or --version: the text on stdout, status 0
  } catch (const CLI::ParseError& e) {
    PrintUsageHint(app, e);
    return kExitUsage;
  }
  try {
    return Run(args, given);
  } catch (const std::exception& e) {
    // tolvarin::Error carries the window's message; anything else (out of memory) still ends
    // the run with its text rather than an abort.
    PrintError(e.what());
    return kExitFailure;
  }
}

}  // namespace
}  // namespace tolvarin

int main(int argc, char** argv) {
  return tolvarin::Main(argc, argv);
}

// What every command of the tool shares: the way a command is declared, the forms of its
// arguments with their hints, and printing.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "app/jobs.h"

namespace tolvarin::cli {

// The tool's exit statuses besides 0. A job that fails throws; main prints its message and exits
// with kExitFailure. A command may also return it for a job that ran but found an error.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// Runs a command once its arguments are parsed: prints its result and returns the exit status
// (0 when the job is done); throws on failure.
using Runner = std::function<int()>;

// A command of the tool: its name and one-line summary, and the function that declares its
// arguments and options on its CLI11 subcommand and returns what runs it. The runner owns the
// values the parse fills in.
struct Command {
  std::string_view name;
  std::string_view summary;
  Runner (*define)(CLI::App& command);
};

// The commands, one file each: cli/<name>.cpp.
Runner DefineList(CLI::App& command);
Runner DefineExtract(CLI::App& command);
Runner DefineCheck(CLI::App& command);
Runner DefinePack(CLI::App& command);
Runner DefineUnpack(CLI::App& command);
Runner DefineMap(CLI::App& command);
Runner DefineRepack(CLI::App& command);
Runner DefineTiles(CLI::App& command);
Runner DefineUntile(CLI::App& command);
Runner DefineText(CLI::App& command);
Runner DefineUntext(CLI::App& command);

// A file named on the command line, required. Its existence is left to the job, which reports a
// missing file with the window's words.
void AddPath(CLI::App& command, const std::string& name, std::string& path,
             const std::string& description);

// --header auto|yes|no on a command that reads a ROM image: whether the file starts with a
// 512-byte copier header (auto: when its size is a whole number of 32 KiB banks plus 512). Any
// other value is a wrong command line. `mode` keeps its value (auto) when the option is absent.
void AddHeaderOption(CLI::App& command, HeaderMode& mode);

// LENGTH or OFFSET: decimal or 0x-prefixed hex, 0 to 0x7FFFFFFF (see app/values.h).
CLI::Validator CountValidator();
// BANK:ADDR, e.g. C3:A2B0.
CLI::Validator SnesAddressValidator();

// Why `text` is not a count, as a hint for the user; empty when it is one.
std::string CountProblem(std::string_view text);
// Why `text` is not BANK:ADDR, as a hint for the user; empty when it is one.
std::string SnesAddressProblem(std::string_view text);

// The text on stdout followed by a line end.
void PrintLine(std::string_view text);

}  // namespace tolvarin::cli

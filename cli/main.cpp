// tolvarin: the window's jobs from the command line, for scripts and makefiles. The tool only
// parses arguments and prints; every job is an app/ function the window calls too, so both give
// the same bytes and the same messages. Each command lives in its own file (cli/<name>.cpp) and
// has one line in kCommands below.
//
// Exit status: 0 on success; 1 when the job fails, with the same message the window would show on
// stderr, or when check finds an error; 2 when the command line itself is wrong, with a one-line
// hint on stderr.

#include <CLI/CLI.hpp>

#include <algorithm>
#include <exception>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/jobs.h"
#include "app/texts.h"
#include "cli/arguments.h"

namespace tolvarin::cli {
namespace {

// The tool's commands, in the order --help lists them.
constexpr Command kCommands[] = {
    {"list", "Print the image's pointer lines; with -o, write them as a list file (CR LF)",
     DefineList},
    {"extract", "Unpack every listed pack into its own file, as Decompress does", DefineExtract},
    {"check", "Check every listed line and pack without writing anything; exit 1 on an error",
     DefineCheck},
    {"pack", "Pack a file, as Compress does", DefinePack},
    {"unpack", "Decode one pack from any file (a ROM or a file written by pack)", DefineUnpack},
    {"map", "Print the file offset Decompress reads for a SNES address", DefineMap},
    {"repack", "Put edited pack files back into a new image, with BPS/IPS patches", DefineRepack},
    {"tiles", "Draw any file as SNES tiles and write them as an indexed-colour PNG", DefineTiles},
    {"untile", "Put a PNG that tiles drew, edited, back into the pack file's bytes", DefineUntile},
    {"text", "Dump any file's bytes as text through a table (.tbl) into a script", DefineText},
    {"untext", "Put an edited script back, each text in the fewest bytes that read back the same",
     DefineUntext},
};

// "; the commands are list, extract, pack, unpack and map"
std::string CommandNames() {
  std::string names = "; the commands are ";
  const std::size_t count = std::size(kCommands);
  for (std::size_t k = 0; k < count; ++k) {
    if (k > 0) {
      names += k + 1 == count ? " and " : ", ";
    }
    names += kCommands[k].name;
  }
  return names;
}

// Declares every command; the runners are keyed by the subcommand CLI11 made for them.
std::map<const CLI::App*, Runner> DefineCommands(CLI::App& app) {
  app.set_version_flag("--version", std::string("tolvarin ") + TOLVARIN_VERSION,
                       "Print the version and exit");
  app.require_subcommand(1);
  std::map<const CLI::App*, Runner> runners;
  for (const Command& command : kCommands) {
    CLI::App* sub = app.add_subcommand(std::string(command.name), std::string(command.summary));
    runners[sub] = command.define(*sub);
  }
  // Set last, so that the commands do not take it over.
  app.footer(
      "Exit status: 0 done; 1 the job failed (the message on stderr) or check found an error;\n"
      "2 a wrong command line.\n"
      "LENGTH and OFFSET are decimal or 0x-prefixed hex; BANK:ADDR is e.g. C3:A2B0.\n"
      "'tolvarin COMMAND --help' describes each command.");
  return runners;
}

// Every message ends up here: whatever control bytes it still holds are shown, not obeyed.
void PrintError(std::string_view text) {
  WriteToStderr(texts::Visible(text) + "\n");
}

// One line on stderr: what is wrong and where to read how it is done.
// An argument that looks like an option but names none of the command's (a file called
// "-rom.smc") leaves the command short of its files, and CLI11 says only that a file is missing:
// say what the argument was taken for, and show the command line with the files after '--'.
// Empty when no argument is like that.
std::string OptionLikeFileHint(const CLI::App& command, const std::vector<std::string>& arguments) {
  const auto start = std::find(arguments.begin(), arguments.end(), command.get_name());
  if (start == arguments.end()) {
    return {};
  }
  std::string options;
  std::string files;
  std::string unknown;
  for (auto it = start + 1; it != arguments.end(); ++it) {
    if (*it == "--") {
      for (++it; it != arguments.end(); ++it) {
        files += " " + *it;
      }
      break;
    }
    if (it->size() > 1 && it->starts_with('-')) {
      const CLI::Option* option = command.get_option_no_throw(it->substr(0, it->find('=')));
      if (option != nullptr && option->nonpositional()) {
        options += " " + *it;
        if (it->find('=') == std::string::npos && option->get_expected_max() > 0 &&
            it + 1 != arguments.end()) {
          options += " " + *++it;
        }
        continue;
      }
      if (unknown.empty()) {
        unknown = *it;
      }
    }
    files += " " + *it;
  }
  if (unknown.empty()) {
    return {};
  }
  return "'" + unknown + "' looks like an option, but " + command.get_name() +
         " has no option of that name; for a file whose name starts with '-', put the files "
         "after '--': 'tolvarin " +
         command.get_name() + options + " --" + files + "'";
}

void PrintUsageHint(const CLI::App& app, const CLI::ParseError& error,
                    const std::vector<std::string>& arguments) {
  std::string command = "tolvarin";
  const std::vector<CLI::App*> chosen = app.get_subcommands();
  if (!chosen.empty()) {
    command += " " + chosen.front()->get_name();
  }
  std::string what = error.what();
  if (!chosen.empty()) {
    if (std::string hint = OptionLikeFileHint(*chosen.front(), arguments); !hint.empty()) {
      what = hint;
    }
  }
  if (chosen.empty()) {
    // Without a command CLI11 only knows that one is missing; say what was typed instead.
    const std::vector<std::string> extras = app.remaining();
    const std::string commands = CommandNames();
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
  PrintError(command + ": " + what + ". See '" + command + " --help'.");
}

int Main(int argc, char** argv) {
  // CLI11 takes the arguments as C strings; these are the UTF-8 ones.
  std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  std::vector<char*> pointers;
  for (std::string& argument : arguments) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);

  CLI::App app("Lists, unpacks and packs the packed resources of the SNES game Tolvarin.",
               "tolvarin");
  const std::map<const CLI::App*, Runner> runners = DefineCommands(app);
  try {
    app.parse(static_cast<int>(arguments.size()), pointers.data());
  } catch (const CLI::Success& e) {
    // --help or --version: the text on stdout, status 0, unless it could not be written there.
    std::ostringstream out;
    std::ostringstream err;
    const int status = app.exit(e, out, err);
    try {
      WriteToStdout(out.str());
      FlushStdout();
    } catch (const std::exception& failure) {
      PrintError(failure.what());
      return kExitFailure;
    }
    WriteToStderr(err.str());
    return status;
  } catch (const CLI::ParseError& e) {
    PrintUsageHint(app, e, arguments);
    return kExitUsage;
  }
  try {
    const int status = runners.at(app.get_subcommands().front())();
    FlushStdout();
    return status;
  } catch (const std::exception& e) {
    // tolvarin::Error carries the window's message; anything else (out of memory) still ends
    // the run with its text rather than an abort.
    PrintError(e.what());
    return kExitFailure;
  }
}

}  // namespace
}  // namespace tolvarin::cli

int main(int argc, char** argv) {
  return tolvarin::cli::Main(argc, argv);
}

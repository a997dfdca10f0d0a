// tolvarin untext SCRIPT INPUT --table T.tbl [--resize] [--pad HEX] [-o OUT]: an edited script
// put back into the file it was dumped from. Parsing and printing only; the job is app/'s Untext.
#include <memory>
#include <string>

#include "app/text.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

Runner DefineUntext(CLI::App& command) {
  struct Args {
    std::string script;
    std::string input;
    std::string table;
    bool resize = false;
    std::string pad = "00";
    std::string output;
  };
  auto args = std::make_shared<Args>();
  AddPath(command, "SCRIPT", args->script, "The script written by 'tolvarin text', edited");
  AddPath(command, "INPUT", args->input, "The file the script was dumped from");
  command.add_option("--table", args->table, "The table file (.tbl) to write the text through")
      ->type_name("T.tbl")
      ->required();
  command.add_flag("--resize", args->resize,
                   "Write the blocks one after another; the file's length may change");
  command
      .add_option("--pad", args->pad,
                  "Hex bytes that fill a block's place after its text, repeated (default: 00)")
      ->type_name("HEX")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (ParsePad(text)) {
              return {};
            }
            return "'" + text + "' is not hex bytes (an even number of hex digits, e.g. 00 or FF)";
          },
          "", "hex bytes"));
  command.add_option("-o,--output", args->output, "Write the result here instead of over INPUT")
      ->type_name("OUT");
  return [args] {
    UntextJob job;
    job.scriptPath = args->script;
    job.inputPath = args->input;
    job.tablePath = args->table;
    job.outputPath = args->output;
    job.resize = args->resize;
    job.pad = ParsePad(args->pad).value();
    PrintLine(Untext(job).report);
    return 0;
  };
}

}  // namespace tolvarin::cli

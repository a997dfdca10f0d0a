// tolvarin text INPUT --table T.tbl [--skip BYTES] [--length BYTES] [-o SCRIPT]: a file's bytes
// as text through a table. Parsing and printing only; the job is app/'s DumpText.
#include <memory>
#include <string>

#include "app/jobs.h"
#include "app/text.h"
#include "app/values.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

// skip and length are kept as text until CountValidator has accepted them; the runner then turns
// them into numbers.
Runner DefineText(CLI::App& command) {
  struct Args {
    std::string input;
    std::string table;
    std::string skip;
    std::string length;
    std::string output;
    // These handles tell the runner whether --skip or --length was given; when one was not, that
    // field keeps its TextJob default.
    CLI::Option* skipOption = nullptr;
    CLI::Option* lengthOption = nullptr;
  };
  auto args = std::make_shared<Args>();
  AddPath(command, "INPUT", args->input, "The file holding the text (an unpacked pack, an image)");
  // The table is required, so a run without --table is a usage error with status 2.
  command.add_option("--table", args->table, "The table file (.tbl) to read the bytes through")
      ->type_name("T.tbl")
      ->required();
  args->skipOption = command
                         .add_option("--skip", args->skip,
                                     "Where the text starts, decimal or 0x-prefixed hex "
                                     "(default: 0)")
                         ->type_name("BYTES")
                         ->check(CountValidator());
  args->lengthOption = command
                           .add_option("--length", args->length,
                                       "How many bytes to read, decimal or 0x-prefixed hex "
                                       "(default: to the end)")
                           ->type_name("BYTES")
                           ->check(CountValidator());
  command.add_option("-o,--output", args->output, "Write the script here instead of stdout")
      ->type_name("SCRIPT");
  return [args] {
    // CLI11 has checked every text, so they parse.
    TextJob job;
    job.inputPath = args->input;
    job.tablePath = args->table;
    job.outputPath = args->output;
    if (args->skipOption->count() > 0) {
      // value() relies on CountValidator having accepted this same text during parsing.
      job.skip = ParseCount(args->skip).value();
    }
    if (args->lengthOption->count() > 0) {
      job.length = ParseCount(args->length).value();
    }
    // The script is built in full before anything is printed, so an exception from DumpText leaves
    // stdout empty and Main prints the message.
    const std::string script = DumpText(job);
    // The script goes to stdout only when no -o was given; otherwise the returned text is not
    // printed here.
    if (job.outputPath.empty()) {
      WriteToStdout(script);
    }
    return 0;
  };
}

}  // namespace tolvarin::cli

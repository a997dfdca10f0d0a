// tolvarin pack INPUT OUTPUT: Compress.
#include <memory>

#include "app/jobs.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

Runner DefinePack(CLI::App& command) {
  struct Args {
    std::string input;
    std::string output;
  };
  auto args = std::make_shared<Args>();
  AddPath(command, "INPUT", args->input, "The file to pack");
  AddPath(command, "OUTPUT", args->output, "The packed file to write");
  // The runner only forwards both paths to PackFileTo; anything it throws reaches Main, which
  // prints the message and returns status 1.
  return [args] {
    PackFileTo(args->input, args->output);
    return 0;
  };
}

}  // namespace tolvarin::cli

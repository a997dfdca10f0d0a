// tolvarin map BANK:ADDR: the file offset Decompress reads for an address.
#include <memory>

#include "app/jobs.h"
#include "app/texts.h"
#include "app/values.h"
#include "cli/arguments.h"

namespace tolvarin::cli {

Runner DefineMap(CLI::App& command) {
  auto address = std::make_shared<std::string>();
  command.add_option("ADDRESS", *address, "Bank, ':' and address in hex, e.g. C3:A2B0")
      ->type_name("BANK:ADDR")
      ->required()
      ->check(SnesAddressValidator());
  return [address] {
    // CLI11 has checked the text, so it parses.
    PrintLine(texts::FileOffsetText(MapAddress(ParseSnesAddress(*address).value()), 1));
    return 0;
  };
}

}  // namespace tolvarin::cli

/*
 * Declares the shared command-line pieces on CLI11 subcommands: a required file path, a checked
 * --header option, and validators for counts and SNES addresses. Each validator returns an empty
 * string for good text, which CLI11 takes as success, or a hint that begins with the rejected text
 * quoted. Because check() rejects unknown header text, the --header callback only sees text that
 * ParseHeaderMode accepts.
 */
#include "cli/arguments.h"

#include "app/jobs.h"
#include "app/texts.h"
#include "app/values.h"

namespace tolvarin::cli {
namespace {

// "'text' ". Built by appending: GCC 12 warns falsely (-Wrestrict) on "'" + std::string(...).
std::string Quoted(std::string_view text) {
  std::string shown;
  shown.reserve(text.size() + 3);
  // For abc this gives "'abc' ", with a trailing space so callers can append the reason directly;
  // the reserve counts two quotes and that space.
  shown.append(1, '\'').append(texts::Field(text)).append("' ");
  return shown;
}

}  // namespace

void AddPath(CLI::App& command, const std::string& name, std::string& path,
             const std::string& description) {
  command.add_option(name, path, description)->type_name("FILE")->required();
}

void AddHeaderOption(CLI::App& command, HeaderMode& mode) {
  const CLI::Validator known(
      [](std::string& text) {
        // An empty string accepts the value; any other string is the error CLI11 shows.
        return ParseHeaderMode(text) ? std::string() : Quoted(text) + "is not auto, yes or no";
      },
      "", "header-mode");
  command
      .add_option_function<std::string>(
          "--header", [&mode](const std::string& text) { mode = ParseHeaderMode(text).value(); },
          "Whether ROM starts with a 512-byte copier header: auto (when its size is a multiple "
          "of 32 KiB plus 512), yes or no (default: auto)")
      ->type_name("auto|yes|no")
      ->check(known);
}

CLI::Validator CountValidator() {
  return CLI::Validator([](std::string& text) { return CountProblem(text); }, "", "count");
}

CLI::Validator SnesAddressValidator() {
  return CLI::Validator([](std::string& text) { return SnesAddressProblem(text); }, "",
                        "snes-address");
}

std::string CountProblem(std::string_view text) {
  std::int32_t value = 0;
  const std::string shown = Quoted(text);
  switch (ReadCount(text, value)) {
    case CountForm::kOk:
      return {};
    case CountForm::kNegative:
      return shown + "is negative; give 0 to 2147483647 (0x7FFFFFFF)";
    case CountForm::kTooLarge:
      return shown + "is too large; give 0 to 2147483647 (0x7FFFFFFF)";
    case CountForm::kNotNumber:
      // kNotNumber breaks out to the return below, which also answers any value the switch does
      // not name.
      break;
  }
  return shown + "is not a number; give decimal digits or 0x and hex digits, e.g. 2048 or 0x800";
}

std::string SnesAddressProblem(std::string_view text) {
  if (ParseSnesAddress(text)) {
    return {};
  }
  return Quoted(text) +
         "is not a SNES address; give BANK:ADDR as two hex digits, ':' and four hex digits, "
         "e.g. C3:A2B0";
}

void PrintLine(std::string_view text) {
  WriteToStdout(text);
  WriteToStdout("\n");
}

}  // namespace tolvarin::cli

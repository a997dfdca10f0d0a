// The repack command's options and its run: parsing and printing only; the job is app/'s Repack.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace tolvarin {

struct RepackArguments {
  std::string rom;
  std::string dir;
  std::string output;
  std::string list;
  std::string bps;
  std::string ips;
  std::vector<std::string> free;
  std::string expandTo;
  bool allowBankCross = false;
  std::string checksum = "auto";
  std::string header = "auto";
  CLI::App* command = nullptr;
  CLI::Option* listOption = nullptr;
};

// Adds `repack` to the tool's commands.
void AddRepackCommand(CLI::App& app, RepackArguments& args);

// Runs the job and prints its report, one line each, on stdout. Throws tolvarin::Error.
void RunRepackCommand(const RepackArguments& args);

}  // namespace tolvarin

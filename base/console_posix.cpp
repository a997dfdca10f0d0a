/*
 * On POSIX, arguments are taken as the bytes given, the streams have no text mode to change, and
 * text goes through stdio unchanged.
 */
#include <cstdio>

#include "base/console.h"

namespace tolvarin {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

void UseBinaryStandardStreams() {}

bool WriteText(StandardStream stream, std::string_view text) {
  std::FILE* file = stream == StandardStream::kOut ? stdout : stderr;
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

}  // namespace tolvarin

// The command line and the standard streams, the same on every system. The CLI's texts are UTF-8;
// these calls carry them to and from the system unchanged in meaning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// The program's arguments as UTF-8 texts, the program's name first. On Windows they are taken
// from the system's UTF-16 command line: the narrow argv there has gone through the ANSI code page,
// which turns every character outside it (Cyrillic under code page 1252) into '?'.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Puts stdin, stdout and stderr in binary mode where the system has a text mode (Windows), so that
// "\n" reaches a file or a pipe as LF, as scripts expect, and no byte is altered on its way.
void UseBinaryStandardStreams();

enum class StandardStream { kOut, kErr };

// Writes UTF-8 text to stdout or stderr. A file or pipe gets the bytes as they are; a Windows
// console gets the text as UTF-16, so that Cyrillic shows whatever the console's code page is.
// Returns false when the text could not be written (errno tells why).
bool WriteText(StandardStream stream, std::string_view text);

}  // namespace tolvarin

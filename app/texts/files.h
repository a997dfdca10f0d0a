// Files every job reads and writes: the words for a file that could not be read, for standard
// output, and for an output that would replace one of the job's inputs.
#pragma once

#include <string>
#include <string_view>

#include "base/files.h"

namespace tolvarin::texts {

// The words for a file that could not be read. Two voices, as users of the tool know them:
// the image and the files to pack or unpack speak the run-time library's short I/O words
// ("File not found", "Access denied", "Read beyond end of file"); a list file names its full
// path and the system's reason ("Cannot open file "/x/list.txt". No such file or directory").
enum class FileVoice { kShortWords, kNamedFile };
std::string ReadFailure(const FileFailure& failure, FileVoice voice);

// "Cannot write to standard output. <reason>"
std::string StdoutFailure(int errorNumber);

// An output that is one of the job's inputs: "Файл "<output>" — это входной файл "<input>": запись
// в него уничтожила бы исходные данные. Выберите другое имя."
std::string OutputIsInput(std::string_view outputFullPath, std::string_view inputFullPath);
// Two outputs of one job named the same file.
std::string OutputsCoincide(std::string_view path);

}  // namespace tolvarin::texts

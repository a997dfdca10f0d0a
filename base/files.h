// Whole-file reads and atomic whole-file writes. Paths are UTF-8, as the system takes them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolvarin {

// How a failed open is reported. The image and Compress's input use the short run-time I/O words
// ("File not found", "Access denied"); a list file names its full path and the system's reason
// ("Cannot open file "/x/list.txt". No such file or directory"), as users of the tool know them.
enum class OpenFailureStyle { kIoError, kNamedFile };

// Reads the whole file: open, take its size, read it all, close. Throws FileError when the file
// cannot be opened or read ("Read beyond end of file" when it delivers fewer bytes than its size),
// and DataError when it is 2 GiB or larger (the program's sizes are 32-bit signed), before
// anything is read.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path, OpenFailureStyle style);

// The path made absolute (not resolved through links), as messages show it.
std::string FullPath(const std::string& path);

// Replaces the file at `path` with `bytes` atomically: the bytes go to a temporary file beside it,
// which is then renamed over the target, so a failure at any point leaves whatever stood there
// before untouched and no temporary file behind. A new file gets the usual permissions
// (0666 less the umask); a replaced one keeps its own. With `sync`, the data reaches the disk
// before the rename. Throws FileError naming the full path and the system's reason.
void WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes,
                     bool sync = true);

// Makes the folder if it does not exist (its parent must). Throws FileError naming the full path
// and the system's reason when it cannot be made or a non-folder stands at that path.
void EnsureFolder(const std::string& path);

}  // namespace tolvarin

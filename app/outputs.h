// Whose output may replace what: the one rule every job that writes files follows (Save pointers
// and `list -o`, Decompress and `extract`, Compress and `pack`, `unpack`, tiles and Save PNG,
// repack and the jobs after it), in the window and on the command line alike.
//
// An output may not reach any of the job's inputs. Whether it does is judged with symbolic links
// followed: the output reaches an input when both paths lead to one existing file (the same
// device and inode; volume and file index on Windows), so another spelling of the path, a hard
// link, a symbolic link to the input or to a folder on the way, and a device or descriptor path
// that leads to it (/dev/stdout, /dev/fd/3) all count; for files not made yet, so does the same
// absolute path. Such an output is refused before anything is written, with texts::OutputIsInput
// naming both full paths: a link to the input is nearly always a slip, and the user who meant the
// link itself can remove it first.
//
// Every other output is written as base/files.h writes it: a regular file, a missing path, and a
// symbolic link to anything that is not an input (or to nothing) are replaced atomically, the link
// itself and never the file behind it; a character device or FIFO is written in place.
//
// Empty paths stand for an output or input the job does not have, and are skipped.
#pragma once

#include <span>
#include <string>

namespace tolvarin {

// Whether `outputPath` reaches `inputPath` by the rule above; false when either is empty.
bool OutputReaches(const std::string& outputPath, const std::string& inputPath);

// Throws DataError (texts::OutputIsInput) when `outputPath` reaches `inputPath`.
void RefuseOutputOverInput(const std::string& outputPath, const std::string& inputPath);

// Every output against every input (texts::OutputIsInput, naming the first pair found, outputs in
// the order given), then the outputs against each other: two outputs that reach one file are
// refused with texts::OutputsCoincide, since the second write would undo the first.
void RefuseOutputsOverInputs(std::span<const std::string> outputPaths,
                             std::span<const std::string> inputPaths);

}  // namespace tolvarin

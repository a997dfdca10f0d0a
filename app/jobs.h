// The program's jobs, one function each, free of any user interface. The window and the
// command-line tool both call these and nothing below them, so they do the same work and report
// the same words. Each takes plain values (paths, a loaded image, the list text, options) and
// returns its result; every failure throws a tolvarin::Error whose text is what the user reads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/outputs.h"
#include "base/byte_buffer.h"
#include "base/error.h"
#include "rom/pointer_table.h"
#include "rom/rom_image.h"
#include "rom/snes_address.h"

namespace tolvarin {

// --- Load ROM ------------------------------------------------------------------------------------

// Reads the whole image file. The image, its size, its folder and its copier header come back
// together, so a caller that assigns the result replaces them only once the file was read in
// full; a failed load throws and leaves the caller's image as it was. A missing file fails with
// "File not found", a short read with "Read beyond end of file", a file of 2 GiB or more before
// it is read. An empty file loads as a zero-size image. `header` says whether the file starts
// with a 512-byte copier header (see rom/rom_image.h); kAuto decides by the file's size.
RomImage LoadRom(const std::string& path, HeaderMode header = HeaderMode::kAuto);

// --- Pointer lists -------------------------------------------------------------------------------

// The image's table as pointer lines, in table order (see rom/pointer_table.h).
std::vector<std::string> TableLines(const RomImage& image);

// Read pointers: the image's table as list text, every line ended by CR LF.
std::string PointerListText(const RomImage& image);

// Load pointers: the list file's text (UTF-8, CR LF line ends; see rom/list_text.h). A file that
// cannot be opened fails with "Cannot open file "<full path>". <reason>"; one that starts with a
// UTF-8 or UTF-16 byte-order mark (saved as Unicode, not Windows-1251) fails with
// texts::ListIsUnicode.
std::string LoadPointerList(const std::string& path);

// Save pointers: writes the text as a list file, replacing any file of that name atomically.
// Text that has no Windows-1251 form fails before anything is written, and so does a path that is
// the image's file `imagePath` (empty when no image is loaded); see RefuseOutputOverInput.
void SavePointerList(const std::string& path, std::string_view text,
                     const std::string& imagePath = {});

// The lines of a list text, split at CR LF, lone CR and lone LF; a final line end adds no line.
std::vector<std::string> ListLines(std::string_view text);

// --- Decompress ----------------------------------------------------------------------------------

// The folder Decompress writes into: "packs" in the image's folder.
std::string PacksFolderOf(const RomImage& image);

// Decompress: makes `folder` if needed, then for each line in order parses it, checks its name,
// maps its address, decodes its pack and writes <folder>/<name>.smc atomically. Stops at the first
// line that fails, throwing its message; files written for earlier lines stay, and a failing line
// writes nothing. Returns the number of lines handled (one file written for each; a later line
// with the same name replaces the earlier one's file). Before anything is written, a line whose
// pack file would be one of `inputPaths` (the image's file, the list's) is refused with
// RefuseOutputOverInput's words.
int ExtractPacks(const RomImage& image, const std::vector<std::string>& lines,
                 const std::string& folder, const std::vector<std::string>& inputPaths = {});

struct ExtractOptions {
  std::optional<std::string> listText;  // the list to follow; nothing: the image's own table
  std::optional<std::string> folder;    // where the files go; nothing: PacksFolderOf(image)
  std::vector<std::string> inputPaths;  // the files read: no pack file may be one of them
};

// Decompress and `tolvarin extract`: ExtractPacks with the lines and folder `options` choose.
// Returns the number of packs written; texts::Extracted words it.
int Extract(const RomImage& image, const ExtractOptions& options);

// Parses a list line (see ParsePointerLine); a field that is not a number throws ConvertError
// with texts::NotValidInteger's words.
PointerLine ParseListLine(std::string_view text);

// Refuses a pack name that would leave the output folder or name anything but a plain file in it:
// names holding / \ : < > " | ? * or a control character, names made only of dots, and the
// device names CON PRN AUX NUL COM1-COM9 LPT1-LPT9 (any case, with or without trailing blanks or
// dots). Throws DataError naming the line by its name and `address`: «Строка NAME (BB:AAAA): …».
void CheckPackName(std::string_view name, SnesAddress address);

// The same rule without throwing: why the name is refused ("имя «…» не годится …"), or nothing
// when extraction accepts it.
std::optional<std::string> PackNameProblem(std::string_view name);

// The pack one pointer line names, decoded from the image: the bytes Decompress writes for that
// line, with the same failures in the same words (a bad field quoted as ParseListLine quotes it),
// except that the name is not checked (nothing is written).
std::vector<std::uint8_t> UnpackLine(const RomImage& image, std::string_view line);

// Decodes the pack at image[offset] (see TryDecodePack) and returns its bytes, or throws:
// RangeError ("Range check error") for a negative length, DataError in texts::DecodeFailure's words
// for a pack that does not lie inside the data, which are taken for a file's (`unpack`).
ByteBuffer DecodePack(std::span<const std::uint8_t> image, std::int32_t offset,
                      std::int32_t length);

// --- Compress ------------------------------------------------------------------------------------

// Reads the file whole and packs it. A file that cannot be opened or read fails with the short
// I/O words ("File not found"), one of 2 GiB or more before it is read.
ByteBuffer PackFile(const std::string& inputPath);

// Writes packed bytes to the chosen file, replacing any file of that name atomically; a path that
// is the packed file's source `inputPath` is refused first (see RefuseOutputOverInput).
void SavePackedFile(const std::string& path, std::span<const std::uint8_t> packed,
                    const std::string& inputPath = {});

// PackFile and SavePackedFile in one, for `tolvarin pack`: the file is read, packed and written a
// piece at a time, so memory stays small whatever its size, and the output takes the target's
// place only once complete. Failures are worded as those two functions word them, and an output
// that is the input is refused before anything is written (see RefuseOutputOverInput).
void PackFileTo(const std::string& inputPath, const std::string& outputPath);

// --- Unpack one pack -----------------------------------------------------------------------------

struct UnpackOptions {
  std::string inputPath;   // any file holding the pack: an image, a file written by PackFile
  std::string outputPath;  // replaced atomically
  std::int32_t length = 0;
  std::int32_t offset = 0;             // file offset of the pack's first group
  std::optional<SnesAddress> address;  // when given, mapped as Decompress maps it, over `offset`
};

struct UnpackResult {
  std::int32_t offset = 0;  // where the pack was read from
  std::int32_t length = 0;  // bytes written
};

// Decodes one pack of `length` bytes from the input file and writes it. An output that is the
// input is refused before anything is read. The input file is read with the short I/O words, a
// piece at a time up to the pack's end; a pack that does not lie inside it fails as Decompress's
// would (so does one that starts past the file's end or before its start, even with a length of
// 0), and a failure leaves the output as it was.
UnpackResult UnpackPack(const UnpackOptions& options);

// --- Map an address ------------------------------------------------------------------------------

// The file offset Decompress reads for `address`. Banks below 0x80 can map before the image's
// first byte, where there is no file offset: that throws DataError naming the address.
std::int32_t MapAddress(SnesAddress address);

// --- The console ---------------------------------------------------------------------------------

// The program's arguments as UTF-8 texts, the program's name first, with the standard streams
// put in binary mode where the system has a text mode (see base/console.h). Called once, first.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Writes UTF-8 text to stdout (a Windows console gets it as UTF-16). A failed write, or a flush
// that fails (a full disk behind stdout), throws FileError: a lost output is a failure, not a
// success.
void WriteToStdout(std::string_view text);
void FlushStdout();

// Writes UTF-8 text to stderr; a failure there has nowhere left to be told and is ignored.
void WriteToStderr(std::string_view text);

}  // namespace tolvarin

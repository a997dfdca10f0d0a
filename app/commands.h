// The program's commands, free of any user interface. The window and the command-line tool both
// call these, so they do the same work and report the same messages. Every failure throws a
// tolvarin::Error whose text is what the user sees.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "rom/rom_image.h"

namespace tolvarin {

// --- Pointer lists -------------------------------------------------------------------------------

// Read pointers: the image's table as list text, every line ended by CR LF.
std::string PointerListText(const RomImage& image);

// Load pointers: the list file's text (UTF-8, CR LF line ends; see rom/list_text.h). A file that
// cannot be opened fails with "Cannot open file "<full path>". <reason>".
std::string LoadPointerList(const std::string& path);

// Save pointers: writes the text as a list file, replacing any file of that name atomically.
// Text that has no Windows-1251 form fails before anything is written.
void SavePointerList(const std::string& path, std::string_view text);

// --- Decompress ----------------------------------------------------------------------------------

// The folder Decompress writes into: "packs" in the image's folder.
std::string PacksFolderOf(const RomImage& image);

// Decompress: makes `folder` if needed, then for each line in order parses it, checks its name,
// maps its address, decodes its pack and writes <folder>/<name>.smc atomically. Stops at the first
// line that fails, throwing its message; files written for earlier lines stay, and a failing line
// writes nothing. Returns the number of lines handled (one file written for each; a later line
// with the same name replaces the earlier one's file).
int ExtractPacks(const RomImage& image, const std::vector<std::string>& lines,
                 const std::string& folder);

// "Вынуто <count> пакет(ов)!"
std::string ExtractedMessage(int count);

// Refuses a pack name that would leave the output folder or name anything but a plain file in it:
// names holding / \ : < > " | ? * or a control character, names made only of dots, and the
// device names CON PRN AUX NUL COM1-COM9 LPT1-LPT9 (any case, with or without trailing blanks or
// dots). Throws DataError naming the line.
void CheckPackName(std::string_view name, std::string_view line);

// The same rule without throwing: why the name is refused ("имя «…» не годится …"), or nothing
// when extraction accepts it.
std::optional<std::string> PackNameProblem(std::string_view name);

// Decodes the pack at image[offset] (see TryDecodePack) and returns its bytes, or throws:
// RangeError ("Range check error") for a negative length, DataError with the figures for a pack
// that does not lie inside the image.
ByteBuffer DecodePack(std::span<const std::uint8_t> image, std::int32_t offset,
                      std::int32_t length);

// --- Compress ------------------------------------------------------------------------------------

// Reads the file whole and packs it. A file that cannot be opened or read fails with the short
// I/O words ("File not found"), one of 2 GiB or more before it is read.
ByteBuffer PackFile(const std::string& inputPath);

// Writes packed bytes to the chosen file, replacing any file of that name atomically.
void SavePackedFile(const std::string& path, std::span<const std::uint8_t> packed);

}  // namespace tolvarin

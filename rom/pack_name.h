// The rules for a pack's name: characters 1-6 of its pointer line (UTF-8), which extraction writes
// as the file NAME.smc in the packs folder. The folder may be on Windows, so a name is held to
// Windows's rules wherever the program runs, and two names are one file when Windows's case
// folding makes them equal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolvarin {

// Why a name cannot be a pack file's name.
enum class PackNameStatus : std::uint8_t {
  kOk,
  kBadCharacter,  // holds / \ : < > " | ? *, a C0 control, DEL or a C1 control (U+0080-U+009F)
  kOnlyDots,      // empty, or dots only: "." and ".." name folders, not files
  kDeviceName,    // CON PRN AUX NUL COM1-COM9 LPT1-LPT9 in any letter case (see IsDeviceName)
};

// The first fault of the three, in the order listed (characters, dots, device); kOk when the name
// can be a file's. A byte that is not valid UTF-8 counts as a character of its own.
PackNameStatus PackNameStatusOf(std::string_view name);

// Whether Windows takes the file `name` + ".smc" for a device: the part of the name before its
// first dot, without the blanks that end it, is CON, PRN, AUX, NUL, COM1-COM9 or LPT1-LPT9 in any
// letter case ("con", "Nul  ", "LPT1.x" are devices; "CONX", "COM0" are not).
bool IsDeviceName(std::string_view name);

// The name as Windows compares file names: each character through the system's upper-case table,
// so two names that fold equal are one file there. Covered are the blocks a name can hold from a
// list file and the window's text area: Latin (ASCII, Latin-1, Latin Extended-A, Latin Extended
// Additional), Greek and Coptic, Cyrillic with its supplement, Armenian, fullwidth Latin. As in
// Windows's table, ÿ folds to Ÿ, final ς to Σ, ё to Ё, while ß, dotless ı, long ſ and micro µ stay
// as they are. Other characters and bytes that are not valid UTF-8 stay as they are.
std::string FoldPackName(std::string_view name);

// The one character `codePoint` through the same table.
char32_t FoldPackNameCharacter(char32_t codePoint);

}  // namespace tolvarin

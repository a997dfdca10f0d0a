// Read pointers, save and load a list: the words for the pointer table and for list files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/texts/mechanics.h"

namespace tolvarin::texts {

// "прочитана 1 запись", "прочитаны 2 записи", "прочитано 5 записей".
inline constexpr CountedWord kReadVerb{"прочитана", "прочитаны", "прочитано"};

// Read pointers on an image that cannot hold the table's first record.
std::string TableTooShort(std::int64_t imageSize, std::int64_t tableOffset);
// Read pointers on a table that runs into the image's end after `recordsRead` records.
std::string TableHasNoEnd(std::int64_t recordsRead);
// Save pointers on a text with a character Windows-1251 lacks, at line `line` (from 1).
std::string ListCharacterNotSaved(std::string_view character, char32_t codePoint,
                                  std::int64_t line);

// "'<field>' is not a valid integer value" for a list field that is not a number ("$" and the
// field, as the run-time library names it), quoted with Field around its first wrong character.
std::string NotValidInteger(std::string_view field);

// A list file saved as Unicode text (`encoding` "UTF-8" or "UTF-16", found by its byte-order
// mark), which is read only as Windows-1251.
std::string ListIsUnicode(std::string_view fullPath, std::string_view encoding);

}  // namespace tolvarin::texts

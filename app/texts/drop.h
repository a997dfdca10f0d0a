// Files dropped on the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/texts/mechanics.h"

namespace tolvarin::texts {

inline constexpr CountedWord kDroppedVerb{"Перетащен", "Перетащены", "Перетащено"};

// `count` is not 1: "Перетащены 2 файла. Перетащите на окно один файл: образ РОМ или список
// указателей." (none at all reads "Перетащено 0 файлов. …").
std::string DropNotOneFile(std::int64_t count);
// `path` (full) is a folder.
std::string DropFolder(std::string_view path);
// `path` (full) is smaller than `smallestImage` bytes and its first line is no pointer line.
std::string DropNeitherListNorImage(std::string_view path, std::int64_t smallestImage);

}  // namespace tolvarin::texts

// Extract packs and `extract`: the words for pack files and their names.
#pragma once

#include <string>
#include <string_view>

namespace tolvarin::texts {

// Why extraction refuses `name` for a pack file: "имя «…» не годится для файла пакета. …".
std::string BadPackName(std::string_view name);

// Extraction met `name` after `earlierName` of the line `earlierLabel`, and the output folder
// takes the two, which differ only in letter case, for one file.
std::string NamesShareAFile(std::string_view name, std::string_view earlierName,
                            std::string_view earlierLabel);

// The folder packs are extracted into, `folderFullPath`, is a symbolic link holding `target`
// (empty when it cannot be read back), and nothing stands where it leads.
std::string PacksFolderLinkLeadsNowhere(std::string_view folderFullPath, std::string_view target);

// "Вынуто <count> пакет(ов)!": the count message users and their scripts know, word for word.
std::string Extracted(int count);

}  // namespace tolvarin::texts

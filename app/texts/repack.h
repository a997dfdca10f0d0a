// Repack and `repack`: the words for its options, its refusals and its report. Figures are file
// offsets without a copier header, written as FileOffsetText does; sizes in decimal bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/texts/mechanics.h"

namespace tolvarin::texts {

// The verb before a count of packs: "Изменён 1 пакет", "Изменены 2 пакета", "Изменено 5 пакетов".
inline constexpr CountedWord kChangedVerb{"Изменён", "Изменены", "Изменено"};

std::string BadFreeRange(std::string_view text);
std::string BadImageSize(std::string_view text);
std::string ExpandTooLarge(std::int64_t size, std::int64_t limit);
std::string ExpandSmaller(std::int64_t size, std::int64_t current);
std::string ExpandNotWholeBanks(std::int64_t size);
std::string NoInternalHeader(std::int64_t size);
std::string NotATableRecord(std::string_view label);
std::string RecordDiffers(std::string_view label, std::string_view recordLine);
std::string PackFileTooLarge(std::string_view label, std::int64_t size);
std::string SharedPackFilesDiffer(std::string_view first, std::string_view second,
                                  std::int64_t offset);
std::string FreeRangeOutside(std::int64_t start, std::int64_t end, std::int64_t size);
std::string FreeRangeOverlapsTable(std::int64_t start, std::int64_t end, std::int64_t tableStart,
                                   std::int64_t tableEnd);
std::string FreeRangeOverlapsHeader(std::int64_t start, std::int64_t end);
std::string FreeRangeOverlapsPack(std::int64_t start, std::int64_t end, std::string_view label,
                                  std::int64_t packStart, std::int64_t packEnd);
std::string NoRoomForPack(std::string_view label, std::int64_t need, std::int64_t largest);
std::string NoPacksFolder(std::string_view path);
std::string IpsCannotDescribe(std::int64_t size);

// The window's dialogs for Repack.
inline constexpr const char* kRepackFolderTitle = "Выберите папку с пакетами...";
inline constexpr const char* kRepackSaveTitle = "Укажите имя файла для нового образа...";

// The report: one line per changed pack, then the count and the free bytes left, the checksum
// written (if it was) and the CRC-32 of the old and the new image.
std::string RepackedPackLine(std::string_view name, std::uint8_t bank, std::uint16_t address,
                             std::int64_t oldOffset, std::int64_t newOffset, std::int64_t oldPacked,
                             std::int64_t newPacked, std::int64_t oldLength,
                             std::int64_t newLength);
std::string RepackSummary(std::int64_t changed, std::int64_t freeBytes);
std::string ChecksumWritten(std::uint16_t checksum);
std::string ImageCrc(bool newImage, std::uint32_t crc, bool headerSkipped);

// --- What keeps the image and the user's files safe --------------------------------------------

// "Свободный участок 0x454F46–0x457FFF лежит за 0x3FFFFF: туда не указывает ни один банк 80–FF."
std::string FreeRangeNotAddressable(std::int64_t start, std::int64_t end, std::int64_t limit);
// The record writer refused an offset no bank reaches.
std::string PackNotAddressable(std::string_view label, std::int64_t offset);
// --checksum fix, but a kept pack holds the checksum's bytes.
std::string ChecksumHeldByPack(std::string_view label, std::int64_t start, std::int64_t end);
// Report lines: a header field left alone because a pack holds its bytes.
std::string ChecksumKeptForPack(std::string_view label);
std::string SizeByteKeptForPack(std::string_view label);
// Report line for a pack placed across a bank end; `evidence` is the label of a pack of the old
// table that already crosses one, or empty for none.
std::string BankCrossWarning(std::string_view label, std::int64_t start, std::int64_t end,
                             std::string_view evidence);
// Some outputs were written, then one failed: which were written, which were not, and why.
std::string OutputsPartlyWritten(const std::vector<std::string>& written,
                                 const std::vector<std::string>& notWritten,
                                 std::string_view reason);

}  // namespace tolvarin::texts

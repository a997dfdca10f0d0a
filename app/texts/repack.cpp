/*
 * Formats the repack job's messages: rejected --free and --expand-to values, refusals when a free
 * range or a pack cannot be placed, the per-pack report lines and summary, and notes on header
 * fields left untouched. The functions are stateless and independent; the caller decides which
 * applies and the order in which lines are printed. Offsets pass through FileOffsetText or
 * RangeText and sizes through CountOf with kBytes, so units read alike everywhere. Faults tied to
 * one script line are wrapped by LineFault with that line's label.
 */
#include "app/texts/repack.h"

namespace tolvarin::texts {

// The same sentence answers any parse failure, listing both accepted forms (file offsets and SNES
// bank:address ranges) so the user sees what would be understood.
std::string BadFreeRange(std::string_view text) {
  return "Свободный участок «" + Field(text) +
         "» не понят: нужны смещения в файле вида 0x1F8000-0x1FFFFF или адреса SNES вида "
         "BF:8000-BF:FFFF (банки 80–FF, адреса 8000–FFFF), начало не больше конца.";
}

std::string BadImageSize(std::string_view text) {
  return "Размер «" + Field(text) +
         "» не понят: нужно число байт (4194304 или 0x400000) или КиБ и МиБ (3072K, 4M).";
}

// The limit is computed by the caller; the text names banks 80–FF as its reason.
std::string ExpandTooLarge(std::int64_t size, std::int64_t limit) {
  return "Образ нельзя расширить до " + CountOf(size, kBytes) + ": банки 80–FF вмещают не больше " +
         CountOf(limit, kBytes) + ".";
}

std::string ExpandSmaller(std::int64_t size, std::int64_t current) {
  return "Образ нельзя расширить до " + CountOf(size, kBytes) + ": в нём уже " +
         CountOf(current, kBytes) + ".";
}

// A bank is 32768 (0x8000) bytes. A request of 0x300100 bytes lands here because it is 0x100 past
// a whole number of banks.
std::string ExpandNotWholeBanks(std::int64_t size) {
  return "Образ нельзя расширить до " + CountOf(size, kBytes) +
         ": размер должен быть кратен банку, 32768 байт.";
}

std::string NoInternalHeader(std::int64_t size) {
  return "В образе " + CountOf(size, kBytes) +
         ": внутреннего заголовка (0x7FB0–0x7FFF) нет, контрольную сумму записать некуда.";
}

// LineFault prefixes the label, which is why the sentence starts in lower case.
std::string NotATableRecord(std::string_view label) {
  return LineFault(
      label,
      "имя строки — не смещение записи таблицы указателей этого образа, и перезаписать "
      "её нельзя.");
}

std::string RecordDiffers(std::string_view label, std::string_view recordLine) {
  return LineFault(label, "запись в образе другая (" + std::string(recordLine) +
                              "); сначала прочитайте указатели из этого образа.");
}

// The size shown is the pack file's byte count; the reason given is the record's 16-bit length
// field, which cannot hold 65535 or more.
std::string PackFileTooLarge(std::string_view label, std::int64_t size) {
  return LineFault(label, "в файле пакета " + CountOf(size, kBytes) +
                              ", а длина в записи не может быть 65535 (FFFF) и больше.");
}

// `first` and `second` are the labels of two lines whose records point at the same pack offset.
std::string SharedPackFilesDiffer(std::string_view first, std::string_view second,
                                  std::int64_t offset) {
  return "Строки " + std::string(first) + " и " + std::string(second) +
         " указывают на один пакет (" + FileOffsetText(offset) +
         "), но их файлы говорят о нём разное. Сделайте файлы одинаковыми или оставьте изменённым "
         "только один.";
}

std::string FreeRangeOutside(std::int64_t start, std::int64_t end, std::int64_t size) {
  return "Свободный участок " + RangeText(start, end) + " выходит за конец образа (" +
         CountOf(size, kBytes) + ").";
}

std::string FreeRangeOverlapsTable(std::int64_t start, std::int64_t end, std::int64_t tableStart,
                                   std::int64_t tableEnd) {
  return "Свободный участок " + RangeText(start, end) + " задевает таблицу указателей (" +
         RangeText(tableStart, tableEnd) + ").";
}

std::string FreeRangeOverlapsHeader(std::int64_t start, std::int64_t end) {
  return "Свободный участок " + RangeText(start, end) +
         " задевает внутренний заголовок образа (0x007FB0–0x007FFF).";
}

std::string FreeRangeOverlapsPack(std::int64_t start, std::int64_t end, std::string_view label,
                                  std::int64_t packStart, std::int64_t packEnd) {
  return "Свободный участок " + RangeText(start, end) + " задевает пакет строки " +
         std::string(label) + " (" + RangeText(packStart, packEnd) + ").";
}

std::string NoRoomForPack(std::string_view label, std::int64_t need, std::int64_t largest) {
  return LineFault(label, "пакету нужно " + CountOf(need, kBytes) +
                              ", а самый большой свободный участок — " + CountOf(largest, kBytes) +
                              ". Освободите место (ключ --free команды tolvarin repack) или "
                              "расширьте образ (ключ --expand-to); ничего не записано.");
}

std::string NoPacksFolder(std::string_view path) {
  return "Папки с пакетами " + Visible(path) + " нет.";
}

std::string IpsCannotDescribe(std::int64_t size) {
  return "Заплатка IPS не может описать образ в " + CountOf(size, kBytes) + ".";
}

// Builds one report line in this order: the label from LineLabel, then "kept" when both offsets
// match or "moved old -> new" otherwise, then "grew" or "shrank" only when the packed size
// changed, then both size pairs. For example, offsets 0x1000 and 0x1000 with packed sizes 100 and
// 120 give "kept 0x001000, grew: …".
std::string RepackedPackLine(std::string_view name, std::uint8_t bank, std::uint16_t address,
                             std::int64_t oldOffset, std::int64_t newOffset, std::int64_t oldPacked,
                             std::int64_t newPacked, std::int64_t oldLength,
                             std::int64_t newLength) {
  std::string line = LineLabel(name, bank, address) + " ";
  line += oldOffset == newOffset
              ? "kept " + FileOffsetText(oldOffset)
              : "moved " + FileOffsetText(oldOffset) + " -> " + FileOffsetText(newOffset);
  if (newPacked > oldPacked) {
    line += ", grew";
  } else if (newPacked < oldPacked) {
    line += ", shrank";
  }
  // Each old value is a bare number and each new value goes through CountOf, so the unit word
  // appears once per "old -> new" pair.
  line += ": упаковано " + std::to_string(oldPacked) + " -> " + CountOf(newPacked, kBytes) +
          ", распаковано " + std::to_string(oldLength) + " -> " + CountOf(newLength, kBytes);
  // The buffer warning depends only on the unpacked length. A pack that shrank when packed still
  // gets it if its unpacked length changed.
  if (newLength != oldLength) {
    line += "; длина изменилась, а игра может держать для пакета буфер прежней длины";
  }
  return line;
}

// PluralForm picks the verb form to agree with `changed`, using kChangedVerb: 1 gives "Изменён", 2
// gives "Изменены", 5 gives "Изменено".
std::string RepackSummary(std::int64_t changed, std::int64_t freeBytes) {
  return std::string(PluralForm(changed, kChangedVerb)) + " " + CountOf(changed, kPacks) +
         ", свободно " + CountOf(freeBytes, kBytes) + ".";
}

std::string ChecksumWritten(std::uint16_t checksum) {
  return "Контрольная сумма заголовка пересчитана: " + HexDigits(checksum, 4) + ".";
}

// The CRC is printed as eight hex digits. The note about the copier header is added only when
// `headerSkipped` is set.
std::string ImageCrc(bool newImage, std::uint32_t crc, bool headerSkipped) {
  return std::string(newImage ? "CRC-32 нового образа: " : "CRC-32 исходного образа: ") +
         HexDigits(crc, 8) + (headerSkipped ? " (без заголовка копировщика)" : "");
}

namespace {

// Wraps each path in double quotes and joins them with ", ", using an empty result to recognise
// the first item. {"a", "b"} becomes "\"a\", \"b\"", and an empty vector gives an empty string.
std::string QuotedPaths(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) {
    text += (text.empty() ? "\"" : ", \"") + Visible(path) + "\"";
  }
  return text;
}

}  // namespace

std::string FreeRangeNotAddressable(std::int64_t start, std::int64_t end, std::int64_t limit) {
  // `limit` is the first offset no bank reaches, so limit - 1 is printed as the last reachable
  // byte: a limit of 0x400000 prints 0x3FFFFF.
  return "Свободный участок " + RangeText(start, end) + " лежит за " + FileOffsetText(limit - 1) +
         ": туда не указывает ни один банк 80–FF.";
}

std::string PackNotAddressable(std::string_view label, std::int64_t offset) {
  return "Строка " + std::string(label) + ": пакет пришлось бы записать по смещению " +
         FileOffsetText(offset) + ", куда не указывает ни один банк 80–FF; ничего не записано.";
}

std::string ChecksumHeldByPack(std::string_view label, std::int64_t start, std::int64_t end) {
  return "Контрольную сумму (" + RangeText(start, end) +
         ") записать нельзя: эти байты — часть пакета "
         "строки " +
         std::string(label) + ", который не меняется. Ничего не записано.";
}

std::string ChecksumKeptForPack(std::string_view label) {
  return "Контрольная сумма заголовка оставлена как была: её байты — часть пакета строки " +
         std::string(label) + ".";
}

std::string SizeByteKeptForPack(std::string_view label) {
  return "Байт размера в заголовке оставлен как был: он — часть пакета строки " +
         std::string(label) + ".";
}

std::string BankCrossWarning(std::string_view label, std::int64_t start, std::int64_t end,
                             std::string_view evidence) {
  std::string text = "Внимание: пакет строки " + std::string(label) + " (" + RangeText(start, end) +
                     ") пересекает границу банка. Игра прочтёт его верно, только если её "
                     "распаковщик сам переходит в следующий банк; ";
  // An empty `evidence` means the old table had no bank-crossing pack. Otherwise the line names
  // the old pack that shows the game's decompressor already copes with a crossing.
  if (evidence.empty()) {
    text += "в таблице исходного образа ни один пакет границу банка не пересекает.";
  } else {
    text +=
        "в таблице исходного образа такой пакет уже есть (строка " + std::string(evidence) + ").";
  }
  return text;
}

std::string OutputsPartlyWritten(const std::vector<std::string>& written,
                                 const std::vector<std::string>& notWritten,
                                 std::string_view reason) {
  // `reason` is printed first and followed by " Записаны:", so it should be a complete sentence.
  // An empty list prints nothing between the colon and the full stop.
  return std::string(reason) + " Записаны: " + QuotedPaths(written) +
         ". Не записаны: " + QuotedPaths(notWritten) + ".";
}

}  // namespace tolvarin::texts

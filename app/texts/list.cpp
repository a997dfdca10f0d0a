/*
 * Words the refusals of reading the pointer table and of saving or loading a list file. These
 * cover an image too short for the table's first record, a table without its FF FF end, a
 * character Windows-1251 lacks, a field that is no number, and a list saved with a Unicode
 * byte-order mark.
 */
#include "app/texts/list.h"

#include <algorithm>
#include <cstdio>

#include "app/texts/check.h"
#include "base/error.h"
#include "base/hex.h"

namespace tolvarin::texts {

std::string TableTooShort(std::int64_t imageSize, std::int64_t tableOffset) {
  // Reuses the check's sentence, given a capital and a full stop by Sentence, and adds a hint.
  return Sentence(CheckTableTooShort(imageSize, tableOffset)) + " Возможно, выбран не тот файл.";
}

std::string TableHasNoEnd(std::int64_t recordsRead) {
  return "В таблице указателей нет конечной записи FF FF до конца образа (" +
         std::string(PluralForm(recordsRead, kReadVerb)) + " " + CountOf(recordsRead, kRecords) +
         "). Возможно, выбран не тот файл или образ повреждён.";
}

std::string ListCharacterNotSaved(std::string_view character, char32_t codePoint,
                                  std::int64_t line) {
  char code[16];
  // At least four uppercase hex digits, more for larger code points: U+20AC, or U+10FFFF, which
  // fits the 16-byte buffer.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
  return "Список не сохранён: символ «" + std::string(character) + "» (" + code + ") в строке " +
         std::to_string(line) + " нельзя записать в файл списка, в кодировке Windows-1251 его нет.";
}

std::string NotValidInteger(std::string_view field) {
  // After the "$": the first character that is no hexadecimal digit, or else (too many digits)
  // where the significant digits begin.
  std::size_t focus = field.starts_with('$') ? 1 : 0;
  // For "$12G4", the scan stops at byte 3 ('G'), and that is the focus.
  std::size_t wrong = focus;
  while (wrong < field.size() && HexDigitValue(field[wrong]) >= 0) {
    ++wrong;
  }
  if (wrong < field.size()) {
    focus = wrong;
  } else {
    // For "$0000…1234" with only hex digits, the focus skips the leading zeros to the first
    // significant digit. When no other digit follows, npos is clamped to the field's end.
    focus = std::min(field.find_first_not_of('0', focus), field.size());
  }
  return NotValidIntegerMessage(Field(field, focus));
}

std::string ListIsUnicode(std::string_view fullPath, std::string_view encoding) {
  std::string text = "Список \"";
  text.append(Visible(fullPath)).append("\" сохранён как текст ").append(encoding);
  text +=
      " (в начале файла метка порядка байтов), а списки указателей читаются только в кодировке "
      "Windows-1251. Сохраните список как текст Windows-1251 (в Блокноте — кодировка ANSI) и "
      "загрузите его снова.";
  return text;
}

}  // namespace tolvarin::texts

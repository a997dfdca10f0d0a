/*
 * Turns status values and figures into user-facing messages, mostly Russian sentences with a few
 * English ones for file and stream failures. A few helpers carry the shared mechanics. PluralForm
 * picks the counted-word form that CountOf pairs with a number, and Visible escapes control bytes
 * so names and paths print on one line. Field cuts a long input down to a window around a byte of
 * interest, while FileOffsetText, Hex and Address format numbers. The message builders only
 * concatenate these pieces and keep no state, so they can be called in any order. Each switch over
 * a status that has an ok value returns an empty string for it.
 */
#include "app/texts.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "base/error.h"
#include "rom/list_text.h"
#include "rom/pointer_table.h"

namespace tolvarin::texts {

// Chooses among three forms by the last two decimal digits of the magnitude. Endings 11–14 take
// many; otherwise a last digit of 1 takes one, 2–4 take few, and the rest take many. For example
// 21 gives one, 112 gives many, 3 gives few, and both 0 and −5 give many.
std::string_view PluralForm(std::int64_t count, const CountedWord& word) {
  // Widened before negating, so that the most negative value has an absolute value too.
  const std::uint64_t n =
      count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
  const std::uint64_t lastTwo = n % 100;
  const std::uint64_t last = n % 10;
  // Tested before the last digit, so that 11 to 14, which end in 1–4, still take the many form.
  if (lastTwo >= 11 && lastTwo <= 14) {
    return word.many;
  }
  if (last == 1) {
    return word.one;
  }
  if (last >= 2 && last <= 4) {
    return word.few;
  }
  return word.many;
}

// Copies the text byte by byte. Tab, newline and carriage return become \t, \n and \r, and every
// other byte below 0x20, or equal to 0x7F, becomes \x with two upper-case hex digits. Bytes from
// 0x80 up pass unchanged, so multi-byte UTF-8 characters survive intact. A byte 0x1B becomes the
// four characters \x1B.
std::string Visible(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    // Compared as unsigned so that bytes 0x80 and above are not negative and do not fall into the
    // control-byte branch.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kDigits[] = "0123456789ABCDEF";
      shown += "\\x";
      // High nibble first, then low nibble: byte 0x07 gives \x07.
      shown += kDigits[byte >> 4];
      shown += kDigits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

// Returns the whole text escaped when it has at most kShownFieldCharacters characters. Otherwise
// it returns a window of exactly that many whole characters around the one holding byte focus,
// with an ellipsis on each side where characters were cut. Counting in characters rather than
// bytes keeps a multi-byte character from being split at the window's edges.
std::string Field(std::string_view text, std::size_t focus) {
  const std::vector<std::string_view> characters = SplitUtf8Characters(text);
  const std::size_t count = characters.size();
  if (count <= kShownFieldCharacters) {
    return Visible(text);
  }
  // The character holding byte `focus`, then a window of the shown size with it in the middle,
  // moved inside the field at either end.
  std::size_t at = 0;
  // Advances to the last character whose first byte lies at or before focus. The pieces are views
  // into text, so their distance from text.data() is their byte offset. A focus past the end stops
  // at the last character.
  while (at + 1 < count &&
         characters[at + 1].data() - text.data() <= static_cast<std::ptrdiff_t>(focus)) {
    ++at;
  }
  // Starts half a window before the focus character, not below zero, then clamps so the window
  // never runs past the last character. If the window held 10 characters in a 30-character field
  // and the focus were character 27, then 27 − 5 = 22 is clamped to 30 − 10 = 20. The end is then
  // 30, so only the leading ellipsis appears.
  std::size_t first = at > kShownFieldCharacters / 2 ? at - kShownFieldCharacters / 2 : 0;
  first = std::min(first, count - kShownFieldCharacters);
  const std::size_t end = first + kShownFieldCharacters;
  const std::size_t from = static_cast<std::size_t>(characters[first].data() - text.data());
  // A window that reaches the last character has no next character to take a start from, so the
  // text's size closes it.
  const std::size_t to =
      end == count ? text.size() : static_cast<std::size_t>(characters[end].data() - text.data());
  std::string shown = first > 0 ? "…" : "";
  shown += Visible(text.substr(from, to - from));
  if (end < count) {
    shown += "…";
  }
  return shown;
}

// Picks the byte the message's excerpt is centred on and passes the excerpt to
// NotValidIntegerMessage, skipping a leading $. For "$12G4" the scan stops at the G, so the focus
// is index 3. For "$0000123456789ABCDEF0", where every character is a hex digit, the focus moves
// past the leading zeros to index 5. When every digit is a zero, find_first_not_of finds nothing
// and the focus becomes the field's size.
std::string NotValidInteger(std::string_view field) {
  // After the "$": the first character that is no hexadecimal digit, or else (too many digits)
  // where the significant digits begin.
  std::size_t focus = field.starts_with('$') ? 1 : 0;
  std::size_t wrong = focus;
  // Any character for which HexDigitValue is non-negative counts as a digit here.
  while (wrong < field.size() && HexDigitValue(field[wrong]) >= 0) {
    ++wrong;
  }
  if (wrong < field.size()) {
    focus = wrong;
  } else {
    focus = std::min(field.find_first_not_of('0', focus), field.size());
  }
  return NotValidIntegerMessage(Field(field, focus));
}

// Gives the number, a space, and the form chosen for that number: 3 with kBytes gives 3 followed
// by that word's few form.
std::string CountOf(std::int64_t count, const CountedWord& word) {
  std::string text = std::to_string(count);
  text += ' ';
  text += PluralForm(count, word);
  return text;
}

namespace {

// Gives zero-padded upper-case hex without a prefix, at least width digits long. A negative value
// prints as its 64-bit two's-complement pattern, so −1 at width 4 gives sixteen F's. The 24-byte
// buffer holds those 16 digits and the terminator.
std::string Hex(std::int64_t value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*llX", width, static_cast<unsigned long long>(value));
  return text;
}

// "байты 0x040000–0x04012F": the range [start, end) by its first and last byte.
std::string Bytes(std::int64_t start, std::int64_t end) {
  return "байты " + FileOffsetText(start) + "–" + FileOffsetText(end - 1);
}

}  // namespace

// Puts a minus sign ahead of the 0x prefix, then the magnitude in upper-case hex padded to
// minDigits. With minDigits 1, −16 gives -0x10 and 0x7FB0 gives 0x7FB0.
std::string FileOffsetText(std::int64_t offset, int minDigits) {
  // Negated as unsigned, so that the most negative value has a magnitude too.
  const std::uint64_t magnitude =
      offset < 0 ? 0 - static_cast<std::uint64_t>(offset) : static_cast<std::uint64_t>(offset);
  char text[24];
  std::snprintf(text, sizeof text, "%s0x%0*llX", offset < 0 ? "-" : "", minDigits,
                static_cast<unsigned long long>(magnitude));
  return text;
}

// --- Lines and packs -----------------------------------------------------------------------------

std::string LineLabel(std::string_view name, std::uint8_t bank, std::uint16_t address) {
  return LineLabel(name, SnesAddress{bank, address});
}

std::string LineLabel(std::string_view name, SnesAddress address) {
  // A parsed line is named by its escaped name followed by its bank:address in parentheses.
  return Visible(name) + " (" + Address(address) + ")";
}

// Identifies a line by its number in the list rather than by an address.
std::string UnparsedLineLabel(std::string_view name, std::int64_t lineNumber) {
  return Visible(name) + " (строка " + std::to_string(lineNumber) + ")";
}

namespace {

// Adds a final period only when one is missing, so words that already end in one do not get two.
std::string WithFullStop(std::string text) {
  if (!text.ends_with('.')) {
    text += '.';
  }
  return text;
}

}  // namespace

std::string LineFault(std::string_view label, std::string_view words) {
  // The label is inserted as given, without escaping; the words get a closing period if they lack
  // one.
  return WithFullStop("Строка " + std::string(label) + ": " + std::string(words));
}

// Capitalises the first letter and ensures a closing period. Only a lower-case Latin letter or a
// two-byte UTF-8 sequence is touched; any other opening byte is left as it is.
std::string Sentence(std::string_view words) {
  std::string text(words);
  // The messages open with a Latin or a Russian letter: a-z, а-я (U+0430-U+044F) and ё.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
    // ASCII lower and upper case letters are 32 apart.
    text[0] = static_cast<char>(text[0] - 32);
  } else if (text.size() >= 2 && (static_cast<unsigned char>(text[0]) & 0xE0) == 0xC0) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    const auto b1 = static_cast<unsigned char>(text[1]);
    // Decodes the code point from 5 bits of the lead byte and 6 of the continuation byte. For ё,
    // the bytes D1 91 give (0x11 << 6) | 0x11 = 0x451.
    const unsigned point = ((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu);
    // Cyrillic а–я move 0x20 down to А–Я, and ё (0x451) maps to Ё (0x401); any other two-byte
    // character keeps its code point. Re-encoding 0x401 gives D0 81, and а (0x430) becomes 0x410,
    // which is D0 90.
    const unsigned upper = point >= 0x430 && point <= 0x44F ? point - 0x20
                           : point == 0x451                 ? 0x401
                                                            : point;
    // The upper-case letters are also two bytes long, so writing them back in place leaves the
    // string's length unchanged.
    text[0] = static_cast<char>(0xC0 | (upper >> 6));
    text[1] = static_cast<char>(0x80 | (upper & 0x3F));
  }
  return WithFullStop(std::move(text));
}

// Builds the figures clause once, naming the image or the file according to source, and appends it
// to each out-of-range message. The negative-length case returns a fixed range-check text without
// figures, and the ok case returns an empty string.
std::string DecodeFailure(DecodeStatus status, std::int64_t offset, std::int64_t length,
                          std::int64_t size, PackSource source) {
  const std::string of = source == PackSource::kImage ? "образа" : "файла";
  // The length is printed as at least four hex digits after a literal 0x, while the offset and
  // size go through FileOffsetText with its default width.
  const std::string figures = " (смещение " + FileOffsetText(offset) + ", длина 0x" +
                              Hex(length, 4) + ", размер " + of + " " + FileOffsetText(size) + ")";
  switch (status) {
    case DecodeStatus::kOk:
      break;
    case DecodeStatus::kNegativeLength:
      return std::string(msg::kRangeCheck);
    case DecodeStatus::kOffsetOutsideImage:
      // A negative offset is reported as starting before the image or file; any other offset is
      // reported as starting beyond its end.
      return (offset < 0 ? "пакет начинается до начала " : "пакет начинается за концом ") + of +
             figures;
    case DecodeStatus::kLengthTooLong:
      return "пакет такой длины не поместится в остаток " + of + figures;
    case DecodeStatus::kRunsPastEnd:
      return "группы пакета выходят за конец " + of + figures;
  }
  return {};
}

std::string BadPackName(std::string_view name) {
  // The name is escaped with Visible, so any control characters in it show up in the message
  // instead of breaking the line.
  return "имя «" + Visible(name) +
         "» не годится для файла пакета. Имя не может содержать / \\ : < > \" | ? * "
         "и управляющие символы, состоять из одних точек или быть именем устройства "
         "(CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9).";
}

std::string NamesShareAFile(std::string_view name, std::string_view earlierName,
                            std::string_view earlierLabel) {
  // Both names receive the .smc suffix, and the earlier line is identified by its label.
  return "файл пакета «" + std::string(name) + ".smc» совпал бы с файлом «" +
         std::string(earlierName) + ".smc» строки " + std::string(earlierLabel) +
         ": в этой папке имена, различающиеся только регистром букв, означают один файл. "
         "Переименуйте один из пакетов в списке.";
}

std::string AddressBeforeImage(SnesAddress address, std::int64_t offset) {
  // The offset is printed with minDigits 1, so a negative offset reads in its shortest form, such
  // as -0x200.
  return "Адрес " + Address(address) + " указывает до начала образа (смещение " +
         FileOffsetText(offset, 1) + ").";
}

// --- The pointer table and list files ------------------------------------------------------------

std::string TableTooShort(std::int64_t imageSize, std::int64_t tableOffset) {
  // Reuses the check-report wording, capitalised and closed by Sentence, then adds a separate hint
  // sentence.
  return Sentence(CheckTableTooShort(imageSize, tableOffset)) + " Возможно, выбран не тот файл.";
}

std::string TableHasNoEnd(std::int64_t recordsRead) {
  // Both the verb and the noun agree with recordsRead through PluralForm.
  return "В таблице указателей нет конечной записи FF FF до конца образа (" +
         std::string(PluralForm(recordsRead, kReadVerb)) + " " + CountOf(recordsRead, kRecords) +
         "). Возможно, выбран не тот файл или образ повреждён.";
}

std::string ListCharacterNotSaved(std::string_view character, char32_t codePoint,
                                  std::int64_t line) {
  char code[16];
  // The code point is printed with at least four hex digits, so 0x263A gives U+263A.
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(codePoint));
  return "Список не сохранён: символ «" + std::string(character) + "» (" + code + ") в строке " +
         std::to_string(line) + " нельзя записать в файл списка, в кодировке Windows-1251 его нет.";
}

// --- Check pointers ------------------------------------------------------------------------------

std::string CheckDuplicateName(std::string_view earlier, std::string_view fileName, bool caseOnly) {
  // The earlier label and the file name arrive already formatted. When caseOnly is set, the text
  // explains why names that differ only in letter case still collide.
  std::string text = "то же имя, что у строки " + std::string(earlier) +
                     " выше: распаковка запишет " + std::string(fileName) +
                     " поверх файла той строки";
  if (caseOnly) {
    text += " (имена различаются только регистром букв, а в Windows это один файл)";
  }
  return text;
}

std::string CheckOverlap(std::int64_t start, std::int64_t end, std::string_view other,
                         std::int64_t otherStart, std::int64_t otherEnd) {
  // Both ranges are half-open [start, end) and are printed by their first and last byte.
  return Bytes(start, end) + " пересекаются с пакетом " + std::string(other) + " (" +
         Bytes(otherStart, otherEnd) + ")";
}

std::string CheckShared(std::string_view earlier, std::int64_t offset) {
  return "пакет начинается там же, где пакет строки " + std::string(earlier) + " выше (смещение " +
         FileOffsetText(offset) + ")";
}

std::string CheckSharedOtherLength(std::string_view earlier, std::int64_t offset,
                                   std::int64_t length, std::int64_t earlierLength) {
  // Extends the shared-start message with both lengths, each as at least four hex digits.
  return CheckShared(earlier, offset) + ", но длина другая: 0x" + Hex(length, 4) + " против 0x" +
         Hex(earlierLength, 4);
}

std::string CheckTouchesTable(std::int64_t start, std::int64_t end, std::int64_t tableStart,
                              std::int64_t tableEnd) {
  // tableEnd is exclusive, so the last byte shown is tableEnd − 1.
  return Bytes(start, end) + " задевают таблицу указателей (" + FileOffsetText(tableStart) + "–" +
         FileOffsetText(tableEnd - 1) + ")";
}

std::string CheckTouchesHeaderArea(std::int64_t start, std::int64_t end, std::int64_t areaStart,
                                   std::int64_t areaEnd) {
  return Bytes(start, end) + " задевают внутренний заголовок образа (" + FileOffsetText(areaStart) +
         "–" + FileOffsetText(areaEnd - 1) + ")";
}

std::string CheckReencode(std::int64_t packedSize, std::int64_t repackedSize,
                          std::int64_t firstDifference) {
  // When the sizes match only the content differs, so a single size is quoted. Otherwise the new
  // size carries its counted word and the old size is a bare number. The first difference is
  // printed as a file offset.
  std::string text = "повторная упаковка даёт ";
  if (packedSize == repackedSize) {
    text += "другие байты того же размера (" + CountOf(packedSize, kBytes) + ")";
  } else {
    text += CountOf(repackedSize, kBytes) + " вместо " + std::to_string(packedSize);
  }
  return text + ", первое отличие по смещению " + FileOffsetText(firstDifference);
}

std::string CheckBankCross(std::int64_t start, std::int64_t end, std::int64_t boundary) {
  return Bytes(start, end) + " пересекают границу банка " + FileOffsetText(boundary);
}

// sizeSuggestsHeader selects between confirming a detected header and warning that the skip goes
// against what the file size suggests.
std::string CheckHeaderSkipped(std::int64_t headerSize, bool sizeSuggestsHeader) {
  const std::string size = CountOf(headerSize, kBytes);
  if (sizeSuggestsHeader) {
    return "в начале файла заголовок копировщика (" + size +
           "): он пропущен, смещения и имена строк считаются как в образе без него";
  }
  return "первые " + size +
         " файла пропущены как заголовок копировщика, хотя размер файла на него не указывает; "
         "смещения и имена строк считаются без них";
}

std::string CheckTableTooShort(std::int64_t imageSize, std::int64_t tableOffset) {
  return "образ слишком короткий для таблицы указателей: в нём " + CountOf(imageSize, kBytes) +
         ", а таблица начинается со смещения " + FileOffsetText(tableOffset);
}

std::string CheckNoEnd(std::int64_t imageSize) {
  return "в таблице указателей нет конечной записи FF FF до конца образа (размер образа " +
         FileOffsetText(imageSize) + ")";
}

std::string CheckSummary(std::int64_t lines, std::int64_t packs, std::int64_t packedBytes,
                         std::int64_t uncoveredBytes) {
  // Each count agrees with its noun through CountOf; the sentence closes with its own period.
  return "Итого: " + CountOf(lines, kLines) + ", " + CountOf(packs, kPacks) + ", " +
         CountOf(packedBytes, kBytes) +
         " в упакованном виде; между началом первого пакета и концом последнего не покрыто "
         "пакетами: " +
         CountOf(uncoveredBytes, kBytes) + ".";
}

std::string CheckNothingFound(std::string_view summary) {
  // The summary goes on a second line beneath the all-clear sentence.
  return "Проверка не нашла замечаний.\n" + std::string(summary);
}

// --- Tiles ---------------------------------------------------------------------------------------

namespace {

// Shared by the tile and palette messages, which both reject a depth other than 1, 2, 4 or 8.
std::string DepthFailure(int bpp) {
  return "Глубина цвета тайлов — 1, 2, 4 или 8 бит на точку, а не " + std::to_string(bpp) + ".";
}

}  // namespace

// layout supplies the figures for each status, and dataSize is the size of the data before the
// skip.
std::string TileSheetFailure(TileStatus status, const TileLayout& layout, std::int64_t dataSize) {
  switch (status) {
    case TileStatus::kOk:
      break;
    case TileStatus::kBadDepth:
      return DepthFailure(layout.bpp);
    case TileStatus::kBadColumns:
      return "Столбцов тайлов может быть от 1 до " + std::to_string(kMaxTileColumns) + ", а не " +
             std::to_string(layout.columns) + ".";
    case TileStatus::kSkipPastEnd:
      return "Пропуск в " + CountOf(layout.skip, kBytes) + " выходит за конец данных: в них " +
             CountOf(dataSize, kBytes) + ".";
    case TileStatus::kNoTiles:
      // Data of zero bytes and data wholly consumed by the skip get different wording.
      return dataSize == 0 ? std::string("Нет данных для тайлов: в данных 0 байт.")
                           : "Нет данных для тайлов: пропущены все данные (" +
                                 CountOf(dataSize, kBytes) + ").";
    case TileStatus::kTooLarge: {
      // The sheet size is recomputed from the bytes left after the skip, so the message can quote
      // the tile count and the total number of pixels.
      const SheetSize size = SheetSizeOf(dataSize - layout.skip, layout.bpp, layout.columns);
      return "Слишком большой лист: " + CountOf(size.tiles, kTiles) + " в " +
             CountOf(layout.columns, kColumns) + " — это " +
             CountOf(size.width * size.height, kPixels) + ", а предел — " +
             CountOf(kMaxSheetPixels, kPixels) + ".";
    }
  }
  return {};
}

std::string PaletteFailure(PaletteStatus status, std::string_view path, int bpp, int row,
                           std::int64_t fileColors) {
  switch (status) {
    case PaletteStatus::kOk:
      break;
    case PaletteStatus::kBadDepth:
      return DepthFailure(bpp);
    case PaletteStatus::kRowPastEnd: {
      const std::int64_t perRow = PaletteRowColors(bpp);
      // Counts whole rows only; a partial row at the end is dropped. With 16 colours per row, a
      // 40-colour file gives rows 2 and the text (строки 0–1). Fewer colours than one row give
      // rows 0 and no parenthesis.
      const std::int64_t rows = fileColors / perRow;
      std::string text = "В палитре «" + Visible(path) + "» нет строки " + std::to_string(row) +
                         ": в файле " + CountOf(fileColors, kColors);
      if (rows == 1) {
        text += " (только строка 0)";
      } else if (rows > 1) {
        text += " (строки 0–" + std::to_string(rows - 1) + ")";
      }
      return text + ", а строка при глубине " + CountOf(bpp, kBits) + " на точку — это " +
             CountOf(perRow, kColors) + ".";
    }
  }
  return {};
}

std::string PngFailure(PngStatus status, int width, int height, int scale) {
  switch (status) {
    case PngStatus::kOk:
      break;
    case PngStatus::kBadScale:
      return "Масштаб может быть от 1 до " + std::to_string(kMaxPngScale) + ", а не " +
             std::to_string(scale) + ".";
    case PngStatus::kTooLarge:
      // Width and height are widened to 64 bits before multiplying by scale, so quoting an
      // oversized picture cannot overflow int.
      return "Картинка " + std::to_string(std::int64_t{width} * scale) + "×" +
             std::to_string(std::int64_t{height} * scale) +
             " точек слишком велика для PNG: каждая сторона — не больше " +
             std::to_string(kMaxPngSide) + ". Возьмите меньший масштаб или больше столбцов.";
    case PngStatus::kEmpty:
      return "Нечего сохранять: в картинке нет ни одной точки.";
    case PngStatus::kBadPalette:
    // A palette that is too small and a pixel index beyond it share one message.
    case PngStatus::kIndexTooLarge:
      return "Палитра не подходит к картинке: в ней меньше цветов, чем нужно её точкам.";
    case PngStatus::kLibraryFailed:
      return "Не удалось собрать PNG: не хватило памяти.";
  }
  return {};
}

}  // namespace tolvarin::texts

namespace tolvarin::texts {
namespace {

// Short local names for FileOffsetText at its default width, and for a half-open range shown by
// its first and last byte.
std::string Offset(std::int64_t value) {
  return FileOffsetText(value);
}

// "0x1F8000–0x1FFFFF": a range by its first and last byte.
std::string Range(std::int64_t start, std::int64_t end) {
  return Offset(start) + "–" + Offset(end - 1);
}

// The "Строка <label>: " prefix that the line-level messages below start with.
std::string Line(std::string_view label) {
  return "Строка " + std::string(label) + ": ";
}

}  // namespace

std::string BadFreeRange(std::string_view text) {
  // The text is quoted through Field, so a long argument is cut to a window and control bytes are
  // escaped.
  return "Свободный участок «" + Field(text) +
         "» не понят: нужны смещения в файле вида 0x1F8000-0x1FFFFF или адреса SNES вида "
         "BF:8000-BF:FFFF (банки 80–FF, адреса 8000–FFFF), начало не больше конца.";
}

std::string BadImageSize(std::string_view text) {
  return "Размер «" + Field(text) +
         "» не понят: нужно число байт (4194304 или 0x400000) или КиБ и МиБ (3072K, 4M).";
}

std::string ExpandTooLarge(std::int64_t size, std::int64_t limit) {
  // The three expand messages share an opening and differ in the reason: the size is over the
  // limit, below the current size, or not a whole number of 32768-byte banks.
  return "Образ нельзя расширить до " + CountOf(size, kBytes) + ": банки 80–FF вмещают не больше " +
         CountOf(limit, kBytes) + ".";
}

std::string ExpandSmaller(std::int64_t size, std::int64_t current) {
  return "Образ нельзя расширить до " + CountOf(size, kBytes) + ": в нём уже " +
         CountOf(current, kBytes) + ".";
}

std::string ExpandNotWholeBanks(std::int64_t size) {
  return "Образ нельзя расширить до " + CountOf(size, kBytes) +
         ": размер должен быть кратен банку, 32768 байт.";
}

std::string NoInternalHeader(std::int64_t size) {
  return "В образе " + CountOf(size, kBytes) +
         ": внутреннего заголовка (0x7FB0–0x7FFF) нет, контрольную сумму записать некуда.";
}

std::string NotATableRecord(std::string_view label) {
  return Line(label) +
         "имя строки — не смещение записи таблицы указателей этого образа, и перезаписать "
         "её нельзя.";
}

std::string RecordDiffers(std::string_view label, std::string_view recordLine) {
  return Line(label) + "запись в образе другая (" + std::string(recordLine) +
         "); сначала прочитайте указатели из этого образа.";
}

std::string PackFileTooLarge(std::string_view label, std::int64_t size) {
  return Line(label) + "в файле пакета " + CountOf(size, kBytes) +
         ", а длина в записи не может быть 65535 (FFFF) и больше.";
}

std::string SharedPackFilesDiffer(std::string_view first, std::string_view second,
                                  std::int64_t offset) {
  return "Строки " + std::string(first) + " и " + std::string(second) +
         " указывают на один пакет (" + Offset(offset) +
         "), но их файлы говорят о нём разное. Сделайте файлы одинаковыми или оставьте изменённым "
         "только один.";
}

std::string FreeRangeOutside(std::int64_t start, std::int64_t end, std::int64_t size) {
  // Each free-range message prints its ranges through Range, so the exclusive ends appear as their
  // last byte.
  return "Свободный участок " + Range(start, end) + " выходит за конец образа (" +
         CountOf(size, kBytes) + ").";
}

std::string FreeRangeOverlapsTable(std::int64_t start, std::int64_t end, std::int64_t tableStart,
                                   std::int64_t tableEnd) {
  return "Свободный участок " + Range(start, end) + " задевает таблицу указателей (" +
         Range(tableStart, tableEnd) + ").";
}

std::string FreeRangeOverlapsHeader(std::int64_t start, std::int64_t end) {
  return "Свободный участок " + Range(start, end) +
         " задевает внутренний заголовок образа (0x007FB0–0x007FFF).";
}

std::string FreeRangeOverlapsPack(std::int64_t start, std::int64_t end, std::string_view label,
                                  std::int64_t packStart, std::int64_t packEnd) {
  return "Свободный участок " + Range(start, end) + " задевает пакет строки " + std::string(label) +
         " (" + Range(packStart, packEnd) + ").";
}

std::string NoRoomForPack(std::string_view label, std::int64_t need, std::int64_t largest) {
  // need and largest are both counted in bytes, and the text names the two options for making
  // room.
  return Line(label) + "пакету нужно " + CountOf(need, kBytes) +
         ", а самый большой свободный участок — " + CountOf(largest, kBytes) +
         ". Освободите место (--free) или расширьте образ (--expand-to); ничего не записано.";
}

std::string OutputIsInput(std::string_view outputFullPath, std::string_view inputFullPath) {
  // Both paths are escaped before quoting, so control bytes in either one cannot break the
  // message.
  std::string text = "Файл \"";
  text.append(Visible(outputFullPath))
      .append("\" — это входной файл \"")
      .append(Visible(inputFullPath));
  text += "\": запись в него уничтожила бы исходные данные. Выберите другое имя.";
  return text;
}

std::string OutputsCoincide(std::string_view path) {
  return "В файл " + Visible(path) + " просят записать два разных результата.";
}

std::string NoPacksFolder(std::string_view path) {
  return "Папки с пакетами " + Visible(path) + " нет.";
}

std::string IpsCannotDescribe(std::int64_t size) {
  return "Заплатка IPS не может описать образ в " + CountOf(size, kBytes) + ".";
}

std::string TooShortForCopierHeader(std::int64_t size) {
  return "В файле образа " + CountOf(size, kBytes) + ", меньше заголовка копировщика (512 байт).";
}

std::string RepackedPackLine(std::string_view name, std::uint8_t bank, std::uint16_t address,
                             std::int64_t oldOffset, std::int64_t newOffset, std::int64_t oldPacked,
                             std::int64_t newPacked, std::int64_t oldLength,
                             std::int64_t newLength) {
  // Says kept when the pack stays at its offset, and moved old -> new otherwise. Grew or shrank
  // compares the packed sizes and is left out when they are equal. A changed unpacked length adds
  // a warning about the old buffer length.
  std::string line = LineLabel(name, bank, address) + " ";
  line += oldOffset == newOffset ? "kept " + Offset(oldOffset)
                                 : "moved " + Offset(oldOffset) + " -> " + Offset(newOffset);
  if (newPacked > oldPacked) {
    line += ", grew";
  } else if (newPacked < oldPacked) {
    line += ", shrank";
  }
  line += ": упаковано " + std::to_string(oldPacked) + " -> " + CountOf(newPacked, kBytes) +
          ", распаковано " + std::to_string(oldLength) + " -> " + CountOf(newLength, kBytes);
  if (newLength != oldLength) {
    line += "; длина изменилась, а игра может держать для пакета буфер прежней длины";
  }
  return line;
}

std::string RepackSummary(std::int64_t changed, std::int64_t freeBytes) {
  // Both the verb and the noun agree with changed through PluralForm.
  return std::string(PluralForm(changed, kChangedVerb)) + " " + CountOf(changed, kPacks) +
         ", свободно " + CountOf(freeBytes, kBytes) + ".";
}

std::string ChecksumWritten(std::uint16_t checksum) {
  // The checksum is printed as four hex digits without a 0x prefix, and the CRC below as eight.
  return "Контрольная сумма заголовка пересчитана: " + Hex(checksum, 4) + ".";
}

std::string ImageCrc(bool newImage, std::uint32_t crc, bool headerSkipped) {
  return std::string(newImage ? "CRC-32 нового образа: " : "CRC-32 исходного образа: ") +
         Hex(crc, 8) + (headerSkipped ? " (без заголовка копировщика)" : "");
}

namespace {

// The closing sentence shared by both drop messages below.
constexpr std::string_view kDropOneFile =
    "Перетащите на окно один файл: образ РОМ или список указателей.";

}  // namespace

std::string DropNotOneFile(std::int64_t count) {
  return std::string(PluralForm(count, kDroppedVerb)) + " " + CountOf(count, kFiles) + ". " +
         std::string(kDropOneFile);
}

std::string DropFolder(std::string_view path) {
  return "\"" + Visible(path) + "\" — папка, а не файл. " + std::string(kDropOneFile);
}

std::string DropNeitherListNorImage(std::string_view path, std::int64_t smallestImage) {
  return "Файл \"" + Visible(path) +
         "\" не похож ни на список указателей (его первая строка не указатель), ни на образ РОМ "
         "(он меньше " +
         std::to_string(smallestImage / 1024) + " КиБ). Ничего не загружено.";
}

std::string Extracted(int count) {
  // The count takes a fixed bracketed ending here instead of a form from PluralForm.
  return "Вынуто " + std::to_string(count) + " пакет(ов)!";
}

// Prints the bank as two upper-case hex digits and the address as four, joined by a colon: bank
// 0x80 with address 0x8000 gives 80:8000.
std::string Address(SnesAddress address) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X:%04X", static_cast<unsigned>(address.bank),
                static_cast<unsigned>(address.address));
  return text;
}

namespace {

// "<what> "<full path>". <reason>"
std::string NamedFile(std::string_view what, const std::string& path, std::string_view reason) {
  // The path goes through FullPath and is escaped before it is quoted.
  std::string text(what);
  text += " \"";
  text += Visible(FullPath(path));
  text += "\". ";
  text += reason;
  return text;
}

// The run-time library's words for a failed open.
std::string ShortOpenWords(int errorNumber) {
  // A missing file and a path through a non-directory share the not-found text, and both
  // permission errors read as access denied. Any other error number falls back to SystemReason.
  switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
      return std::string(msg::kFileNotFound);
    case EACCES:
    case EPERM:
      return "Access denied";
    default:
      return SystemReason(errorNumber);
  }
}

}  // namespace

// For open and read failures, the named voice puts the full path into the sentence and the short
// voice gives only the reason. Non-regular and oversized files name the path in either voice.
// kShortRead, and any step the switch does not list, end with the read-beyond-end text.
std::string ReadFailure(const FileFailure& failure, FileVoice voice) {
  const bool named = voice == FileVoice::kNamedFile;
  switch (failure.step) {
    case FileFailure::Step::kOpen:
      return named ? NamedFile("Cannot open file", failure.path, SystemReason(failure.errorNumber))
                   : ShortOpenWords(failure.errorNumber);
    case FileFailure::Step::kRead:
      return named ? NamedFile("Cannot read file", failure.path, SystemReason(failure.errorNumber))
                   : SystemReason(failure.errorNumber);
    case FileFailure::Step::kNotRegular:
      return NamedFile("Cannot open file", failure.path, "Not a regular file");
    case FileFailure::Step::kTooLarge:
      return "Файл \"" + Visible(FullPath(failure.path)) + "\" слишком велик (" +
             CountOf(failure.size, kBytes) + "): программа работает только с файлами меньше 2 ГиБ.";
    case FileFailure::Step::kShortRead:
      break;
  }
  return std::string(msg::kReadBeyondEnd);
}

std::string ListIsUnicode(std::string_view fullPath, std::string_view encoding) {
  // The encoding name is inserted as given after the escaped path.
  std::string text = "Список \"";
  text.append(Visible(fullPath)).append("\" сохранён как текст ").append(encoding);
  text +=
      " (в начале файла метка порядка байтов), а списки указателей читаются только в кодировке "
      "Windows-1251. Сохраните список как текст Windows-1251 (в Блокноте — кодировка ANSI) и "
      "загрузите его снова.";
  return text;
}

std::string StdoutFailure(int errorNumber) {
  return "Cannot write to standard output. " + SystemReason(errorNumber);
}

}  // namespace tolvarin::texts

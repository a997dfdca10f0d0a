// Every text a user reads, in one place: the window's boxes, the CLI's stderr and its reports
// speak with these words. The core below app/ reports faults as status values with their figures;
// the functions here turn them into Russian sentences.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/files.h"
#include "gfx/palette.h"
#include "gfx/png.h"
#include "gfx/tiles.h"
#include "pack/pack.h"
#include "rom/snes_address.h"

namespace tolvarin::texts {

// The three Russian forms of a counted noun: one (1, 21, 101 …), few (2–4, 22–24 …) and many
// (0, 5–20, 25–30, 111 …).
struct CountedWord {
  std::string_view one;
  std::string_view few;
  std::string_view many;
};

inline constexpr CountedWord kRecords{"запись", "записи", "записей"};
inline constexpr CountedWord kBytes{"байт", "байта", "байт"};
inline constexpr CountedWord kPacks{"пакет", "пакета", "пакетов"};
inline constexpr CountedWord kLines{"строка", "строки", "строк"};
inline constexpr CountedWord kBits{"бит", "бита", "бит"};
inline constexpr CountedWord kTiles{"тайл", "тайла", "тайлов"};
inline constexpr CountedWord kColumns{"столбец", "столбца", "столбцов"};
inline constexpr CountedWord kColors{"цвет", "цвета", "цветов"};
inline constexpr CountedWord kPixels{"точка", "точки", "точек"};
// The verb before a count of packs: "Изменён 1 пакет", "Изменены 2 пакета", "Изменено 5 пакетов".
inline constexpr CountedWord kChangedVerb{"Изменён", "Изменены", "Изменено"};
inline constexpr CountedWord kFiles{"файл", "файла", "файлов"};
inline constexpr CountedWord kDroppedVerb{"Перетащен", "Перетащены", "Перетащено"};
// "прочитана 1 запись", "прочитаны 2 записи", "прочитано 5 записей".
inline constexpr CountedWord kReadVerb{"прочитана", "прочитаны", "прочитано"};

// The form of `word` that agrees with `count`; a negative count agrees as its absolute value.
std::string_view PluralForm(std::int64_t count, const CountedWord& word);

// The count and its word: "1 запись", "2 записи", "5 записей".
std::string CountOf(std::int64_t count, const CountedWord& word);

// "0x21A2B0": a file offset (or a size) as every message and report writes it, in uppercase hex
// digits, at least `minDigits` of them (six in messages, so that offsets line up; one where a
// script reads the number, as `tolvarin map` prints it); a negative offset as "-0x3F8001".
std::string FileOffsetText(std::int64_t offset, int minDigits = 6);

// --- Lines and packs ----------------------------------------------------------------------------
// Every message about one list line opens with its label the same way: «Строка NAME (BB:AAAA): …».

// "0376F7 (C3:A2B0)": a line's name and the SNES address its record holds.
std::string LineLabel(std::string_view name, std::uint8_t bank, std::uint16_t address);
std::string LineLabel(std::string_view name, SnesAddress address);

// "0376FC (строка 2)": a line whose address does not parse, by its name and its number from 1.
std::string UnparsedLineLabel(std::string_view name, std::int64_t lineNumber);

// "Строка <label>: <words>.": the full stop is added unless the words end in one.
std::string LineFault(std::string_view label, std::string_view words);

// "<Words>.": words that open a message, their first letter made upper case; the full stop as in
// LineFault.
std::string Sentence(std::string_view words);

// What a pack is read from: the loaded image (Decompress, check, repack) or any file (`unpack`).
enum class PackSource { kImage, kFile };

// The one table of the words for a pack that cannot be decoded, which every job uses, so that the
// same fault reads the same wherever it is met. Lower case and without a full stop, for a line's
// label (LineFault) or Sentence to frame. The figures are the pack's offset, its length and the
// size of what it is read from: "пакет начинается за концом образа (смещение 0x080000, длина
// 0x0008, размер образа 0x040000)". kNegativeLength is the range error users know, "Range check
// error"; kOk has no words.
std::string DecodeFailure(DecodeStatus status, std::int64_t offset, std::int64_t length,
                          std::int64_t size, PackSource source);

// Why extraction refuses `name` for a pack file: "имя «…» не годится для файла пакета. …".
std::string BadPackName(std::string_view name);

// Extraction met `name` after `earlierName` of the line `earlierLabel`, and the output folder
// takes the two, which differ only in letter case, for one file.
std::string NamesShareAFile(std::string_view name, std::string_view earlierName,
                            std::string_view earlierLabel);

// `tolvarin map` and `unpack --at`: the address maps before the image's first byte.
std::string AddressBeforeImage(SnesAddress address, std::int64_t offset);

// --- The pointer table and list files ------------------------------------------------------------

// Read pointers on an image that cannot hold the table's first record.
std::string TableTooShort(std::int64_t imageSize, std::int64_t tableOffset);
// Read pointers on a table that runs into the image's end after `recordsRead` records.
std::string TableHasNoEnd(std::int64_t recordsRead);
// Save pointers on a text with a character Windows-1251 lacks, at line `line` (from 1).
std::string ListCharacterNotSaved(std::string_view character, char32_t codePoint,
                                  std::int64_t line);

// --- The window's dialogs and boxes ------------------------------------------------------------

// The window's caption; the second while the loaded image's offsets count after a 512-byte copier
// header.
inline constexpr const char* kWindowCaption = "Tolvarin (SNES) codec";
inline constexpr const char* kWindowCaptionWithHeader = "Tolvarin (SNES) codec [+512]";
inline constexpr const char* kLoadRomTitle = "Выберите РОМ...";
inline constexpr const char* kSavePointersTitle =
    "Укажите имя файла для сохранения списка указателей...";
inline constexpr const char* kLoadPointersTitle = "Выберите файл для загрузки списка указателей...";
inline constexpr const char* kCompressOpenTitle = "Выберите файл для запаковки...";
inline constexpr const char* kCompressSaveTitle =
    "Укажите имя файла для сохранения запакованных данных...";
// About: four lines, the program, the game, the maker's web address, the authors and the year.
inline constexpr const char* kAboutText =
    "Кодек запакованных ресурсов\n"
    "Tolvarin (SNES)\n"
    "https://tolvarin-codec.example.org\n"
    "Tolvarin codec developers (2026)";
// --- The user's data in messages ----------------------------------------------------------------
// Every message that quotes what the user gave (a list line, a name, a field, a path) quotes it
// through these, so that a message never holds a control byte and stays short enough to read.

// Bytes below 0x20 and 0x7F shown as \t, \n, \r or \xHH, so that they can be seen and cannot steer
// a terminal; every other byte as it is.
std::string Visible(std::string_view text);

// How many characters of a quoted field a message shows at most (besides the "…" marks).
inline constexpr std::size_t kShownFieldCharacters = 60;

// A field as a message quotes it: Visible, and when longer than kShownFieldCharacters characters,
// only that many around the character at byte `focus` (the part the message is about), with "…"
// where text was left out.
std::string Field(std::string_view text, std::size_t focus = 0);

// "'<field>' is not a valid integer value" for a list field that is not a number ("$" and the
// field, as the run-time library names it), quoted with Field around its first wrong character.
std::string NotValidInteger(std::string_view field);

// --- Check pointers ------------------------------------------------------------------------------
// A finding's words follow the line's label and a colon, so they start in lower case. Offsets are
// file offsets as in the image without a copier header; ranges name their first and last byte.

// `earlier` labels the earlier line; `caseOnly` when the two names differ only in letter case.
std::string CheckDuplicateName(std::string_view earlier, std::string_view fileName, bool caseOnly);
// [start, end) and [otherStart, otherEnd) are the two packs' bytes.
std::string CheckOverlap(std::int64_t start, std::int64_t end, std::string_view other,
                         std::int64_t otherStart, std::int64_t otherEnd);
std::string CheckShared(std::string_view earlier, std::int64_t offset);
std::string CheckSharedOtherLength(std::string_view earlier, std::int64_t offset,
                                   std::int64_t length, std::int64_t earlierLength);
std::string CheckTouchesTable(std::int64_t start, std::int64_t end, std::int64_t tableStart,
                              std::int64_t tableEnd);
std::string CheckTouchesHeaderArea(std::int64_t start, std::int64_t end, std::int64_t areaStart,
                                   std::int64_t areaEnd);
// `firstDifference` is the file offset of the first byte that differs (or where one ends).
std::string CheckReencode(std::int64_t packedSize, std::int64_t repackedSize,
                          std::int64_t firstDifference);
std::string CheckBankCross(std::int64_t start, std::int64_t end, std::int64_t boundary);
// `sizeSuggestsHeader`: the file's size is 512 more than a multiple of 0x8000.
std::string CheckHeaderSkipped(std::int64_t headerSize, bool sizeSuggestsHeader);
std::string CheckTableTooShort(std::int64_t imageSize, std::int64_t tableOffset);
std::string CheckNoEnd(std::int64_t imageSize);
std::string CheckSummary(std::int64_t lines, std::int64_t packs, std::int64_t packedBytes,
                         std::int64_t uncoveredBytes);
// The window's report of Check pointers.
inline constexpr std::string_view kCheckReportTitle = "Проверка указателей";
inline constexpr std::string_view kCheckColumnLevel = "Уровень";
inline constexpr std::string_view kCheckColumnCode = "Код";
inline constexpr std::string_view kCheckColumnLine = "Строка";
inline constexpr std::string_view kCheckColumnMessage = "Замечание";
inline constexpr std::string_view kCheckClose = "Закрыть";
// The levels in the window's words (the command line prints error, warning, info).
inline constexpr std::string_view kCheckLevelError = "ошибка";
inline constexpr std::string_view kCheckLevelWarning = "предупреждение";
inline constexpr std::string_view kCheckLevelInfo = "сведения";

// The window's box when a check found nothing, followed by the summary.
std::string CheckNothingFound(std::string_view summary);

// --- Tiles ---------------------------------------------------------------------------------------

// Why `dataSize` bytes cannot be drawn with `layout`.
std::string TileSheetFailure(TileStatus status, const TileLayout& layout, std::int64_t dataSize);

// Why row `row` of the palette file `path`, which holds `fileColors` colours, cannot be taken at
// depth bpp.
std::string PaletteFailure(PaletteStatus status, std::string_view path, int bpp, int row,
                           std::int64_t fileColors);

// Why a width x height sheet cannot be written as a PNG at `scale`.
std::string PngFailure(PngStatus status, int width, int height, int scale);

// The window's pack viewer (View pack): its title before the pointer line it shows, the labels
// of its controls and the titles of its file dialogs.
inline constexpr const char* kViewerTitle = "View pack — ";
inline constexpr const char* kViewerDepth = "Бит на точку";
inline constexpr const char* kViewerColumns = "Столбцов";
inline constexpr const char* kViewerSkip = "Пропуск";
inline constexpr const char* kViewerZoom = "Масштаб";
inline constexpr const char* kViewerColors = "Цвета";
inline constexpr const char* kViewerGrey = "Серая шкала";
inline constexpr const char* kViewerPaletteRow = "Строка";
inline constexpr const char* kViewerLoadPalette = "Палитра…";
inline constexpr const char* kViewerTransparent = "0 прозрачный";
inline constexpr const char* kViewerSavePng = "Save PNG…";
inline constexpr const char* kViewerPaletteDialogTitle = "Выберите файл палитры...";
inline constexpr const char* kViewerPngDialogTitle = "Укажите имя файла для сохранения PNG...";

// --- Repack ------------------------------------------------------------------------------------
// Figures are file offsets without a copier header, written 0x%06X; sizes in decimal bytes.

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
// An output that is one of the job's inputs: "Файл "<output>" — это входной файл "<input>": запись
// в него уничтожила бы исходные данные. Выберите другое имя."
std::string OutputIsInput(std::string_view outputFullPath, std::string_view inputFullPath);
std::string OutputsCoincide(std::string_view path);
std::string NoPacksFolder(std::string_view path);
std::string IpsCannotDescribe(std::int64_t size);
std::string TooShortForCopierHeader(std::int64_t size);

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

// --- Files dropped on the window ----------------------------------------------------------------

// `count` is not 1: "Перетащены 2 файла. Перетащите на окно один файл: образ РОМ или список
// указателей." (none at all reads "Перетащено 0 файлов. …").
std::string DropNotOneFile(std::int64_t count);
// `path` (full) is a folder.
std::string DropFolder(std::string_view path);
// `path` (full) is smaller than `smallestImage` bytes and its first line is no pointer line.
std::string DropNeitherListNorImage(std::string_view path, std::int64_t smallestImage);

// --- The program's own jobs ----------------------------------------------------------------------

// "Вынуто <count> пакет(ов)!": the count message users and their scripts know, word for word.
std::string Extracted(int count);

// "C3:A2B0": an address as the pointer lines and the messages write it.
std::string Address(SnesAddress address);

// The words for a file that could not be read. Two voices, as users of the tool know them:
// the image and the files to pack or unpack speak the run-time library's short I/O words
// ("File not found", "Access denied", "Read beyond end of file"); a list file names its full
// path and the system's reason ("Cannot open file "/x/list.txt". No such file or directory").
enum class FileVoice { kShortWords, kNamedFile };
std::string ReadFailure(const FileFailure& failure, FileVoice voice);

// A list file saved as Unicode text (`encoding` "UTF-8" or "UTF-16", found by its byte-order
// mark), which is read only as Windows-1251.
std::string ListIsUnicode(std::string_view fullPath, std::string_view encoding);

// "Cannot write to standard output. <reason>"
std::string StdoutFailure(int errorNumber);

}  // namespace tolvarin::texts

// The mechanics every sentence is built with: counted words that agree with their number, the way
// offsets, ranges and addresses are written, the label that opens a message about one list line,
// and the quoting of the user's own data. Each job's sentences live beside this unit, one file per
// job; app/texts.h includes them all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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
inline constexpr CountedWord kFiles{"файл", "файла", "файлов"};

// The form of `word` that agrees with `count`; a negative count agrees as its absolute value.
std::string_view PluralForm(std::int64_t count, const CountedWord& word);

// The count and its word: "1 запись", "2 записи", "5 записей".
std::string CountOf(std::int64_t count, const CountedWord& word);

// --- Figures -------------------------------------------------------------------------------------

// "0x21A2B0": a file offset (or a size) as every message and report writes it, in uppercase hex
// digits, at least `minDigits` of them (six in messages, so that offsets line up; one where a
// script reads the number, as `tolvarin map` prints it); a negative offset as "-0x3F8001".
std::string FileOffsetText(std::int64_t offset, int minDigits = 6);

// "0x1F8000–0x1FFFFF": the byte range [start, end) by its first and last byte, as FileOffsetText
// writes them.
std::string RangeText(std::int64_t start, std::int64_t end);

// The same two, appended to `out`: a long report writes millions of them into one buffer.
void AppendFileOffset(std::string& out, std::int64_t offset, int minDigits = 6);
void AppendRange(std::string& out, std::int64_t start, std::int64_t end);

// "01A3": a value's uppercase hex digits without a prefix, at least `minDigits` of them (a length
// as a record holds it, a checksum, a CRC).
std::string HexDigits(std::uint64_t value, int minDigits);

// "C3:A2B0": an address as the pointer lines and the messages write it.
std::string Address(SnesAddress address);

// --- Lines ---------------------------------------------------------------------------------------
// Every message about one list line opens with its label the same way: «Строка NAME (BB:AAAA): …».

// "0376F7 (C3:A2B0)": a line's name and the SNES address its record holds.
std::string LineLabel(std::string_view name, std::uint8_t bank, std::uint16_t address);
std::string LineLabel(std::string_view name, SnesAddress address);

// "0376FC (строка 2)": a line whose address does not parse, by its name and its number from 1.
std::string UnparsedLineLabel(std::string_view name, std::int64_t lineNumber);

// A line as a message names it, for the sentences that name another line: its label is the
// LineLabel of `name` and `address`, or without an address the UnparsedLineLabel of `lineNumber`.
struct LineNaming {
  std::string_view name;
  std::optional<SnesAddress> address;
  std::int64_t lineNumber = 0;
};

// The label of `line` appended to `out`.
void AppendLineLabel(std::string& out, const LineNaming& line);

// "Строка <label>: <words>.": the full stop is added unless the words end in one.
std::string LineFault(std::string_view label, std::string_view words);

// "<Words>.": words that open a message, their first letter made upper case; the full stop as in
// LineFault.
std::string Sentence(std::string_view words);

// --- The user's data in messages ----------------------------------------------------------------
// Every message that quotes what the user gave (a list line, a name, a field, a path) quotes it
// through these, so that a message never holds a control byte and stays short enough to read.

// Bytes below 0x20 and 0x7F shown as \t, \n, \r or \xHH, so that they can be seen and cannot steer
// a terminal; every other byte as it is.
std::string Visible(std::string_view text);

// Makes the bytes of `text` from `from` on Visible, in place: the words of a message written
// into a buffer that already holds what comes before them.
void MakeVisibleFrom(std::string& text, std::size_t from);

// How many characters of a quoted field a message shows at most (besides the "…" marks).
inline constexpr std::size_t kShownFieldCharacters = 60;

// A field as a message quotes it: Visible, and when longer than kShownFieldCharacters characters,
// only that many around the character at byte `focus` (the part the message is about), with "…"
// where text was left out.
std::string Field(std::string_view text, std::size_t focus = 0);

}  // namespace tolvarin::texts

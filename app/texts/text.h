// The words of `tolvarin text`, `tolvarin untext` and the pack viewer's text view: table and
// script faults by their line, blocks by their @OFFSET, places by line and column.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/texts/mechanics.h"
#include "text/insert.h"
#include "text/script.h"
#include "text/table.h"

namespace tolvarin::texts {

inline constexpr CountedWord kBlocks{"блок", "блока", "блоков"};

// A table file's first fault, naming the file and the line (both lines for a duplicate key).
std::string TableFailure(const TableLineFault& fault, std::string_view path);

// A script's fault, naming the file and the line.
std::string ScriptFailure(ScriptStatus status, std::int64_t line, std::string_view path);

// A range of `text` that does not lie inside its file of `size` bytes.
std::string TextRangeOutside(std::int64_t skip, std::int64_t length, std::int64_t size,
                             std::string_view path);

// A --pad value that is not hex bytes.
std::string BadPad(std::string_view text);

// Why the script cannot go back in: the block named by its @OFFSET and header line, the place in
// its text by line and column with the text from there.
std::string InsertFailure(const InsertFault& fault, const ScriptBlock& block,
                          std::string_view inputPath);

// What untext did: "Записано 12 блоков в «out» (изменено 3)."; with resize, one line a block with
// its old and new offset.
std::string UntextReport(std::int64_t blocks, std::int64_t changed, std::string_view outputPath);
std::string BlockMoved(std::int64_t oldOffset, std::int64_t newOffset);

// The pack viewer's text view.
inline constexpr const char* kTableButton = "Таблица…";
inline constexpr const char* kTableDialogTitle = "Выберите таблицу...";
inline constexpr const char* kTableNone = "Таблица не загружена";
// "Запись 0x001234"
std::string EntryAtCursor(std::int64_t offset);

}  // namespace tolvarin::texts

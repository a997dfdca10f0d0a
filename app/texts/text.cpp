/*
 * Formats the messages of the table and script tools: a table file's first bad line, a script's
 * bad line, ranges outside a file, bad --pad values, why a script block cannot be inserted, and
 * untext's report. Blocks are named by their offset in the same @HEX form the script uses for
 * headers, and paths are framed in «» after Visible. Each failure function picks its sentence by
 * switching on the status returned by the parser or inserter; a kOk status yields only the leading
 * part.
 */
#include "app/texts/text.h"

#include <algorithm>

namespace tolvarin::texts {
namespace {

// "@001234", as the script writes the block's header.
std::string BlockName(std::int64_t offset) {
  std::string hex = FileOffsetText(offset);  // "0x001234"
  // FileOffsetText returns a "0x" prefix, which substr(2) drops, so offset 0x001234 becomes
  // "@001234", matching the script's block header.
  return "@" + hex.substr(2);
}

std::string Quoted(std::string_view path) {
  return "«" + Visible(path) + "»";
}

}  // namespace

std::string TableFailure(const TableLineFault& fault, std::string_view path) {
  // Every table message starts with the file and the line number taken from the fault. Only the
  // duplicate-key case also uses firstLine, to point at the earlier definition.
  const std::string head =
      "Таблица " + Quoted(path) + ", строка " + std::to_string(fault.line) + ": ";
  switch (fault.status) {
    case TableLineStatus::kBadLine:
      return head +
             "это не запись HEX=текст, /HEX=текст (конец) или *HEX=текст (перенос строки) с "
             "чётным числом шестнадцатеричных цифр и непустым текстом, не примечание «#…» и не "
             "пустая строка.";
    case TableLineStatus::kDuplicateKey:
      return head + "этот ключ уже задан в строке " + std::to_string(fault.firstLine) + ".";
    case TableLineStatus::kMarkerInText:
      return head + "текст содержит «<$», а так дамп пишет байты, которых нет в таблице.";
    case TableLineStatus::kOk:
      break;
  }
  // kOk, or an unlisted status, returns the heading alone, which ends in ": ".
  return head;
}

std::string ScriptFailure(ScriptStatus status, std::int64_t line, std::string_view path) {
  // The script line number is passed in separately from the status because ScriptStatus carries no
  // place of its own.
  const std::string head = "Скрипт " + Quoted(path) + ", строка " + std::to_string(line) + ": ";
  switch (status) {
    case ScriptStatus::kBadHeader:
      return head +
             "строка начинается с «@», но это не заголовок блока @СМЕЩЕНИЕ (шестнадцатеричные "
             "цифры, не больше 7FFFFFFF). Строку текста, которая начинается с «@», пишут как "
             "<$XX>.";
    case ScriptStatus::kTextBeforeBlock:
      return head + "текст стоит до первого заголовка блока @СМЕЩЕНИЕ.";
    case ScriptStatus::kOk:
      break;
  }
  return head;
}

std::string TextRangeOutside(std::int64_t skip, std::int64_t length, std::int64_t size,
                             std::string_view path) {
  return "Участок с " + FileOffsetText(skip) + " длиной " + CountOf(length, kBytes) +
         " выходит за конец файла " + Quoted(path) + " (" + CountOf(size, kBytes) + ").";
}

std::string BadPad(std::string_view text) {
  return "Заполнитель «" + Field(text) +
         "» — не байты в шестнадцатеричной записи (чётное число цифр, например 00 или FF).";
}

std::string InsertFailure(const InsertFault& fault, const ScriptBlock& block,
                          std::string_view inputPath) {
  // The block is named by the fault's offset, with its header line in the script alongside, so the
  // user can find it either way.
  const std::string name = "Блок " + BlockName(fault.offset) + " (строка " +
                           std::to_string(block.headerLine) + " скрипта)";
  switch (fault.status) {
    case InsertStatus::kOutside:
      return name + " начинается за концом файла " + Quoted(inputPath) + " (" +
             CountOf(fault.size, kBytes) + ").";
    case InsertStatus::kOutOfOrder:
      return name + " стоит после блока " + BlockName(fault.otherOffset) +
             ": блоки должны идти по возрастанию смещений.";
    case InsertStatus::kOverlap:
      return name + " начинается там же, где и блок перед ним: блоки не должны перекрываться.";
    case InsertStatus::kReadsOn:
      return name +
             ": как ни запиши его текст, последние байты читаются вместе с байтами после них, и "
             "текст прочитался бы иначе.";
    case InsertStatus::kNoEncoding: {
      // ScriptPlace converts the character position in the block's text into a line and column for
      // the message.
      const auto [line, column] = ScriptPlace(block, fault.place);
      // std::min clamps the position so substr never starts past the end. With text of size 10 and
      // place 12 the rest is empty, and the quoted excerpt is then left out.
      const std::string rest = block.text.substr(std::min(fault.place, block.text.size()));
      return name + ": в строке " + std::to_string(line) + " с символа " + std::to_string(column) +
             (rest.empty() ? std::string() : " («" + Field(rest) + "»)") +
             " текст нельзя записать байтами, которые читаются обратно тем же текстом.";
    }
    case InsertStatus::kTooLong:
      return name + " не помещается на своё место: нужно " + CountOf(fault.need, kBytes) +
             ", а места " + CountOf(fault.room, kBytes) + ".";
    case InsertStatus::kOk:
      break;
  }
  // kOk or an unlisted status returns only the block's name.
  return name;
}

std::string UntextReport(std::int64_t blocks, std::int64_t changed, std::string_view outputPath) {
  return "Записано " + CountOf(blocks, kBlocks) + " в " + Quoted(outputPath) + " (изменено " +
         CountOf(changed, kBlocks) + ").";
}

std::string BlockMoved(std::int64_t oldOffset, std::int64_t newOffset) {
  return "Блок " + BlockName(oldOffset) + " → " + BlockName(newOffset);
}

std::string EntryAtCursor(std::int64_t offset) {
  return "Запись " + FileOffsetText(offset);
}

}  // namespace tolvarin::texts

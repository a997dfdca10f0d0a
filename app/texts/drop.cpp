/*
 * Builds the window's messages for a drop it cannot load: a count of files other than one, a
 * folder, or a file that is neither a pointer list nor big enough for an image.
 */
#include "app/texts/drop.h"

namespace tolvarin::texts {
namespace {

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
  // The size is shown in whole KiB, rounded down: 32767 bytes reads as "31 КиБ".
  return "Файл \"" + Visible(path) +
         "\" не похож ни на список указателей (его первая строка не указатель), ни на образ РОМ "
         "(он меньше " +
         std::to_string(smallestImage / 1024) + " КиБ). Ничего не загружено.";
}

}  // namespace tolvarin::texts

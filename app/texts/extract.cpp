/*
 * Words the refusals and the closing count of pack extraction: a name unfit for a file, two names
 * that fold to one file in a case-insensitive folder, a packs folder whose link leads nowhere, and
 * the count message. BadPackName and the folder message quote the user's data through Visible.
 */
#include "app/texts/extract.h"

#include "app/texts/mechanics.h"

namespace tolvarin::texts {

std::string BadPackName(std::string_view name) {
  return "имя «" + Visible(name) +
         "» не годится для файла пакета. Имя не может содержать / \\ : < > \" | ? * "
         "и управляющие символы, состоять из одних точек или быть именем устройства "
         "(CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9).";
}

std::string NamesShareAFile(std::string_view name, std::string_view earlierName,
                            std::string_view earlierLabel) {
  return "файл пакета «" + std::string(name) + ".smc» совпал бы с файлом «" +
         std::string(earlierName) + ".smc» строки " + std::string(earlierLabel) +
         ": в этой папке имена, различающиеся только регистром букв, означают один файл. "
         "Переименуйте один из пакетов в списке.";
}

std::string PacksFolderLinkLeadsNowhere(std::string_view folderFullPath, std::string_view target) {
  std::string text = "Папка для пакетов \"" + Visible(folderFullPath) +
                     "\" — символическая ссылка на несуществующее место";
  // An empty target means the link could not be read back, so the quoted target is left out and
  // the sentence runs straight to the full stop.
  if (!target.empty()) {
    text += " \"" + Visible(target) + "\"";
  }
  return text +
         ". Удалите ссылку или создайте папку, на которую она указывает; ничего не записано.";
}

std::string Extracted(int count) {
  // The count is not agreed through CountOf: "пакет(ов)" stays fixed because this message is
  // matched word for word.
  return "Вынуто " + std::to_string(count) + " пакет(ов)!";
}

}  // namespace tolvarin::texts

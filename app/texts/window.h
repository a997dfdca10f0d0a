// The window's own words: its caption, the titles of its file dialogs and its About box.
#pragma once

namespace tolvarin::texts {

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

}  // namespace tolvarin::texts

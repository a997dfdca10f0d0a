/*
 * Formats the messages for reading a PNG and for untile, which turns an edited PNG back into pack
 * bytes, plus repack's notes when a PNG stands in for a pack. PngReadFailure and UntileFailure
 * switch on the fault's status and take positions, colours and counts from the fault record and
 * the request. The helpers in the anonymous namespace render points, hex digits, RGB colours and
 * joined lists. The settings messages describe what the caller found or chose; the functions
 * themselves read no file.
 */
#include "app/texts/untile.h"

#include <cstdio>

#include "app/texts.h"

namespace tolvarin::texts {
namespace {

std::string Quoted(std::string_view path) {
  return "«" + Visible(path) + "»";
}

std::string Point(std::int64_t x, std::int64_t y) {
  return "x=" + std::to_string(x) + ", y=" + std::to_string(y);
}

// "%0*X" pads to `digits` upper-case hex digits, so Hex(0x7F, 2) gives "7F" and Hex(0x1F, 4) gives
// "001F".
std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Only red, green and blue are printed, in decimal. The 8-bit channels are promoted to integers by
// std::to_string, so they print as digits rather than characters.
std::string ColorText(const Rgba8& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Items are separated by ", ", except that " и " comes before the last one. {"a", "b", "c"} gives
// "a, b и c", one item stands alone, and an empty vector gives "".
std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += i == 0 ? "" : (i + 1 == items.size() ? " и " : ", ");
    out += items[i];
  }
  return out;
}

}  // namespace

std::string PngReadFailure(const PngReadFault& fault, std::string_view path) {
  const std::string file = "PNG " + Quoted(path);
  // The chunk suffix, with that chunk's offset, is added only when the fault names a chunk;
  // otherwise the sentences read without a location.
  const std::string chunk =
      fault.chunk.empty()
          ? std::string()
          : " в блоке " + Visible(fault.chunk) + " (смещение " + FileOffsetText(fault.offset) + ")";
  switch (fault.status) {
    case PngReadStatus::kOk:
      break;
    case PngReadStatus::kNotPng:
      return "Файл " + Quoted(path) + " — не PNG: он не начинается с подписи PNG.";
    case PngReadStatus::kTruncated:
      return file + " обрывается" + chunk + ": файл неполный.";
    case PngReadStatus::kBadCrc:
      return file + " повреждён: контрольная сумма не сходится" + chunk + ".";
    case PngReadStatus::kBadHeader:
      return file + " повреждён: заголовок IHDR отсутствует или неверен" + chunk + ".";
    case PngReadStatus::kBadChunk:
      return file + " повреждён: неверный блок" + chunk + ".";
    case PngReadStatus::kUnknownCritical:
      return file + " не прочитать: блок " + Visible(fault.chunk) +
             " обязателен для понимания картинки, а этот формат программе неизвестен.";
    case PngReadStatus::kNoImageData:
      return file + " повреждён: в нём нет данных картинки (IDAT).";
    case PngReadStatus::kBadImageData:
      return file + " повреждён: данные картинки не распаковываются или не той длины.";
    case PngReadStatus::kTooLarge:
      // A positive width means the header was read, so the limits can be quoted against the actual
      // size. Otherwise the failure was an allocation, and only memory is blamed.
      if (fault.width > 0) {
        return file + " слишком велик: " + std::to_string(fault.width) + "×" +
               std::to_string(fault.height) + " точек; каждая сторона — не больше " +
               std::to_string(kMaxPngSide) + ", а распакованная картинка — не больше " +
               CountOf(kMaxPngImageBytes, kBytes) + ".";
      }
      return file + " слишком велик: не хватило памяти.";
  }
  return {};
}

std::string UntileFailure(const UntileFault& f, const UntileRequest& r, std::string_view path) {
  const std::string png = "PNG " + Quoted(path);
  switch (f.status) {
    case UntileStatus::kOk:
      break;
    case UntileStatus::kBadDepth:
      return "Глубина цвета тайлов — 1, 2, 4 или 8 бит на точку, а не " + std::to_string(r.bpp) +
             ".";
    case UntileStatus::kBadColumns:
      return "Столбцов тайлов может быть от 1 до " + std::to_string(kMaxTileColumns) + ", а не " +
             std::to_string(r.columns) + ".";
    case UntileStatus::kBadScale:
      return "Масштаб может быть от 1 до " + std::to_string(kMaxPngScale) + ", а не " +
             std::to_string(r.scale) + ".";
    case UntileStatus::kBadPalette:
      // The message states the colour count that one palette row holds at the requested depth.
      return "Палитра не подходит к глубине: нужно " + CountOf(PaletteRowColors(r.bpp), kColors) +
             ".";
    case UntileStatus::kNoTiles:
      return "Нет данных для тайлов: область тайлов пуста.";
    case UntileStatus::kWrongWidth:
      // `expected` is the width required by the request: columns × 8 pixels × scale, as the
      // sentence spells out.
      return png + ": ширина " + CountOf(f.actual, kPixels) + ", а нужно " +
             std::to_string(f.expected) + " — " + CountOf(r.columns, kColumns) +
             " тайлов по 8 точек в масштабе " + std::to_string(r.scale) + ".";
    case UntileStatus::kPartRow:
      return png + ": высота " + CountOf(f.actual, kPixels) +
             " — не целое число рядов тайлов (ряд — " + CountOf(f.expected, kPixels) + ").";
    // `actual` is the number of tiles the picture has room for and `expected` is the number in the
    // data. The hint points to --tiles for shrinking the count.
    case UntileStatus::kTooFewTiles:
      return png + ": в картинке место для " + CountOf(f.actual, kTiles) + ", а в данных их " +
             std::to_string(f.expected) + ". Чтобы тайлов стало меньше, укажите --tiles.";
    case UntileStatus::kIndexTooLarge:
      return png + ", точка " + Point(f.x, f.y) + ": значение " + std::to_string(f.index) +
             " не годится в индекс — при глубине " + CountOf(r.bpp, kBits) +
             " на точку индексы от 0 до " + std::to_string(PaletteRowColors(r.bpp) - 1) +
             " (и не дальше палитры PNG).";
    case UntileStatus::kTransparent:
      // The alpha value is printed as two hex digits. A fully transparent pixel is accepted only
      // as index 0 under --transparent.
      return png + ", точка " + Point(f.x, f.y) + " прозрачна (альфа 0x" + Hex(f.color.a, 2) +
             "): прозрачная точка — это индекс 0 только с --transparent («0 прозрачный»).";
    case UntileStatus::kPartAlpha:
      // The text states the accepted bands: alpha below 0x10 counts as transparent, and 0xF0 or
      // above as opaque.
      return png + ", точка " + Point(f.x, f.y) + " полупрозрачна (альфа 0x" + Hex(f.color.a, 2) +
             "): точка должна быть прозрачной (альфа меньше 0x10) или непрозрачной (от 0xF0).";
    case UntileStatus::kNotInPalette:
      // The colour is given as its RGB and as its four-digit SNES value, with the first pixel
      // where it appears.
      return png + ": цвета " + ColorText(f.color) + " (SNES " + Hex(f.snes, 4) +
             ") нет в строке палитры; впервые он в точке " + Point(f.x, f.y) + ".";
    case UntileStatus::kAmbiguous:
      // Two palette indices, `index` and `other`, hold the same colour. The advice is to save with
      // a palette that starts at this row, so that indices are taken as they are.
      return png + ", точка " + Point(f.x, f.y) + ": цвет " + ColorText(f.color) + " (SNES " +
             Hex(f.snes, 4) + ") стоит в строке палитры и под индексом " + std::to_string(f.index) +
             ", и под индексом " + std::to_string(f.other) +
             ", и по цвету не понять, какой из них. Сохраните PNG с палитрой, которая начинается "
             "с этой строки, — тогда индексы берутся как есть.";
    case UntileStatus::kMixedSquare:
      // cellX and cellY are the corner of the scale × scale square for one source pixel; x and y
      // are the first pixel in it that differs.
      return png + ": квадрат " + std::to_string(r.scale) + "×" + std::to_string(r.scale) +
             " с углом в точке " + Point(f.cellX, f.cellY) + " (тайл " + std::to_string(f.tile) +
             ") не одного цвета: точка " + Point(f.x, f.y) + " другого.";
    case UntileStatus::kPaddingNotZero:
      return png + ", точка " + Point(f.x, f.y) + " стоит после последнего тайла (место тайла " +
             std::to_string(f.tile) + "), и в ней индекс " + std::to_string(f.index) +
             ", а не 0. Чтобы тайлов стало больше, укажите --tiles.";
    case UntileStatus::kCutDropsData:
      // r.areaBytes is the byte size of the data area into which the last tile does not fully fit.
      return png + ": последний тайл (" + std::to_string(f.tile) +
             ") входит в данные не целиком — в них " + CountOf(r.areaBytes, kBytes) +
             ", — а его отрезанная часть не пуста. Чтобы тайл вошёл целиком, укажите "
             "--tiles.";
  }
  return {};
}

std::string PaletteLineFailure(std::string_view path, std::int64_t line) {
  return "Палитра " + Quoted(path) + " не прочитана: строка " + std::to_string(line) +
         " — не то, что в этом месте бывает в палитре GIMP или JASC (три числа 0–255 — красный, "
         "зелёный, синий).";
}

std::string SettingsMissing(std::string_view path, bool malformed,
                            const std::vector<std::string>& defaulted) {
  // `malformed` picks between an unreadable settings record and a missing one. The list of
  // defaulted parameters is appended only when it is not empty.
  std::string text = "PNG " + Quoted(path) +
                     (malformed ? " хранит запись о том, как его рисовали, но она не читается"
                                : " не хранит записи о том, как его рисовали (её мог убрать "
                                  "графический редактор)") +
                     ": укажите --bpp.";
  if (!defaulted.empty()) {
    text += " Не указанные параметры берутся по умолчанию: " + Joined(defaulted) + ".";
  }
  return text;
}

// Repack cannot ask for --bpp, so it refuses the PNG instead of guessing its settings.
std::string RepackPngWithoutSettings(std::string_view path, bool malformed) {
  return "PNG " + Quoted(path) +
         (malformed ? " хранит запись о том, как его рисовали, но она не читается"
                    : " не хранит записи о том, как его рисовали (её мог убрать графический "
                      "редактор)") +
         ", и repack не знает, как его читать. Загрузите его в пакет командой untile с нужными "
         "параметрами или уберите из папки.";
}

std::string SettingsDefaulted(std::string_view path, const std::vector<std::string>& defaulted) {
  return "PNG " + Quoted(path) +
         " не хранит записи о том, как его рисовали; взяты по умолчанию: " + Joined(defaulted) +
         ".";
}

std::string OptionDisagrees(std::string_view option, std::string_view given,
                            std::string_view remembered) {
  // The text reports that the option's given value was used over the value remembered in the PNG.
  return std::string(option) + " " + std::string(given) + " расходится с записью в PNG (" +
         std::string(remembered) + "); взято " + std::string(given) + ".";
}

std::string LengthDisagrees(std::int64_t drawnBytes, std::int64_t packBytes) {
  return "PNG нарисован с данных длиной " + CountOf(drawnBytes, kBytes) + ", а в файле пакета " +
         CountOf(packBytes, kBytes) + "; длина взята из файла пакета.";
}

std::string UntileSkipPastEnd(std::int64_t skip, std::int64_t packBytes) {
  return "Пропуск в " + CountOf(skip, kBytes) + " выходит за конец файла пакета: в нём " +
         CountOf(packBytes, kBytes) + ".";
}

std::string UntileBadTileCount(std::int64_t tiles) {
  return "Тайлов может быть от 1, а не " + std::to_string(tiles) + ".";
}

std::string UntileDone(std::string_view path, std::int64_t bytes, std::int64_t changed,
                       std::int64_t tiles) {
  static constexpr CountedWord kChanged{"изменён", "изменены", "изменено"};
  // PluralForm picks the participle form to agree with `changed`; the total tile count follows as
  // a bare number.
  return "Записано " + CountOf(bytes, kBytes) + " в " + Quoted(path) + ": " +
         std::string(PluralForm(changed, kChanged)) + " " + CountOf(changed, kTiles) + " из " +
         std::to_string(tiles) + ".";
}

std::string UntileQuestion(std::string_view pngPath, std::string_view packPath,
                           std::int64_t changed, std::int64_t tiles) {
  static constexpr CountedWord kWillChange{"Изменится", "Изменятся", "Изменится"};
  // The verb form is chosen from `changed` through kWillChange.
  return "Загрузить " + Quoted(pngPath) + " в файл пакета " + Quoted(packPath) + "? " +
         std::string(PluralForm(changed, kWillChange)) + " " + CountOf(changed, kTiles) + " из " +
         std::to_string(tiles) + ".";
}

std::string PngWithoutPackFile(std::string_view pngPath, std::string_view packPath) {
  return "Рядом с PNG " + Quoted(pngPath) + " нет файла пакета " + Quoted(packPath) +
         ": PNG загружается в байты пакета, а их нет. Выньте пакет (Decompress) или уберите PNG "
         "из папки.";
}

std::string RepackFromPng(const std::vector<std::string>& names) {
  static constexpr CountedWord kTaken{"Взят", "Взяты", "Взято"};
  // The size is cast to int64 to match PluralForm and CountOf.
  const auto count = static_cast<std::int64_t>(names.size());
  return std::string(PluralForm(count, kTaken)) + " из PNG " + CountOf(count, kPacks) + ": " +
         Joined(names) + ".";
}

}  // namespace tolvarin::texts

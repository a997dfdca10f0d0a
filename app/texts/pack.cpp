/*
 * Builds the Russian messages for a pack that cannot be decoded and for addresses and file sizes
 * that do not fit the image. Each function only assembles text from the figures it is given:
 * offsets go through FileOffsetText and counts through CountOf.
 */
#include "app/texts/pack.h"

#include "base/error.h"

namespace tolvarin::texts {

std::string DecodeFailure(DecodeStatus status, std::int64_t offset, std::int64_t length,
                          std::int64_t size, PackSource source) {
  // The source noun is chosen once and reused in both the sentence and the figures, so image and
  // file faults share one set of wordings.
  const std::string of = source == PackSource::kImage ? "образа" : "файла";
  // The figures are built once and appended to three of the fault cases. The length is printed as
  // at least four hex digits, so a length of 8 reads "0x0008".
  const std::string figures = " (смещение " + FileOffsetText(offset) + ", длина 0x" +
                              HexDigits(static_cast<std::uint64_t>(length), 4) + ", размер " + of +
                              " " + FileOffsetText(size) + ")";
  switch (status) {
    case DecodeStatus::kOk:
      break;
    case DecodeStatus::kNegativeLength:
      // A negative length gets the shared range-check text with no figures.
      return std::string(msg::kRangeCheck);
    case DecodeStatus::kOffsetOutsideImage:
      // The sign of the offset picks the wording. An offset of -4 reads "before the start";
      // 0x080000 in a 0x040000 image reads "past the end".
      return (offset < 0 ? "пакет начинается до начала " : "пакет начинается за концом ") + of +
             figures;
    case DecodeStatus::kLengthTooLong:
      return "пакет такой длины не поместится в остаток " + of + figures;
    case DecodeStatus::kRunsPastEnd:
      return "группы пакета выходят за конец " + of + figures;
  }
  // kOk, and any value outside the listed enumerators, yields an empty string.
  return {};
}

std::string AddressBeforeImage(SnesAddress address, std::int64_t offset) {
  return "Адрес " + Address(address) + " указывает до начала образа (смещение " +
         FileOffsetText(offset, 1) + ").";
}

std::string TooShortForCopierHeader(std::int64_t size) {
  return "В файле образа " + CountOf(size, kBytes) + ", меньше заголовка копировщика (512 байт).";
}

}  // namespace tolvarin::texts

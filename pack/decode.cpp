#include <cstdint>
#include <cstdio>

#include "base/error.h"
#include "pack/codec_paths.h"
#include "pack/pack.h"

namespace tolvarin {

std::string IntToBin(int value) {
  std::string digits;
  while (value >= 1) {
    digits.insert(digits.begin(), (value % 2) != 0 ? '1' : '0');
    value /= 2;
  }
  digits.insert(0, "00000000");
  return digits.substr(digits.size() - 8);
}

namespace pack_internal {

DecodeStatus CheckDecodeRequest(std::size_t imageSize, std::int32_t offset, std::int32_t length) {
  if (length < 0) {
    return DecodeStatus::kNegativeLength;
  }
  if (length == 0) {
    return DecodeStatus::kOk;
  }
  if (offset < 0 || static_cast<std::size_t>(offset) >= imageSize) {
    return DecodeStatus::kOffsetOutsideImage;
  }
  const std::uint64_t groups = (static_cast<std::uint64_t>(length) + 7) / 8;
  if (2 * groups > imageSize - static_cast<std::size_t>(offset)) {
    return DecodeStatus::kLengthTooLong;
  }
  return DecodeStatus::kOk;
}

bool BeginDecode(std::size_t imageSize, std::int32_t offset, std::int32_t length,
                 std::vector<std::uint8_t>& out, DecodeStatus& status) {
  status = CheckDecodeRequest(imageSize, offset, length);
  if (status != DecodeStatus::kOk || length == 0) {
    out.clear();
    return false;
  }
  out.resize(static_cast<std::size_t>(length));
  return true;
}

DecodeStatus DecodeGroupsCarefully(std::span<const std::uint8_t> image, std::size_t position,
                                   std::size_t produced, std::vector<std::uint8_t>& out) {
  const std::size_t end = image.size();
  std::size_t p = position;
  std::size_t i = produced;
  while (i < out.size()) {
    if (p + 2 > end) {
      out.clear();
      return DecodeStatus::kRunsPastEnd;
    }
    const std::uint8_t flags = image[p];
    const std::uint8_t fill = image[p + 1];
    p += 2;
    for (int k = 0; k < 8 && i < out.size(); ++k) {
      if ((flags >> (7 - k)) & 1) {
        if (p >= end) {
          out.clear();
          return DecodeStatus::kRunsPastEnd;
        }
        out[i++] = image[p++];
      } else {
        out[i++] = fill;
      }
    }
  }
  return DecodeStatus::kOk;
}

}  // namespace pack_internal

DecodeStatus TryDecodePackPlain(std::span<const std::uint8_t> image, std::int32_t offset,
                                std::int32_t length, std::vector<std::uint8_t>& out) {
  out.clear();
  if (DecodeStatus status = pack_internal::CheckDecodeRequest(image.size(), offset, length);
      status != DecodeStatus::kOk || length == 0) {
    return status;
  }
  out.resize(static_cast<std::size_t>(length));
  return pack_internal::DecodeGroupsCarefully(image, static_cast<std::size_t>(offset), 0, out);
}

DecodeStatus TryDecodePack(std::span<const std::uint8_t> image, std::int32_t offset,
                           std::int32_t length, std::vector<std::uint8_t>& out) {
  return pack_internal::TryDecodePackWith(pack_internal::BestCodecPath(), image, offset, length,
                                          out);
}

namespace {

// " (смещение 0x21A2B0, длина 0x0800, размер файла 0x400000)."
std::string Figures(std::size_t size, std::int32_t offset, std::int32_t length) {
  char text[96];
  std::snprintf(text, sizeof text, " (смещение %s0x%X, длина 0x%04X, размер файла 0x%zX).",
                offset < 0 ? "-" : "",
                offset < 0 ? 0u - static_cast<unsigned>(offset) : static_cast<unsigned>(offset),
                static_cast<unsigned>(length), size);
  return text;
}

}  // namespace

std::vector<std::uint8_t> DecodePack(std::span<const std::uint8_t> image, std::int32_t offset,
                                     std::int32_t length) {
  std::vector<std::uint8_t> out;
  switch (TryDecodePack(image, offset, length, out)) {
    case DecodeStatus::kOk:
      return out;
    case DecodeStatus::kNegativeLength:
      throw RangeError(std::string(msg::kRangeCheck));
    case DecodeStatus::kOffsetOutsideImage:
      throw DataError("Пакет начинается вне файла" + Figures(image.size(), offset, length));
    case DecodeStatus::kLengthTooLong:
      throw DataError("Пакет такой длины не поместится в остаток файла" +
                      Figures(image.size(), offset, length));
    case DecodeStatus::kRunsPastEnd:
      throw DataError("Пакет выходит за конец файла" + Figures(image.size(), offset, length));
  }
  throw DataError("Пакет не распакован.");
}

}  // namespace tolvarin

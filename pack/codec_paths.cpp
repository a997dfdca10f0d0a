// Which path runs: the table of paths and the public entry points that dispatch through it.
#include "pack/codec_paths.h"

#include <cstdio>
#include <string>

#include "base/error.h"

namespace tolvarin {
namespace pack_internal {

// Defined by fast_loops.h in each fast_*.cpp, where the target can be built.
DecodeStatus TryDecodePackScalar(std::span<const std::uint8_t> image, std::int32_t offset,
                                 std::int32_t length, ByteBuffer& out);
ByteBuffer EncodePackScalar(std::span<const std::uint8_t> data);
DecodeStatus TryDecodePackSsse3(std::span<const std::uint8_t> image, std::int32_t offset,
                                std::int32_t length, ByteBuffer& out);
ByteBuffer EncodePackSsse3(std::span<const std::uint8_t> data);
DecodeStatus TryDecodePackNeon(std::span<const std::uint8_t> image, std::int32_t offset,
                               std::int32_t length, ByteBuffer& out);
ByteBuffer EncodePackNeon(std::span<const std::uint8_t> data);

namespace {

bool Always() {
  return true;
}

[[maybe_unused]] bool HasSsse3() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

constexpr CodecPath kPaths[] = {
    {"plain", &TryDecodePackPlain, &EncodePackPlain, &Always},
    {"scalar", &TryDecodePackScalar, &EncodePackScalar, &Always},
#if defined(__x86_64__)
    {"ssse3", &TryDecodePackSsse3, &EncodePackSsse3, &HasSsse3},
#endif
#if defined(__aarch64__)
    {"neon", &TryDecodePackNeon, &EncodePackNeon, &Always},  // every ARM64 CPU has NEON
#endif
};

}  // namespace

std::span<const CodecPath> CodecPaths() {
  return kPaths;
}

std::vector<CodecPath> AvailableCodecPaths() {
  std::vector<CodecPath> paths;
  for (const CodecPath& path : kPaths) {
    if (path.runsHere()) {
      paths.push_back(path);
    }
  }
  return paths;
}

const CodecPath& BestCodecPath() {
  // The CPU does not change while the program runs: ask once.
  static const CodecPath& best = []() -> const CodecPath& {
    const CodecPath* found = &kPaths[0];
    for (const CodecPath& path : kPaths) {
      found = path.runsHere() ? &path : found;
    }
    return *found;
  }();
  return best;
}

}  // namespace pack_internal

DecodeStatus TryDecodePack(std::span<const std::uint8_t> image, std::int32_t offset,
                           std::int32_t length, ByteBuffer& out) {
  return pack_internal::BestCodecPath().decode(image, offset, length, out);
}

ByteBuffer EncodePack(std::span<const std::uint8_t> data) {
  return pack_internal::BestCodecPath().encode(data);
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

ByteBuffer DecodePack(std::span<const std::uint8_t> image, std::int32_t offset,
                      std::int32_t length) {
  ByteBuffer out;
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

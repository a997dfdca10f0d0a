#include "pack/codec_paths.h"

namespace tolvarin::pack_internal {
namespace {

constexpr CodecTables MakeCodecTables() {
  CodecTables tables{};
  for (int flags = 0; flags < 256; ++flags) {
    int literals = 0;
    for (int k = 0; k < 8; ++k) {
      if ((flags >> (7 - k)) & 1) {
        tables.groupIndex[flags][k] = static_cast<std::uint8_t>(2 + literals);
        tables.literalPositions[flags][literals] = static_cast<std::uint8_t>(k);
        ++literals;
      } else {
        tables.groupIndex[flags][k] = 1;
      }
    }
    tables.groupSize[flags] = static_cast<std::uint8_t>(2 + literals);
  }
  return tables;
}

bool HasSsse3() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

CodecPath FindBestCodecPath() {
#if defined(__aarch64__)
  return CodecPath::kNeon;
#else
  return HasSsse3() ? CodecPath::kSsse3 : CodecPath::kScalar;
#endif
}

}  // namespace

constinit const CodecTables kCodecTables = MakeCodecTables();

std::string_view CodecPathName(CodecPath path) {
  switch (path) {
    case CodecPath::kPlain:
      return "plain";
    case CodecPath::kScalar:
      return "scalar";
    case CodecPath::kSsse3:
      return "ssse3";
    case CodecPath::kNeon:
      return "neon";
  }
  return "?";
}

std::vector<CodecPath> AvailableCodecPaths() {
  std::vector<CodecPath> paths = {CodecPath::kPlain, CodecPath::kScalar};
#if defined(__aarch64__)
  paths.push_back(CodecPath::kNeon);
#endif
  if (HasSsse3()) {
    paths.push_back(CodecPath::kSsse3);
  }
  return paths;
}

CodecPath BestCodecPath() {
  // The CPU does not change while the program runs: ask once.
  static const CodecPath best = FindBestCodecPath();
  return best;
}

DecodeStatus TryDecodePackWith(CodecPath path, std::span<const std::uint8_t> image,
                               std::int32_t offset, std::int32_t length,
                               std::vector<std::uint8_t>& out) {
  switch (path) {
    case CodecPath::kPlain:
      break;
    case CodecPath::kScalar:
      return TryDecodePackScalar(image, offset, length, out);
    case CodecPath::kSsse3:
#if defined(__x86_64__)
      return TryDecodePackSsse3(image, offset, length, out);
#else
      break;
#endif
    case CodecPath::kNeon:
#if defined(__aarch64__)
      return TryDecodePackNeon(image, offset, length, out);
#else
      break;
#endif
  }
  return TryDecodePackPlain(image, offset, length, out);
}

std::vector<std::uint8_t> EncodePackWith(CodecPath path, std::span<const std::uint8_t> data) {
  switch (path) {
    case CodecPath::kPlain:
      break;
    case CodecPath::kScalar:
      return EncodePackScalar(data);
    case CodecPath::kSsse3:
#if defined(__x86_64__)
      return EncodePackSsse3(data);
#else
      break;
#endif
    case CodecPath::kNeon:
#if defined(__aarch64__)
      return EncodePackNeon(data);
#else
      break;
#endif
  }
  return EncodePackPlain(data);
}

}  // namespace tolvarin::pack_internal

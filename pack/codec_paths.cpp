// Which path runs: the table of paths and the public entry points that dispatch through it.
#include "pack/codec_paths.h"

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

}  // namespace tolvarin

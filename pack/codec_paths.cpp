// Which path runs: the table of paths and the public entry points that dispatch through it.
#include "pack/codec_paths.h"

#include "pack/codec_internal.h"

namespace tolvarin {
namespace pack_internal {

// Defined by fast_loops.h in each fast_*.cpp, where the target can be built.
#define TOLVARIN_DECLARE_PATH(Name)                                                          \
  DecodeStatus TryDecodePack##Name(std::span<const std::uint8_t> image, std::int32_t offset, \
                                   std::int32_t length, ByteBuffer& out);                    \
  void DecodeWholeGroups##Name(std::span<const std::uint8_t> image, std::size_t& position,   \
                               std::uint8_t* out, std::size_t& produced,                     \
                               std::size_t fullGroupsEnd);                                   \
  void EncodePackInto##Name(std::span<const std::uint8_t> data, ByteBuffer& out);
// Scalar's, Ssse3's and Neon's functions are declared on every build, but kPaths names the Ssse3
// and Neon ones only under their architecture's define, so a build for another architecture never
// needs their definitions.
TOLVARIN_DECLARE_PATH(Scalar)
TOLVARIN_DECLARE_PATH(Ssse3)
TOLVARIN_DECLARE_PATH(Neon)
#undef TOLVARIN_DECLARE_PATH

namespace {

bool Always() {
  return true;
}

// It is [[maybe_unused]] because only the x86-64 row of kPaths refers to it. It needs both SSSE3
// and POPCNT, and on other compilers or architectures it answers false.
[[maybe_unused]] bool HasSsse3() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
#else
  return false;
#endif
}

// The order is slowest first, and BestCodecPath depends on it because it takes the last row that
// runs. "plain" comes first with Always, so at least one row always runs.
constexpr CodecPath kPaths[] = {
    {"plain", &TryDecodePackPlain, &DecodeWholeGroupsPlain, &EncodePackIntoPlain, &Always},
    {"scalar", &TryDecodePackScalar, &DecodeWholeGroupsScalar, &EncodePackIntoScalar, &Always},
#if defined(__x86_64__)
    {"ssse3", &TryDecodePackSsse3, &DecodeWholeGroupsSsse3, &EncodePackIntoSsse3, &HasSsse3},
#endif
#if defined(__aarch64__)
    // Every ARM64 CPU has NEON.
    {"neon", &TryDecodePackNeon, &DecodeWholeGroupsNeon, &EncodePackIntoNeon, &Always},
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
    // Starting at "plain", which always runs, means `found` is valid even if no later row matches.
    // For example, on an x86-64 CPU without SSSE3, plain and scalar match and ssse3 does not, so
    // the result is scalar.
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
  ByteBuffer out;
  pack_internal::BestCodecPath().encode(data, out);
  return out;
}

// Unlike EncodePack, this writes into the caller's buffer. Its storage can then be reused from
// call to call.
void EncodePackInto(std::span<const std::uint8_t> data, ByteBuffer& out) {
  pack_internal::BestCodecPath().encode(data, out);
}

DecodeStatus DecodePackPieces(std::uint64_t imageSize, std::int32_t offset, std::int32_t length,
                              const PackPieceReader& read, const PackPieceWriter& write) {
  // This uses the production window and piece sizes. Tests call DecodePackPiecesWith directly to
  // make both small.
  return pack_internal::DecodePackPiecesWith(pack_internal::BestCodecPath(), kPackWindow,
                                             kPackPiece, imageSize, offset, length, read, write);
}

}  // namespace tolvarin

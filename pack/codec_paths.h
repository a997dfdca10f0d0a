// The codec's interchangeable code paths, for the tests and benchmarks that hold them side by side.
// Everything else calls TryDecodePack / EncodePack, which pick the best path this CPU runs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pack/pack.h"

namespace tolvarin::pack_internal {

enum class CodecPath {
  kPlain,   // TryDecodePackPlain / EncodePackPlain, the byte-at-a-time reference
  kScalar,  // table-driven, portable C++, for CPUs without a vector path
  kSsse3,   // x86-64 with SSSE3 and POPCNT, chosen at run time
  kNeon,    // ARM64, always present there
};

std::string_view CodecPathName(CodecPath path);

// Every path this build has and this CPU can run, the plain one first.
std::vector<CodecPath> AvailableCodecPaths();

// The path TryDecodePack and EncodePack use on this CPU.
CodecPath BestCodecPath();

// The codec through one given path; the path must be one of AvailableCodecPaths().
DecodeStatus TryDecodePackWith(CodecPath path, std::span<const std::uint8_t> image,
                               std::int32_t offset, std::int32_t length,
                               std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> EncodePackWith(CodecPath path, std::span<const std::uint8_t> data);

// --- Shared by the paths -------------------------------------------------------------------------

// Checks that need no decoding: the length's sign, the start inside the image, and whether the
// rest of the image could hold the two fixed bytes of every group the length needs.
DecodeStatus CheckDecodeRequest(std::size_t imageSize, std::int32_t offset, std::int32_t length);

// The fast paths' start: checks the request and sizes `out` to `length`. Returns false, with
// `status` set and `out` cleared, when there is nothing to decode (a refused request or length 0).
// Every byte of `out` is then written by the path, so a caller's buffer reused from pack to pack
// is not zeroed first; only growth is.
bool BeginDecode(std::size_t imageSize, std::int32_t offset, std::int32_t length,
                 std::vector<std::uint8_t>& out, DecodeStatus& status);

// Decodes groups one byte at a time from image[position], filling out[produced ..), checking
// every read against the image's end. Every path ends with it, so a pack that runs past the end
// is reported in exactly the same way whichever path decoded its first groups. Clears `out` on
// failure.
DecodeStatus DecodeGroupsCarefully(std::span<const std::uint8_t> image, std::size_t position,
                                   std::size_t produced, std::vector<std::uint8_t>& out);

// Appends the encoding of one group of `count` (1 to 8) bytes, as the format's rules say.
void AppendGroupPlain(const std::uint8_t* group, std::size_t count, std::vector<std::uint8_t>& out);

// The most bytes EncodePack can give for `size` input bytes: 9 per group of eight.
inline std::size_t MaxPackedSize(std::size_t size) {
  return (size + 7) / 8 * 9;
}

// Per flag byte F, for the decoder: output position k takes byte kGroupIndex[F][k] of the group,
// counted from the flag byte, so 1 is the fill byte and 2 + r the r-th literal.
// For the encoder: kLiteralPositions[F] lists the positions whose bit is set, in order.
struct alignas(64) CodecTables {
  std::uint8_t groupIndex[256][16];
  std::uint8_t literalPositions[256][16];
  std::uint8_t groupSize[256];  // 2 + popcount(F)
};
extern const CodecTables kCodecTables;

// Fast paths, declared for the dispatcher; each is only defined where it can be built.
DecodeStatus TryDecodePackScalar(std::span<const std::uint8_t> image, std::int32_t offset,
                                 std::int32_t length, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> EncodePackScalar(std::span<const std::uint8_t> data);
DecodeStatus TryDecodePackSsse3(std::span<const std::uint8_t> image, std::int32_t offset,
                                std::int32_t length, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> EncodePackSsse3(std::span<const std::uint8_t> data);
DecodeStatus TryDecodePackNeon(std::span<const std::uint8_t> image, std::int32_t offset,
                               std::int32_t length, std::vector<std::uint8_t>& out);
std::vector<std::uint8_t> EncodePackNeon(std::span<const std::uint8_t> data);

}  // namespace tolvarin::pack_internal

// The codec's interchangeable code paths, in one table that the dispatcher, the tests and the
// benchmark all read. Everything else calls TryDecodePack / EncodePack, which use the best path
// this CPU runs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pack/pack.h"

namespace tolvarin::pack_internal {

struct CodecPath {
  std::string_view name;
  DecodeStatus (*decode)(std::span<const std::uint8_t> image, std::int32_t offset,
                         std::int32_t length, ByteBuffer& out);
  // The decoder's fast part, for decoding piece by piece (see DecodeWholeGroupsPlain).
  void (*decodeWholeGroups)(std::span<const std::uint8_t> image, std::size_t& position,
                            std::uint8_t* out, std::size_t& produced, std::size_t fullGroupsEnd);
  void (*encode)(std::span<const std::uint8_t> data, ByteBuffer& out);  // as EncodePackInto
  bool (*runsHere)();  // whether this CPU has the instructions the path uses
};

// Every path this build has, slowest first: "plain" (TryDecodePackPlain / EncodePackPlain, the
// byte-at-a-time reference), "scalar" (table-driven portable C++), then the vector path of the
// architecture: "ssse3" on x86-64 with SSSE3 and POPCNT, "neon" on ARM64.
std::span<const CodecPath> CodecPaths();

// The paths of CodecPaths() this CPU runs, in the same order.
std::vector<CodecPath> AvailableCodecPaths();

// The path TryDecodePack and EncodePack use: the last one this CPU runs.
const CodecPath& BestCodecPath();

// DecodePackPieces on the given path, with the window of image bytes and the output pieces of the
// given sizes (windowSize at least 16; pieceSize a multiple of 8), so that tests can make both
// small.
DecodeStatus DecodePackPiecesWith(const CodecPath& path, std::size_t windowSize,
                                  std::size_t pieceSize, std::uint64_t imageSize,
                                  std::int32_t offset, std::int32_t length,
                                  const PackPieceReader& read, const PackPieceWriter& write);

}  // namespace tolvarin::pack_internal

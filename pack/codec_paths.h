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
  ByteBuffer (*encode)(std::span<const std::uint8_t> data);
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

}  // namespace tolvarin::pack_internal

// Putting a script's text back into the bytes it was dumped from.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "text/script.h"
#include "text/table.h"

namespace tolvarin {

struct InsertOptions {
  // Write the blocks one after another (the result's length may change) instead of each at its
  // offset in its place.
  bool resize = false;
  // What fills a block's place after its bytes, repeated from its first byte (in place only).
  std::vector<std::uint8_t> pad{0x00};
};

enum class InsertStatus {
  kOk,
  kOutside,     // block `block` starts at or past the input's end (`size`)
  kOutOfOrder,  // block `block` starts before the block before it (`otherOffset`)
  kOverlap,     // block `block` starts where the block before it starts
  kNoEncoding,  // block `block`'s text has no faithful encoding past byte `place` of it
  kReadsOn,     // every encoding of block `block`'s text reads on into the bytes after it
  kTooLong,     // block `block` needs `need` bytes and its place holds `room`
};

struct InsertFault {
  InsertStatus status = InsertStatus::kOk;
  std::size_t block = 0;  // the block's index in the script, from 0
  std::int64_t offset = 0;
  std::int64_t otherOffset = 0;
  std::int64_t size = 0;
  std::size_t place = 0;
  std::int64_t need = 0;
  std::int64_t room = 0;
};

// Where a block was and where it is now.
struct BlockMove {
  std::int64_t oldOffset = 0;
  std::int64_t newOffset = 0;
  std::int64_t oldLength = 0;  // its place
  std::int64_t newLength = 0;
  bool changed = false;
};

struct InsertResult {
  std::optional<InsertFault> fault;  // when set, `bytes` and `blocks` are empty
  std::vector<std::uint8_t> bytes;
  std::vector<BlockMove> blocks;
};

// The input with every block's text put back.
//
// A block's place runs from its offset to the next block's offset; the last block's to the end of
// the entry the input holds at its offset (its end token included) or the input's end. A block
// whose text is what the input's bytes there already say keeps its whole place exactly (the last
// block also when its text is the dump of the entry cut short, as a dump over a range that ends
// inside the entry writes it). Any other block gets the shortest faithful encoding of its text
// (see encode.h), which reads as written against the bytes around it in the result; in place it
// is followed by the padding to the end of its place, and one that does not fit is refused. With
// `resize` the blocks' bytes follow one another from the first block's offset, the bytes before
// the first block and after the last block's place stay as they are, and nothing is padded.
// Bytes no place covers come out unchanged. Blocks must start inside the input in increasing
// order. Of several faults the one of the earliest block is reported.
InsertResult InsertScript(const Table& table, const std::vector<ScriptBlock>& blocks,
                          std::span<const std::uint8_t> input, const InsertOptions& options);

}  // namespace tolvarin

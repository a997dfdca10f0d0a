// The shortest faithful encoding of a text through a table.
//
// A text's encoding is faithful when the dumper (see script.h), reading its bytes, writes exactly
// that text back: the dumper's longest match may not join bytes of neighbouring tokens into a
// longer key, or join a byte written <$XX> with the bytes after it, and an end token may stand
// only last. Greedy matching of the text gets this wrong both ways (it wastes bytes, and it
// writes bytes that read back as another text), so EncodeText searches every way of spelling the
// text, in states that hold what the dumper still has open:
//
//   a state is (place in the text, whether a line starts there, the current token and how many
//   of its bytes are written, the set of key-trie nodes reached by every earlier token whose
//   longest match the bytes written so far could still lengthen).
//
// Each step writes one byte and moves every open node along it: a node that reaches a key means
// the dumper would read a longer key there, so the step is not taken; a node with no way on is
// settled and dropped. A token's own node joins the set once its last byte is written. So every
// path through the states is an encoding the dumper reads token for token as it was written, and
// every faithful encoding is such a path (its tokens are the dumper's own), which makes the
// search exact. The search is breadth-first over single bytes, each state's tokens tried in table
// order (entries first, then <$XX>), and a state is kept from its first arrival: the first
// encoding to reach the end is the shortest, and among the shortest the one that, where they
// first differ, uses the entry earlier in the table.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/table.h"

namespace tolvarin {

// What surrounds the bytes being chosen once they are written.
struct EncodeContext {
  // Key-trie nodes still open at the end of the bytes before (OpenNodesAfter); empty when the
  // text starts where the dumper starts afresh.
  std::vector<std::int32_t> openBefore;
  // The bytes after the encoding and its padding; the dumper's lookahead reads into them.
  std::span<const std::uint8_t> after;
  // With `place` >= 0, the encoding is followed by `pad` (repeated from its first byte) up to
  // `place` bytes in all, and the padding must read as tokens of its own, ending where `after`
  // starts. With -1 nothing comes between the encoding and `after`.
  std::int64_t place = -1;
  std::span<const std::uint8_t> pad;
};

enum class EncodeStatus {
  kOk,
  kNoEncoding,  // nothing spells the text faithfully beyond byte `reached` of it
  kReadsOn,     // every spelling of the whole text reads on into the bytes after it
};

struct Encoding {
  EncodeStatus status = EncodeStatus::kOk;
  std::vector<std::uint8_t> bytes;
  // For kNoEncoding: the furthest place in the text (in bytes of its UTF-8) that a faithful
  // spelling of its start reaches; the fault lies right after it.
  std::size_t reached = 0;
};

// The fewest bytes the dumper reads back as `text` (a block's text, without reading line breaks;
// it starts a line). <$XX> in the text (hex digits of either case) is the byte XX. With a `place`,
// an encoding longer than it still comes back (kOk): fitting is the caller's judgement.
Encoding EncodeText(const Table& table, std::string_view text, const EncodeContext& context);

// The key-trie nodes the dumper still has open at the end of `bytes` read from their start: for
// each token whose key could be lengthened by bytes after `bytes`, the node its key and the bytes
// after it reach. Sorted.
std::vector<std::int32_t> OpenNodesAfter(const Table& table, std::span<const std::uint8_t> bytes);

}  // namespace tolvarin

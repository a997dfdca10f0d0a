#include "text/insert.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "text/encode.h"

namespace tolvarin {
namespace {

// Whether `text` is what the place's bytes say, read as one entry from its start. With `cut`, it
// may also be the entry read up to any point inside the place, as a dump over a range that ends
// there writes it: up to a token's end the dump agrees with the whole one, and a token cut in two
// is read again from its start over the bytes left.
bool SaysText(const Table& table, std::span<const std::uint8_t> place, std::string_view text,
              bool cut) {
  if (!cut) {
    const auto [said, length] = DumpEntry(table, place);
    return said == text;
  }
  std::string piece;
  std::size_t at = 0;
  std::size_t pos = 0;
  bool lineStart = true;
  while (pos < place.size()) {
    const Token token = MatchAt(table, place, pos);
    for (std::size_t end = pos + 1; end < pos + token.length; ++end) {
      std::string rest;
      std::span<const std::uint8_t> head = place.first(end);
      bool restLineStart = lineStart;
      for (std::size_t p = pos; p < end;) {
        const Token part = MatchAt(table, head, p);
        AppendTokenText(rest, table, head, part, restLineStart);
        p += part.length;
        const TokenKind kind =
            part.entry < 0 ? TokenKind::kNormal : table.Entries()[part.entry].kind;
        restLineStart = kind == TokenKind::kLineBreak;
        if (kind == TokenKind::kEnd) {
          break;
        }
      }
      if (text.substr(at) == rest) {
        return true;
      }
    }
    piece.clear();
    AppendTokenText(piece, table, place, token, lineStart);
    if (text.substr(at, piece.size()) != piece) {
      return false;
    }
    at += piece.size();
    pos += token.length;
    if (at == text.size()) {
      return true;
    }
    const TokenKind kind = token.entry < 0 ? TokenKind::kNormal : table.Entries()[token.entry].kind;
    lineStart = kind == TokenKind::kLineBreak;
    if (kind == TokenKind::kEnd) {
      return false;
    }
  }
  return false;
}

}  // namespace

InsertResult InsertScript(const Table& table, const std::vector<ScriptBlock>& blocks,
                          std::span<const std::uint8_t> input, const InsertOptions& options) {
  const auto size = static_cast<std::int64_t>(input.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    InsertFault fault;
    fault.block = i;
    fault.offset = blocks[i].offset;
    fault.size = size;
    if (i > 0) {
      fault.otherOffset = blocks[i - 1].offset;
    }
    if (i > 0 && blocks[i].offset < blocks[i - 1].offset) {
      fault.status = InsertStatus::kOutOfOrder;
    } else if (i > 0 && blocks[i].offset == blocks[i - 1].offset) {
      fault.status = InsertStatus::kOverlap;
    } else if (blocks[i].offset >= size) {
      fault.status = InsertStatus::kOutside;
    } else {
      continue;
    }
    return {fault, {}, {}};
  }
  if (!options.resize && options.pad.empty()) {
    InsertOptions padded = options;
    padded.pad = {0x00};
    return InsertScript(table, blocks, input, padded);
  }
  if (blocks.empty()) {
    return {std::nullopt, std::vector<std::uint8_t>(input.begin(), input.end()), {}};
  }

  // Every block's place, and whether its text is what the bytes there say.
  const std::size_t count = blocks.size();
  std::vector<std::size_t> starts(count);
  std::vector<std::size_t> ends(count);
  std::vector<bool> kept(count);
  for (std::size_t i = 0; i < count; ++i) {
    starts[i] = static_cast<std::size_t>(blocks[i].offset);
    if (i + 1 < count) {
      ends[i] = static_cast<std::size_t>(blocks[i + 1].offset);
    } else {
      ends[i] = starts[i] + DumpEntry(table, input.subspan(starts[i])).second;
    }
    kept[i] = SaysText(table, input.subspan(starts[i], ends[i] - starts[i]), blocks[i].text,
                       i + 1 == count);
  }

  // From the last block back, so that each block is chosen knowing the bytes that follow it in
  // the result. A block that cannot be written stands in with its old bytes, so that the blocks
  // before it are still judged and the earliest fault is the one reported.
  std::vector<std::uint8_t> output(input.begin(), input.end());
  std::vector<std::vector<std::uint8_t>> written(count);
  std::optional<InsertFault> fault;
  for (std::size_t i = count; i-- > 0;) {
    const std::span<const std::uint8_t> place = input.subspan(starts[i], ends[i] - starts[i]);
    if (kept[i]) {
      written[i].assign(place.begin(), place.end());
      continue;
    }
    EncodeContext context;
    if (i > 0 && kept[i - 1]) {
      context.openBefore =
          OpenNodesAfter(table, input.subspan(starts[i - 1], ends[i - 1] - starts[i - 1]));
    }
    std::vector<std::uint8_t> after;
    if (options.resize) {
      // The blocks after this one as they will be written, then the input after the last place.
      for (std::size_t k = i + 1; k < count && after.size() < table.LongestKey(); ++k) {
        after.insert(after.end(), written[k].begin(), written[k].end());
      }
      after.insert(after.end(), input.begin() + static_cast<std::ptrdiff_t>(ends[count - 1]),
                   input.end());
    } else {
      const std::size_t taken = std::min(output.size() - ends[i], table.LongestKey());
      after.assign(output.begin() + static_cast<std::ptrdiff_t>(ends[i]),
                   output.begin() + static_cast<std::ptrdiff_t>(ends[i] + taken));
      context.place = static_cast<std::int64_t>(place.size());
      context.pad = options.pad;
    }
    if (after.size() > table.LongestKey()) {
      after.resize(table.LongestKey());
    }
    context.after = after;
    Encoding encoding = EncodeText(table, blocks[i].text, context);
    InsertFault blockFault;
    blockFault.block = i;
    blockFault.offset = blocks[i].offset;
    if (encoding.status == EncodeStatus::kNoEncoding) {
      blockFault.status = InsertStatus::kNoEncoding;
      blockFault.place = encoding.reached;
    } else if (encoding.status == EncodeStatus::kReadsOn) {
      blockFault.status = InsertStatus::kReadsOn;
      blockFault.place = encoding.reached;
    } else if (!options.resize && encoding.bytes.size() > place.size()) {
      blockFault.status = InsertStatus::kTooLong;
      blockFault.need = static_cast<std::int64_t>(encoding.bytes.size());
      blockFault.room = static_cast<std::int64_t>(place.size());
    }
    if (blockFault.status != InsertStatus::kOk) {
      fault = blockFault;
      written[i].assign(place.begin(), place.end());
      continue;
    }
    written[i] = std::move(encoding.bytes);
    if (!options.resize) {
      const std::size_t encoded = written[i].size();
      for (std::size_t k = encoded; k < place.size(); ++k) {
        written[i].push_back(options.pad[(k - encoded) % options.pad.size()]);
      }
      std::copy(written[i].begin(), written[i].end(),
                output.begin() + static_cast<std::ptrdiff_t>(starts[i]));
    }
  }
  if (fault) {
    return {fault, {}, {}};
  }

  InsertResult result;
  std::int64_t newOffset = blocks[0].offset;
  for (std::size_t i = 0; i < count; ++i) {
    BlockMove move;
    move.oldOffset = blocks[i].offset;
    move.oldLength = static_cast<std::int64_t>(ends[i] - starts[i]);
    move.newOffset = options.resize ? newOffset : blocks[i].offset;
    move.newLength = static_cast<std::int64_t>(written[i].size());
    move.changed = !kept[i];
    newOffset += move.newLength;
    result.blocks.push_back(move);
  }
  if (options.resize) {
    result.bytes.assign(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(starts[0]));
    for (const std::vector<std::uint8_t>& bytes : written) {
      result.bytes.insert(result.bytes.end(), bytes.begin(), bytes.end());
    }
    result.bytes.insert(result.bytes.end(),
                        input.begin() + static_cast<std::ptrdiff_t>(ends[count - 1]), input.end());
  } else {
    result.bytes = std::move(output);
  }
  return result;
}

}  // namespace tolvarin

#include <algorithm>
#include <cstdint>

#include "patch/patch.h"

namespace tolvarin {
namespace {

// A record's header: 3-byte offset and 2-byte size.
constexpr std::size_t kRecordHeader = 5;
// An RLE record: header (size 0), 2-byte count, the byte.
constexpr std::size_t kRleRecord = kRecordHeader + 3;
// Bytes that equal the source between two changes are carried along when that is cheaper than
// the header of a new record.
constexpr std::size_t kMaxCarriedGap = kRecordHeader - 1;

struct Piece {
  std::size_t start = 0;
  std::size_t length = 0;
  bool rle = false;
};

bool NeedsWrite(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                std::size_t i) {
  return i >= source.size() || source[i] != target[i];
}

// The stretches [start, end) that records must cover, changes closer than a record header merged.
std::vector<std::pair<std::size_t, std::size_t>> ChangedSpans(
    std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  std::size_t i = 0;
  while (i < target.size()) {
    if (!NeedsWrite(source, target, i)) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < target.size() && NeedsWrite(source, target, end)) {
      ++end;
    }
    if (!spans.empty() && i - spans.back().second <= kMaxCarriedGap) {
      spans.back().second = end;
    } else {
      spans.emplace_back(i, end);
    }
    i = end;
  }
  return spans;
}

// Splits one span into plain and RLE pieces. A run of equal bytes becomes RLE only when that is
// shorter: alone it replaces a plain record (header + bytes); at one end of the span it replaces
// bytes of the neighbouring plain record; in the middle it also splits that record in two, which
// costs a further header.
void AppendSpanPieces(std::span<const std::uint8_t> target, std::size_t start, std::size_t end,
                      std::vector<Piece>& pieces) {
  std::size_t plainStart = start;
  std::size_t i = start;
  auto addPlain = [&](std::size_t from, std::size_t to) {
    if (to > from) {
      pieces.push_back({from, to - from, false});
    }
  };
  while (i < end) {
    std::size_t runEnd = i + 1;
    while (runEnd < end && target[runEnd] == target[i]) {
      ++runEnd;
    }
    const std::size_t run = runEnd - i;
    const bool atStart = i == start;
    const bool atEnd = runEnd == end;
    const std::size_t plainCost = atStart && atEnd ? kRecordHeader + run : run;
    const std::size_t rleCost = atStart || atEnd ? kRleRecord : kRleRecord + kRecordHeader;
    if (rleCost < plainCost) {
      addPlain(plainStart, i);
      pieces.push_back({i, run, true});
      plainStart = runEnd;
    }
    i = runEnd;
  }
  addPlain(plainStart, end);
}

// No record may start at kIpsEofOffset. The piece that would is moved one byte earlier, taking in
// the target's byte there; a piece that ended on that byte gives it up (or disappears, when it was
// that byte alone). An RLE piece cannot take in a byte it does not repeat, so it first gives its
// first byte to a two-byte plain piece.
void AvoidEofOffset(std::span<const std::uint8_t> target, std::vector<Piece>& pieces) {
  const auto it = std::find_if(pieces.begin(), pieces.end(),
                               [](const Piece& p) { return p.start == kIpsEofOffset; });
  if (it == pieces.end()) {
    return;
  }
  std::size_t index = static_cast<std::size_t>(it - pieces.begin());
  if (pieces[index].rle && target[kIpsEofOffset - 1] != target[kIpsEofOffset]) {
    Piece& rle = pieces[index];
    rle.start += 1;
    rle.length -= 1;
    const Piece plain{kIpsEofOffset, 1, false};
    if (rle.length == 0) {
      pieces[index] = plain;
    } else {
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(index), plain);
    }
  }
  Piece& moved = pieces[index];
  moved.start -= 1;
  moved.length += 1;
  if (index > 0) {
    Piece& before = pieces[index - 1];
    if (before.start + before.length > moved.start) {
      before.length -= 1;
      if (before.length == 0) {
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(index - 1));
        --index;
      }
    }
  }
  // A plain piece that grew past the record limit passes its last byte on.
  Piece& grown = pieces[index];
  if (grown.length > kIpsMaxRecordSize) {
    grown.length -= 1;
    const Piece rest{grown.start + grown.length, 1, false};
    const bool joins = index + 1 < pieces.size() && !pieces[index + 1].rle &&
                       pieces[index + 1].start == rest.start + 1 &&
                       pieces[index + 1].length < kIpsMaxRecordSize;
    if (joins) {
      pieces[index + 1].start -= 1;
      pieces[index + 1].length += 1;
    } else {
      pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(index + 1), rest);
    }
  }
}

void AppendBigEndian(std::size_t value, int bytes, std::vector<std::uint8_t>& out) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

}  // namespace

IpsStatus MakeIpsPatch(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                       std::vector<std::uint8_t>& out) {
  out.clear();
  if (target.size() > kIpsMaxTargetSize) {
    return IpsStatus::kTargetTooLarge;
  }
  if (target.size() < source.size()) {
    return IpsStatus::kTargetShorter;
  }

  std::vector<Piece> pieces;
  for (const auto& [start, end] : ChangedSpans(source, target)) {
    AppendSpanPieces(target, start, end, pieces);
  }
  // Records hold at most kIpsMaxRecordSize bytes: longer pieces are cut into several.
  std::vector<Piece> records;
  for (const Piece& piece : pieces) {
    for (std::size_t done = 0; done < piece.length; done += kIpsMaxRecordSize) {
      records.push_back(
          {piece.start + done, std::min(kIpsMaxRecordSize, piece.length - done), piece.rle});
    }
  }
  AvoidEofOffset(target, records);
  // Cutting and moving can leave an RLE record of a few bytes, which plain bytes carry cheaper.
  for (Piece& record : records) {
    if (record.rle && kRecordHeader + record.length <= kRleRecord) {
      record.rle = false;
    }
  }

  out = {'P', 'A', 'T', 'C', 'H'};
  for (const Piece& record : records) {
    AppendBigEndian(record.start, 3, out);
    if (record.rle) {
      AppendBigEndian(0, 2, out);
      AppendBigEndian(record.length, 2, out);
      out.push_back(target[record.start]);
    } else {
      AppendBigEndian(record.length, 2, out);
      out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(record.start),
                 target.begin() + static_cast<std::ptrdiff_t>(record.start + record.length));
    }
  }
  out.insert(out.end(), {'E', 'O', 'F'});
  return IpsStatus::kOk;
}

}  // namespace tolvarin

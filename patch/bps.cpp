#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "patch/patch.h"

namespace tolvarin {
namespace {

enum class BpsAction : std::uint64_t { kSourceRead = 0, kTargetRead = 1, kTargetCopy = 3 };

void AppendLittleEndian32(std::uint32_t value, std::vector<std::uint8_t>& out) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// An action's number: its length less one, shifted past the two bits that name the action.
void AppendAction(BpsAction action, std::size_t length, std::vector<std::uint8_t>& out) {
  AppendBpsNumber(
      ((static_cast<std::uint64_t>(length) - 1) << 2) | static_cast<std::uint64_t>(action), out);
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib counts in uInt; feed it slices that fit.
  constexpr std::size_t kSlice = std::numeric_limits<uInt>::max() / 2 + 1;
  for (std::size_t at = 0; at < bytes.size(); at += kSlice) {
    const std::size_t n = std::min(kSlice, bytes.size() - at);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

void AppendBpsNumber(std::uint64_t value, std::vector<std::uint8_t>& out) {
  for (;;) {
    const std::uint8_t low = value & 0x7F;
    value >>= 7;
    if (value == 0) {
      out.push_back(0x80 | low);
      return;
    }
    out.push_back(low);
    // Each further byte adds 1 << 7k on top of its digits, so no number has a second form.
    --value;
  }
}

std::vector<std::uint8_t> MakeBpsPatch(std::span<const std::uint8_t> source,
                                       std::span<const std::uint8_t> target) {
  std::vector<std::uint8_t> out = {'B', 'P', 'S', '1'};
  AppendBpsNumber(source.size(), out);
  AppendBpsNumber(target.size(), out);
  AppendBpsNumber(0, out);  // no metadata

  const std::size_t common = std::min(source.size(), target.size());
  std::size_t literalStart = 0;  // first byte of the TargetRead being gathered
  std::size_t i = 0;
  auto flushLiterals = [&](std::size_t end) {
    if (end > literalStart) {
      AppendAction(BpsAction::kTargetRead, end - literalStart, out);
      out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(literalStart),
                 target.begin() + static_cast<std::ptrdiff_t>(end));
    }
  };
  // Where the next TargetCopy's offset counts from: BPS moves this cursor with every copy.
  std::size_t targetCursor = 0;
  while (i < target.size()) {
    std::size_t run = 0;
    while (i + run < common && source[i + run] == target[i + run]) {
      ++run;
    }
    if (run >= kBpsMinSourceRead) {
      flushLiterals(i);
      AppendAction(BpsAction::kSourceRead, run, out);
      i += run;
      literalStart = i;
      continue;
    }
    // A run of one byte value the source does not hold in place: its first byte travels as a
    // literal, the rest is a TargetCopy of that byte, which reads its own output as it goes.
    std::size_t same = 1;
    while (i + same < target.size() && target[i + same] == target[i]) {
      ++same;
    }
    if (same >= kBpsMinTargetRun) {
      flushLiterals(i + 1);
      AppendAction(BpsAction::kTargetCopy, same - 1, out);
      // The offset is signed: the low bit says backwards, the rest is the distance.
      const bool back = i < targetCursor;
      const std::size_t distance = back ? targetCursor - i : i - targetCursor;
      AppendBpsNumber((static_cast<std::uint64_t>(distance) << 1) | (back ? 1 : 0), out);
      targetCursor = i + same - 1;
      i += same;
      literalStart = i;
      continue;
    }
    // A short match travels as literals; a differing byte (run 0) is one literal.
    i += std::max<std::size_t>(run, 1);
  }
  flushLiterals(target.size());

  AppendLittleEndian32(Crc32(source), out);
  AppendLittleEndian32(Crc32(target), out);
  AppendLittleEndian32(Crc32(out), out);
  return out;
}

}  // namespace tolvarin

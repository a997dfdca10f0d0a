/*
 * Cuts free ranges into pieces and hands out space best-fit. The constructor clips normalised
 * ranges to kAddressableEnd and, unless bank crossing is allowed, splits them at bank boundaries.
 * Place takes the smallest piece that fits and returns its unused tail to the pool. When nothing
 * fits, it reports kNoRoom with the largest piece's size.
 */
#include "layout/placement.h"

#include <algorithm>
#include <limits>

#include "layout/free_space.h"
#include "rom/snes_address.h"

namespace tolvarin {

Placer::Placer(std::vector<FileRange> freeRanges, bool allowBankCross) {
  for (const FileRange& range : Normalised(std::move(freeRanges))) {
    const std::int64_t end = std::min(range.end, kAddressableEnd);
    for (std::int64_t at = range.start; at < end;) {
      const std::int64_t pieceEnd =
          allowBankCross ? end : std::min(end, (BankIndexOf(at) + 1) * kSnesBankSize);
      pieces_.emplace(pieceEnd - at, at);
      freeBytes_ += pieceEnd - at;
      at = pieceEnd;
    }
  }
}

Placement Placer::Place(std::int64_t size) {
  Placement placement;
  // The pair {size, lowest int64} sorts before every piece of that size, so lower_bound finds the
  // smallest piece at least size long.
  const auto best = pieces_.lower_bound({size, std::numeric_limits<std::int64_t>::min()});
  if (best == pieces_.end()) {
    placement.status = PlacementStatus::kNoRoom;
    placement.largestFree = pieces_.empty() ? 0 : pieces_.rbegin()->first;
    return placement;
  }
  const auto [pieceSize, start] = *best;
  pieces_.erase(best);
  if (pieceSize > size) {
    pieces_.emplace(pieceSize - size, start + size);
  }
  freeBytes_ -= size;
  placement.range = {start, start + size};
  placement.crossesBank = size > 0 && BankIndexOf(start) != BankIndexOf(start + size - 1);
  return placement;
}

}  // namespace tolvarin

// Placement: where a pack of a given size goes in the free space. Pure: a placement or a status
// with its figures, no text.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "layout/file_range.h"

namespace tolvarin {

enum class PlacementStatus {
  kPlaced,
  kNoRoom,  // no piece of the free space holds the pack
};

struct Placement {
  PlacementStatus status = PlacementStatus::kPlaced;
  FileRange range;               // kPlaced: the bytes the pack now holds
  std::int64_t largestFree = 0;  // kNoRoom: the largest piece there was
  bool crossesBank = false;      // kPlaced: the pack runs over the end of a 32 KiB bank
};

// Hands out pieces of a free-space map, one pack at a time, to the smallest piece that holds the
// pack (then the lowest offset). The map is cut to what a record can address (below
// kAddressableEnd) and, unless bank crossing is allowed, at every bank end, so a pack placed here
// is always reachable through a record and never crosses a bank unless asked.
class Placer {
 public:
  // `freeRanges` in any order; overlapping ranges are joined first.
  Placer(std::vector<FileRange> freeRanges, bool allowBankCross);

  // Places `size` bytes and takes them out of the free space; kNoRoom leaves the map as it was.
  Placement Place(std::int64_t size);

  // What is left, in bytes.
  std::int64_t FreeBytesLeft() const { return freeBytes_; }

 private:
  // Pieces by (size, start): the first not below (size, any start) is the best fit.
  std::set<std::pair<std::int64_t, std::int64_t>> pieces_;
  std::int64_t freeBytes_ = 0;
};

}  // namespace tolvarin

// Byte ranges of an image. This header depends on nothing, so that rom/ can state the extents of
// its own structures (the pointer table, the internal header) in the same type the free-space map
// and placement work with.
#pragma once

#include <cstdint>

namespace tolvarin {

// Bytes [start, end) of an image, as file offsets (a copier header not counted). Empty when
// end <= start.
struct FileRange {
  std::int64_t start = 0;
  std::int64_t end = 0;

  std::int64_t size() const { return end - start; }
  bool empty() const { return end <= start; }
  bool Contains(const FileRange& inner) const {
    return !inner.empty() && start <= inner.start && inner.end <= end;
  }
  friend bool operator==(const FileRange&, const FileRange&) = default;
};

// Whether two ranges share at least one byte; an empty range shares none.
constexpr bool Overlaps(const FileRange& a, const FileRange& b) {
  return a.start < a.end && b.start < b.end && a.start < b.end && b.start < a.end;
}

}  // namespace tolvarin

#include "layout/free_space.h"

#include <algorithm>

namespace tolvarin {

std::vector<FileRange> Normalised(std::vector<FileRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const FileRange& a, const FileRange& b) { return a.start < b.start; });
  std::vector<FileRange> out;
  for (const FileRange& r : ranges) {
    if (r.empty()) {
      continue;
    }
    if (!out.empty() && r.start <= out.back().end) {
      out.back().end = std::max(out.back().end, r.end);
    } else {
      out.push_back(r);
    }
  }
  return out;
}

std::vector<FileRange> Subtract(std::vector<FileRange> ranges, std::vector<FileRange> taken) {
  ranges = Normalised(std::move(ranges));
  taken = Normalised(std::move(taken));
  std::vector<FileRange> out;
  // Both lists ascend and their ranges are disjoint, so one pass over each is enough: a taken
  // range that ends before the current free range can never touch a later one.
  std::size_t t = 0;
  for (const FileRange& range : ranges) {
    std::int64_t at = range.start;
    while (t < taken.size() && taken[t].end <= at) {
      ++t;
    }
    for (std::size_t k = t; k < taken.size() && taken[k].start < range.end; ++k) {
      if (taken[k].start > at) {
        out.push_back({at, taken[k].start});
      }
      at = std::max(at, taken[k].end);
    }
    if (at < range.end) {
      out.push_back({at, range.end});
    }
  }
  return out;
}

std::int64_t TotalSize(const std::vector<FileRange>& ranges) {
  std::int64_t total = 0;
  for (const FileRange& r : ranges) {
    total += r.size();
  }
  return total;
}

}  // namespace tolvarin

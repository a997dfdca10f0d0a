// The free-space map: which bytes of an image a job may write a pack into. Pure: ranges in,
// ranges out, no text.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/file_range.h"

namespace tolvarin {

// `ranges` sorted by start, empty ones dropped, overlapping and touching ones joined.
std::vector<FileRange> Normalised(std::vector<FileRange> ranges);

// The bytes of `ranges` that no range of `taken` covers. Both may come in any order and overlap;
// the result is normalised. Linear after sorting both.
std::vector<FileRange> Subtract(std::vector<FileRange> ranges, std::vector<FileRange> taken);

// The sum of the sizes of normalised ranges.
std::int64_t TotalSize(const std::vector<FileRange>& ranges);

}  // namespace tolvarin

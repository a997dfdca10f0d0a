// Which fault a pointer line reports when several apply. Extraction stops at the first; the
// check lists every line's findings but names the same fault for the pack, so that a line the
// check passes extracts and both say the same thing about one that does not.
//
// A line's faults come in this order:
//   1. a field that is not hexadecimal: the conversion error, first bad field first (the parse);
//   2. a name that cannot be a pack file's name (extraction stops here; the check goes on);
//   3. the pack, as LinePackStatus below decides.
#pragma once

#include <cstdint>

#include "pack/pack.h"

namespace tolvarin {

// The one status the pack named by a parsed line reports, of the faults that apply, in this
// order:
//   a. a negative length (a length field of 80000000 or more): "Range check error", the run-time
//      library's words users know, whatever else is wrong with the line;
//   b. an offset outside the image [0, imageSize), even for length 0: the decoder accepts any
//      offset when it has nothing to read, but a line must point into the image;
//   c. what `walk` finds, called only when a and b pass: the decoder's status, or the status of
//      a walk with the decoder's bounds (PackExtent), which tells a length the rest of the image
//      cannot hold (kLengthTooLong) before groups that run past its end (kRunsPastEnd).
template <typename Walk>
DecodeStatus LinePackStatus(std::int64_t imageSize, std::int32_t offset, std::int32_t length,
                            Walk&& walk) {
  if (length < 0) {
    return DecodeStatus::kNegativeLength;
  }
  if (offset < 0 || offset >= imageSize) {
    return DecodeStatus::kOffsetOutsideImage;
  }
  return walk();
}

}  // namespace tolvarin

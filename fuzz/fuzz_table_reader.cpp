// Any image read for its pointer table either lists records or is refused with a reason, and every
// read stays inside the image. The input is the image from the table's offset on; before it the
// image holds zeros. Each run's image is a fresh vector of exactly its size, so a read past the
// image's end is caught by AddressSanitizer.
//
// The outcome is compared with a naive walk of the same bytes: the same lines, or a failure
// exactly when no end record lies before the image's end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "rom/pointer_table.h"

using tolvarin::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs beyond this add nothing but time: 800 records.
  if (size > 4000) {
    return 0;
  }
  // A fresh buffer of exactly the image's size: a read past its end is a heap overflow.
  std::vector<std::uint8_t> bytes(tolvarin::kPointerTableOffset + size);
  std::copy_n(data, size, bytes.begin() + tolvarin::kPointerTableOffset);
  const tolvarin::RomImage image = *tolvarin::RomImage::FromFileBytes(
      std::move(bytes), "/nonexistent", tolvarin::HeaderMode::kNo);

  std::vector<std::string> expected;
  bool expectFailure = false;
  for (std::size_t i = 0;; i += 5) {
    if (i + 2 > size) {
      expectFailure = true;
      break;
    }
    if (data[i] == 0xFF && data[i + 1] == 0xFF) {
      break;
    }
    if (i + 5 > size) {
      expectFailure = true;
      break;
    }
    char line[32];
    std::snprintf(line, sizeof line, "%06zX:%02X%02X%02X|%02X%02X",
                  tolvarin::kPointerTableOffset + i, data[i + 4], data[i + 3], data[i + 2],
                  data[i + 1], data[i]);
    expected.emplace_back(line);
  }

  const tolvarin::PointerTableRead read = tolvarin::ReadPointerTable(image);
  if (read.status == tolvarin::TableStatus::kOk) {
    Check(!expectFailure, "a table with no end record was listed");
    Check(read.lines == expected, "the listed lines differ from the records");
  } else {
    Check(expectFailure, "a table with an end record was refused");
    Check(read.lines.empty(), "a refused table came with lines");
    // Too short for the first end test, or every whole record read before the image's end.
    Check(read.status == (size < 2 ? tolvarin::TableStatus::kImageTooShort
                                   : tolvarin::TableStatus::kNoEndRecord),
          "the wrong reason for a refused table");
    Check(read.status == tolvarin::TableStatus::kImageTooShort ||
              read.recordsRead == static_cast<std::int32_t>(expected.size()),
          "the wrong count of records read");
  }
  return 0;
}

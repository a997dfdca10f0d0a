// An image loaded as the program loads one, for the tests of what works on a loaded image.
// Header-only: a test that uses it links the program's core anyway.
#pragma once

#include <string>
#include <utility>

#include "rom/rom_image.h"
#include "tests/support/files.h"

namespace tolvarin::testing {

// The bytes as an image without a copier header, as if read from a file in `folder`.
inline RomImage MakeRom(Bytes bytes, std::string folder = "/nonexistent") {
  return *RomImage::FromFileBytes(std::move(bytes), std::move(folder), HeaderMode::kNo);
}

}  // namespace tolvarin::testing

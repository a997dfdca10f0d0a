// Small fixtures shared by the core tests: the support library's files, images and scratch
// folder, and an image loaded as the program loads one.
#pragma once

#include <string>
#include <utility>

#include "rom/pointer_table.h"
#include "rom/rom_image.h"
#include "tests/support/files.h"
#include "tests/support/images.h"
#include "tests/support/scratch_folder.h"

namespace tolvarin::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
using TempDir = ScratchFolder;

inline RomImage MakeRom(Bytes bytes, std::string folder = "/nonexistent") {
  return *RomImage::FromFileBytes(std::move(bytes), std::move(folder), HeaderMode::kNo);
}

}  // namespace tolvarin::testing

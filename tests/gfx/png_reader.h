// A PNG reader for the tests, on libpng's reading side (none of the program's own PNG code): it
// gives back what a viewer would see of an indexed-colour file, one palette index a pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvarin::testing {

struct PngColor {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const PngColor&, const PngColor&) = default;
};

struct DecodedPng {
  std::string error;  // empty when libpng read the whole file, CRCs and all
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  int colorType = -1;
  bool interlaced = false;
  std::vector<PngColor> palette;           // the PLTE chunk
  std::vector<std::uint8_t> transparency;  // the tRNS chunk's alpha values, empty when absent
  std::vector<std::uint8_t> indices;       // width * height, row after row, one byte a pixel
};

DecodedPng ReadPng(const std::vector<std::uint8_t>& file);

}  // namespace tolvarin::testing

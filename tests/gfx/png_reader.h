// A PNG reader for the tests, none of the program's own PNG code: libpng's reading side
// (png_reader.cpp), or where there is no libpng, one over zlib alone (png_reader_zlib.cpp). It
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
  std::string error;  // empty when the whole file was read, CRCs and all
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

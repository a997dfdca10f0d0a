// The zlib-only test reader against files libpng writes: every row filter, every bit depth up to
// 8 for indexed colour and greyscale, ragged rows and the image data split over many IDAT chunks.
// The program's writers use the "None" filter and one IDAT, so without these files the reader's
// filters and joining would never be checked by a writer we did not write.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "tests/gfx/png_reader.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::PngColor;
using testing::ReadPng;

struct Picture {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0;
  int colorType = 0;
  std::vector<PngColor> palette;
  Bytes transparency;
  Bytes indices;  // one a pixel
};

void Append(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void Flush(png_structp) {}

// Only plain locals between setjmp and a longjmp out of libpng.
bool Write(png_structp png, png_infop info, const Picture& picture, int filters,
           std::vector<png_color>& colors, std::vector<png_bytep>& rows, Bytes& out) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty()) {
    png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
  }
  if (!picture.transparency.empty()) {
    png_set_tRNS(png, info, picture.transparency.data(),
                 static_cast<int>(picture.transparency.size()), nullptr);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_compression_buffer_size(png, 64);  // IDAT chunks of 64 bytes at most
  png_write_info(png, info);
  png_set_packing(png);  // rows handed over one index a byte
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  return true;
}

Bytes WriteWithLibpng(const Picture& picture, int filters) {
  std::vector<png_color> colors;
  for (const PngColor& c : picture.palette) {
    colors.push_back({c.r, c.g, c.b});
  }
  Bytes pixels = picture.indices;
  std::vector<png_bytep> rows;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    rows.push_back(pixels.data() + static_cast<std::size_t>(y) * picture.width);
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes out;
  const bool written = Write(png, info, picture, filters, colors, rows, out);
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(written);
  return out;
}

// The filter type of each row as stored, and how many IDAT chunks hold them: what shows that the
// file tests what it is meant to.
std::set<int> FilterTypes(const Bytes& file, const Picture& picture, int& idatCount) {
  Bytes packed;
  idatCount = 0;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t length = static_cast<std::size_t>(file[at]) << 24 |
                               static_cast<std::size_t>(file[at + 1]) << 16 |
                               static_cast<std::size_t>(file[at + 2]) << 8 | file[at + 3];
    if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                   file.begin() + static_cast<std::ptrdiff_t>(at + 8), "IDAT")) {
      ++idatCount;
      packed.insert(packed.end(), file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    }
    at += 12 + length;
  }
  const std::size_t stride =
      (picture.width * static_cast<std::size_t>(picture.bitDepth) + 7) / 8 + 1;
  Bytes raw(stride * picture.height);
  uLongf size = raw.size();
  EXPECT_EQ(uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  std::set<int> types;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    types.insert(raw[y * stride]);
  }
  return types;
}

TEST(PngReaderAgainstLibpng, ReadsEveryFilterAndBitDepth) {
  std::mt19937 random(2024);
  const struct {
    int flag;
    int type;  // the filter byte every row must carry; -1: libpng picks row by row
  } filters[] = {{PNG_FILTER_NONE, 0}, {PNG_FILTER_SUB, 1},   {PNG_FILTER_UP, 2},
                 {PNG_FILTER_AVG, 3},  {PNG_FILTER_PAETH, 4}, {PNG_ALL_FILTERS, -1}};
  std::set<int> chosen;  // the filters libpng picked for itself
  for (int colorType : {PNG_COLOR_TYPE_PALETTE, PNG_COLOR_TYPE_GRAY}) {
    for (int bitDepth : {1, 2, 4, 8}) {
      Picture picture;
      picture.width = 37;
      picture.height = 24;
      picture.bitDepth = bitDepth;
      picture.colorType = colorType;
      const int colors = 1 << bitDepth;
      // Smooth runs, noise and plain noise rows, so that each filter has something to predict and
      // every branch of Paeth's choice is taken.
      for (std::uint32_t y = 0; y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
          const std::uint32_t smooth = (x + 2 * y) / 3;
          const std::uint32_t value = y % 3 == 2 || (x + y) % 5 == 0 ? random() : smooth;
          picture.indices.push_back(
              static_cast<std::uint8_t>(value % static_cast<std::uint32_t>(colors)));
        }
      }
      if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < colors; ++i) {
          picture.palette.push_back({static_cast<std::uint8_t>(random()),
                                     static_cast<std::uint8_t>(random()),
                                     static_cast<std::uint8_t>(random())});
        }
        picture.transparency = {0, 128};
      }
      for (const auto& filter : filters) {
        SCOPED_TRACE(::testing::Message() << "colour type " << colorType << ", " << bitDepth
                                          << " bits, filter " << filter.type);
        const Bytes file = WriteWithLibpng(picture, filter.flag);
        int idatCount = 0;
        const std::set<int> types = FilterTypes(file, picture, idatCount);
        if (filter.type >= 0) {
          EXPECT_EQ(types, std::set<int>{filter.type});
        } else {
          chosen.insert(types.begin(), types.end());
        }
        EXPECT_GT(idatCount, 1);

        const auto png = ReadPng(file);
        ASSERT_EQ(png.error, "");
        EXPECT_EQ(png.width, picture.width);
        EXPECT_EQ(png.height, picture.height);
        EXPECT_EQ(png.bitDepth, bitDepth);
        EXPECT_EQ(png.colorType, colorType);
        EXPECT_FALSE(png.interlaced);
        EXPECT_EQ(png.palette, picture.palette);
        EXPECT_EQ(png.transparency, picture.transparency);
        EXPECT_EQ(png.indices, picture.indices);
      }
    }
  }
  EXPECT_GT(chosen.size(), 1u);  // left to choose, libpng mixed filters in at least one file
}

}  // namespace
}  // namespace tolvarin

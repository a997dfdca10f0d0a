// The product's PNG reader against libpng's writer: every colour type at every bit depth PNG
// allows, plain and Adam7-interlaced, with tRNS and text chunks, on sizes that leave the
// interlace passes uneven or empty. The rows read back must be the rows libpng was given.

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <random>
#include <string>

#include "gfx/png_read.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// libpng's write callback: the io pointer is the Bytes given to png_set_write_fn, so the encoded
// file builds up in memory piece by piece.
void Append(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing is buffered outside the vector, so a flush has nothing to do.
void NoFlush(png_structp) {}

// One file's header settings and the filter libpng is told to use for it.
struct Request {
  std::uint32_t width, height;
  int depth, type;
  bool interlaced;
  int filter;  // libpng's PNG_FILTER_* choice
};

// libpng reports a write error by longjmp back to this setjmp, which then returns false; only
// plain locals live in between.
bool Write(png_structp png, png_infop info, const Request& r, const std::vector<Bytes>& rows,
           png_color* palette, int paletteSize, png_bytep alpha, int alphaCount, png_color_16* key,
           png_text* texts, int textCount) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_IHDR(png, info, r.width, r.height, r.depth, r.type,
               r.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (paletteSize > 0) {
    png_set_PLTE(png, info, palette, paletteSize);
  }
  // Indexed images get their alpha table in tRNS, other types the colour key; with neither, no
  // tRNS chunk is written.
  if (alphaCount > 0 || key != nullptr) {
    png_set_tRNS(png, info, alpha, alphaCount, key);
  }
  png_set_text(png, info, texts, textCount);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, r.filter);
  png_write_info(png, info);
  // This returns 7 for Adam7 and 1 otherwise; when interlacing, libpng takes every full row in
  // each pass and picks out that pass's pixels itself, so all the rows are written seven times.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (const Bytes& row : rows) {
      png_write_row(png, row.data());
    }
  }
  png_write_end(png, info);
  return true;
}

Bytes WriteWithLibpng(const Request& r, const std::vector<Bytes>& rows, png_color_16* key) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Bytes out;
  png_set_write_fn(png, &out, Append, NoFlush);
  png_color palette[256];
  png_byte alpha[256];
  // A palette as large as the depth allows, so depth 2 gives 4 entries and depth 8 gives 256.
  const int paletteSize = r.type == PNG_COLOR_TYPE_PALETTE ? 1 << r.depth : 0;
  for (int i = 0; i < paletteSize; ++i) {
    // Entry i is (i*7, 255-i, i*13), each cut to a byte; for example i = 40 gives (24, 215, 8).
    palette[i] = {static_cast<png_byte>(i * 7), static_cast<png_byte>(255 - i),
                  static_cast<png_byte>(i * 13)};
    alpha[i] = static_cast<png_byte>(i % 3 == 0 ? 0 : 255 - i);
  }
  char key1[] = "tolvarin-tiles", text1[] = "bpp=4", key2[] = "Comment",
       text2[] = "zipped with zTXt", key3[] = "Title", text3[] = "international";
  png_text texts[3] = {};
  texts[0].key = key1;
  texts[0].text = text1;
  texts[0].compression = PNG_TEXT_COMPRESSION_NONE;
  texts[1].key = key2;
  texts[1].text = text2;
  texts[1].compression = PNG_TEXT_COMPRESSION_zTXt;
  texts[2].key = key3;
  texts[2].text = text3;
  texts[2].compression = PNG_ITXT_COMPRESSION_zTXt;
  // Only the first half plus one entries get an alpha, so depth 1 gives 2 of 2 and depth 8 gives
  // 129 of 256; the rest must read back opaque.
  const int alphaCount = paletteSize > 0 ? paletteSize / 2 + 1 : 0;
  const bool written = Write(png, info, r, rows, palette, paletteSize, alpha, alphaCount,
                             paletteSize > 0 ? nullptr : key, texts, 3);
  // Both structures are freed whether or not writing succeeded; out keeps whatever was written.
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(written);
  return out;
}

TEST(PngReadLibpng, ReadsEveryColourTypeDepthAndInterlace) {
  struct Kind {
    int type, channels;
    std::vector<int> depths;
  };
  const Kind kinds[] = {
      {PNG_COLOR_TYPE_GRAY, 1, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, 3, {8, 16}},
      {PNG_COLOR_TYPE_PALETTE, 1, {1, 2, 4, 8}},  {PNG_COLOR_TYPE_GRAY_ALPHA, 2, {8, 16}},
      {PNG_COLOR_TYPE_RGB_ALPHA, 4, {8, 16}},
  };
  const std::pair<std::uint32_t, std::uint32_t> sizes[] = {{1, 1}, {3, 5}, {13, 9}, {64, 17}};
  const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                         PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  // A fixed seed, so every run draws the same pixels.
  std::mt19937 random(15948);
  int round = 0;
  for (const Kind& kind : kinds) {
    for (int depth : kind.depths) {
      for (const auto& [width, height] : sizes) {
        for (bool interlaced : {false, true}) {
          // round walks the six filter settings across all the combinations, so each filter meets
          // several kinds, depths and sizes.
          const Request r{width, height, depth, kind.type, interlaced, filters[round++ % 6]};
          // Packed bytes per row: for example a 13-wide grey image at depth 2 is 26 bits, so 4
          // bytes, and a 3-wide RGB image at depth 16 is 18 bytes.
          const std::size_t rowBytes = (width * kind.channels * depth + 7) / 8;
          std::vector<Bytes> rows(height, Bytes(rowBytes));
          for (Bytes& row : rows) {
            for (std::uint8_t& b : row) {
              b = static_cast<std::uint8_t>(random());
            }
            // Bits past the last pixel are not the image's; the reader may give them as anything.
            const std::size_t usedBits = std::size_t{width} * kind.channels * depth;
            if (usedBits % 8 != 0) {
              // Keeps only the used top bits of the last byte: for 26 bits, 26 % 8 = 2 and the
              // mask is 0xC0.
              row.back() = static_cast<std::uint8_t>(row.back() & (0xFF << (8 - usedBits % 8)));
            }
          }
          png_color_16 key{};
          // Below 8 bits the key is the first pixel's grey, the top depth bits of the first byte:
          // at depth 4, 0xA7 gives 0xA.
          key.gray = static_cast<png_uint_16>(rows[0][0] >> (8 - std::min(depth, 8)));
          if (depth == 16) {
            // At 16 bits the first pixel is two bytes, most significant first.
            key.gray = static_cast<png_uint_16>((rows[0][0] << 8) | rows[0][1]);
          }
          // The RGB key is fixed whatever the pixels; only its values are checked below.
          key.red = 1;
          key.green = 2;
          key.blue = 3;
          const Bytes file = WriteWithLibpng(r, rows, &key);
          const std::string what = "type " + std::to_string(kind.type) + ", depth " +
                                   std::to_string(depth) + ", " + std::to_string(width) + "x" +
                                   std::to_string(height) + (interlaced ? ", Adam7" : "");
          PngImage image;
          const PngReadFault fault = TryReadPng(file, image);
          ASSERT_EQ(fault.status, PngReadStatus::kOk) << what;
          EXPECT_EQ(image.interlaced, interlaced) << what;
          EXPECT_EQ(image.bitDepth, depth) << what;
          // Rows come back packed as they were given, deinterlaced, one after another with no
          // filter bytes.
          ASSERT_EQ(image.rows.size(), rowBytes * height) << what;
          for (std::uint32_t y = 0; y < height; ++y) {
            const Bytes got(image.rows.begin() + static_cast<std::ptrdiff_t>(y * rowBytes),
                            image.rows.begin() + static_cast<std::ptrdiff_t>((y + 1) * rowBytes));
            Bytes want = rows[y];
            Bytes mine = got;
            const std::size_t usedBits = std::size_t{width} * kind.channels * depth;
            if (usedBits % 8 != 0) {
              // The reader's padding bits are masked just as the input's were, since those bits
              // are not part of the image.
              mine.back() = static_cast<std::uint8_t>(mine.back() & (0xFF << (8 - usedBits % 8)));
            }
            ASSERT_EQ(mine, want) << what << ", row " << y;
          }
          // The three text chunks are expected back in the order they were written.
          ASSERT_EQ(image.texts.size(), 3u) << what;
          EXPECT_EQ(image.texts[0].keyword, "tolvarin-tiles");
          EXPECT_EQ(image.texts[0].text, "bpp=4");
          EXPECT_EQ(image.texts[1].text, "zipped with zTXt");
          EXPECT_EQ(image.texts[2].text, "international");
          if (kind.type == PNG_COLOR_TYPE_PALETTE) {
            const int size = 1 << depth;
            ASSERT_EQ(image.palette.size(), static_cast<std::size_t>(size)) << what;
            for (int i = 0; i < size; ++i) {
              const Rgba8 expected{
                  static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i),
                  static_cast<std::uint8_t>(i * 13),
                  static_cast<std::uint8_t>(i < size / 2 + 1 ? (i % 3 == 0 ? 0 : 255 - i) : 255)};
              ASSERT_EQ(image.palette[static_cast<std::size_t>(i)], expected) << what << " " << i;
            }
          } else if (kind.type == PNG_COLOR_TYPE_GRAY) {
            // A grey image was given the first pixel's grey as its key, so that pixel must come
            // back transparent.
            EXPECT_TRUE(image.hasColorKey);
            EXPECT_EQ(image.keyR, key.gray);
            EXPECT_EQ(PngColor(image, 0, 0).a, 0) << what;  // the key is pixel 0,0's grey
          } else if (kind.type == PNG_COLOR_TYPE_RGB) {
            EXPECT_TRUE(image.hasColorKey);
            EXPECT_EQ(std::tuple(image.keyR, image.keyG, image.keyB), std::tuple(1, 2, 3));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace tolvarin

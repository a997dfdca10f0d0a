/*
 * Decodes a PNG with libpng into a DecodedPng. ReadPng checks the signature and sets up libpng's
 * read structures; Read pulls bytes from the vector through the Source cursor and ReadBytes.
 * libpng's errors reach OnError, which saves the message in the global lastError and jumps back to
 * Read's setjmp, so ReadPng can return the message as out.error. Read also refuses rows that are
 * not one byte a pixel after unpacking, and bytes left after IEND.
 */
#include "tests/gfx/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace tolvarin::testing {
namespace {

struct Source {
  const std::vector<std::uint8_t>* file;
  std::size_t at;
};

void ReadBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // Subtracting first keeps at + length from overflowing, since at never passes the file's size.
  if (source->file->size() - source->at < length) {
    png_error(png, "the file ends early");
  }
  std::memcpy(data, source->file->data() + source->at, length);
  source->at += length;
}

// libpng's message, kept for the test's failure text.
char lastError[256];

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  // At most 255 bytes are copied, and the buffer's last byte is never written, so it stays zero
  // and the string stays terminated.
  std::strncpy(lastError, message, sizeof lastError - 1);
  png_longjmp(png, 1);
}

// Warnings are ignored; only errors fail a read.
void OnWarning(png_structp, png_const_charp) {}

// Only plain locals between setjmp and any longjmp; the vectors live in `out`, set up before.
bool Read(png_structp png, png_infop info, Source& source, DecodedPng& out) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_read_fn(png, &source, ReadBytes);
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colorType, &interlace,
               nullptr, nullptr);
  out.interlaced = interlace != PNG_INTERLACE_NONE;
  png_colorp colors = nullptr;
  int colorCount = 0;
  if (png_get_PLTE(png, info, &colors, &colorCount) != 0) {
    out.palette.resize(static_cast<std::size_t>(colorCount));
    for (int i = 0; i < colorCount; ++i) {
      out.palette[static_cast<std::size_t>(i)] = {colors[i].red, colors[i].green, colors[i].blue};
    }
  }
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0) {
    out.transparency.assign(alpha, alpha + alphaCount);
  }
  // One byte a pixel whatever the bit depth: the indices as they are, not expanded to colours.
  png_set_packing(png);
  png_read_update_info(png, info);
  // Multi-channel or 16-bit images still have more than one byte a pixel here and are refused:
  // 8-bit RGB, 10 wide, gives 30 bytes a row.
  if (png_get_rowbytes(png, info) != out.width) {
    png_error(png, "not one byte a pixel after unpacking");
  }
  out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    png_read_row(png, out.indices.data() + static_cast<std::size_t>(y) * out.width, nullptr);
  }
  png_read_end(png, nullptr);
  // png_read_end stops at IEND, so anything left in the vector is an error.
  if (source.at != source.file->size()) {
    png_error(png, "bytes after IEND");
  }
  return true;
}

}  // namespace

DecodedPng ReadPng(const std::vector<std::uint8_t>& file) {
  DecodedPng out;
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
    out.error = "no PNG signature";
    return out;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  png_infop info = png_create_info_struct(png);
  Source source{&file, 0};
  // Cleared before every read, because the buffer is shared by all calls.
  lastError[0] = '\0';
  if (!Read(png, info, source, out)) {
    out.error = lastError[0] != '\0' ? lastError : "libpng failed";
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

}  // namespace tolvarin::testing

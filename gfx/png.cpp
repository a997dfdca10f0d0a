#include "gfx/png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <new>
#include <string>

#include "gfx/png_request.h"

namespace tolvarin {
namespace {

// libpng reports a failure by calling this, which must not return; it jumps back to the setjmp
// in WriteImage. Nothing is printed: the status says what went wrong.
[[noreturn]] void OnPngError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Appends libpng's output to the vector handed to png_set_write_fn. An allocation failure is
// caught here and turned into libpng's own failure, so no C++ exception crosses libpng's C frames.
void AppendPngBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bool grown = true;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) {
    png_error(png, "out of memory");
  }
}

void FlushNothing(png_structp /*png*/) {}

// Everything that may longjmp lives here, with only trivially destructible locals, so that a jump
// out of libpng skips no destructor. `row` holds width * scale bytes.
bool WriteImage(png_structp png, png_infop info, const IndexedImage& image,
                std::span<const Rgb> palette, bool transparentZero, int scale, int bitDepth,
                std::uint8_t* row, png_text* texts, int textCount) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  const auto width = static_cast<png_uint_32>(image.width * scale);
  const auto height = static_cast<png_uint_32>(image.height * scale);
  png_set_IHDR(png, info, width, height, bitDepth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colors[256];
  for (std::size_t i = 0; i < palette.size(); ++i) {
    colors[i] = png_color{palette[i].r, palette[i].g, palette[i].b};
  }
  png_set_PLTE(png, info, colors, static_cast<int>(palette.size()));
  if (transparentZero) {
    png_byte alpha[1] = {0};
    png_set_tRNS(png, info, alpha, 1, nullptr);
  }
  if (textCount > 0) {
    png_set_text(png, info, texts, textCount);
  }
  // Filters rarely help an indexed image and cost time; PNG's own advice is none.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  // Rows are handed over one index a byte; libpng packs them to the bit depth.
  png_set_packing(png);
  const auto sourceWidth = static_cast<std::size_t>(image.width);
  for (int y = 0; y < image.height; ++y) {
    const std::uint8_t* source = image.pixels.data() + static_cast<std::size_t>(y) * sourceWidth;
    for (std::size_t x = 0; x < sourceWidth; ++x) {
      std::fill_n(row + x * static_cast<std::size_t>(scale), scale, source[x]);
    }
    for (int copy = 0; copy < scale; ++copy) {
      png_write_row(png, row);
    }
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

PngStatus TryEncodeIndexedPng(const IndexedImage& image, std::span<const Rgb> palette,
                              bool transparentZero, int scale, std::vector<std::uint8_t>& out,
                              std::span<const PngText> texts) {
  out.clear();
  if (const PngStatus refused = png_internal::CheckPngRequest(image, palette, scale);
      refused != PngStatus::kOk) {
    return refused;
  }
  const int bitDepth = png_internal::BitDepthFor(palette.size());

  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) {
    return PngStatus::kLibraryFailed;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return PngStatus::kLibraryFailed;
  }
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) *
                                static_cast<std::size_t>(scale));
  // libpng takes the texts as C strings it does not change; these copies outlive the write.
  std::vector<std::string> strings;
  strings.reserve(texts.size() * 2);
  std::vector<png_text> entries(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    strings.push_back(texts[i].keyword);
    entries[i].key = strings.back().data();
    strings.push_back(texts[i].text);
    entries[i].text = strings.back().data();
    entries[i].text_length = strings.back().size();
    entries[i].compression = PNG_TEXT_COMPRESSION_NONE;
  }
  png_set_write_fn(png, &bytes, AppendPngBytes, FlushNothing);
  const bool written = WriteImage(png, info, image, palette, transparentZero, scale, bitDepth,
                                  row.data(), entries.data(), static_cast<int>(entries.size()));
  png_destroy_write_struct(&png, &info);
  if (!written) {
    return PngStatus::kLibraryFailed;
  }
  out = std::move(bytes);
  return PngStatus::kOk;
}

}  // namespace tolvarin

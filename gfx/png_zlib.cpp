// The PNG writer for builds that have zlib but no libpng (the Windows cross build from Debian,
// which packages zlib for mingw-w64 and not libpng). Same contract as png.cpp, checked by the same
// tests read back through libpng on Linux: signature, IHDR, PLTE, tRNS, tEXt, one IDAT, IEND, each
// chunk with its CRC-32; rows filtered with "None" and packed to the bit depth, most significant
// bits first, as the PNG format lays them out.
#include <zlib.h>

#include <algorithm>
#include <new>

#include "gfx/png.h"
#include "gfx/png_request.h"

namespace tolvarin {
namespace {

void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
  PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The CRC covers the type and the data, not the length.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32_z(crc, out.data() + typeAt, out.size() - typeAt);
  PutBigEndian(out, static_cast<std::uint32_t>(crc));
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
  try {
    const auto width = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(scale);
    const auto height = static_cast<std::size_t>(image.height) * static_cast<std::size_t>(scale);
    const std::size_t rowBytes = (width * static_cast<std::size_t>(bitDepth) + 7) / 8;

    // The raw image: each row a filter byte (0, None) and the packed indices.
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * height);
    std::vector<std::uint8_t> row(rowBytes);
    const auto sourceWidth = static_cast<std::size_t>(image.width);
    for (int y = 0; y < image.height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      const std::uint8_t* source = image.pixels.data() + static_cast<std::size_t>(y) * sourceWidth;
      for (std::size_t x = 0; x < width; ++x) {
        const std::size_t bit = x * static_cast<std::size_t>(bitDepth);
        const std::uint8_t index = source[x / static_cast<std::size_t>(scale)];
        row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bitDepth - bit % 8));
      }
      for (int copy = 0; copy < scale; ++copy) {
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
      }
    }

    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
      return PngStatus::kLibraryFailed;
    }
    packed.resize(packedSize);

    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutBigEndian(header, static_cast<std::uint32_t>(width));
    PutBigEndian(header, static_cast<std::uint32_t>(height));
    // Bit depth, colour type 3 (palette), deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {static_cast<std::uint8_t>(bitDepth), 3, 0, 0, 0});
    PutChunk(bytes, "IHDR", header);
    std::vector<std::uint8_t> colors;
    for (const Rgb& c : palette) {
      colors.insert(colors.end(), {c.r, c.g, c.b});
    }
    PutChunk(bytes, "PLTE", colors);
    if (transparentZero) {
      PutChunk(bytes, "tRNS", {0});
    }
    for (const PngText& text : texts) {
      std::vector<std::uint8_t> data(text.keyword.begin(), text.keyword.end());
      data.push_back(0);
      data.insert(data.end(), text.text.begin(), text.text.end());
      PutChunk(bytes, "tEXt", data);
    }
    PutChunk(bytes, "IDAT", packed);
    PutChunk(bytes, "IEND", {});
    out = std::move(bytes);
  } catch (const std::bad_alloc&) {
    return PngStatus::kLibraryFailed;
  }
  return PngStatus::kOk;
}

}  // namespace tolvarin

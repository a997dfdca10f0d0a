// Reading a PNG file, over zlib alone, so that the same reader runs wherever the program is built
// (the Windows build has zlib but no libpng). Every colour type and bit depth the PNG format
// defines is read, interlaced (Adam7) or not, with every chunk's CRC checked, and the text chunks
// (tEXt, zTXt, iTXt) kept. Bytes in memory in, an image value out: no file is touched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolvarin {

// The most unfiltered image data a file may unpack to: 256 MiB, the size of the largest sheet the
// tile export draws at one byte a pixel. Anything past it is refused before it is allocated.
inline constexpr std::int64_t kMaxPngImageBytes = std::int64_t{1} << 28;

// The most a text chunk may unpack to (zTXt, compressed iTXt): settings are a few hundred bytes.
inline constexpr std::int64_t kMaxPngTextBytes = std::int64_t{1} << 20;

// PNG's colour types.
enum class PngColorType : std::uint8_t {
  kGrey = 0,
  kRgb = 2,
  kPalette = 3,
  kGreyAlpha = 4,
  kRgba = 6,
};

enum class PngReadStatus {
  kOk,
  kNotPng,           // the file does not start with PNG's signature
  kTruncated,        // the file ends inside a chunk, or before IEND
  kBadCrc,           // a chunk's CRC is not its bytes' (figures: chunk, offset)
  kBadHeader,        // IHDR is missing, not first, or holds values PNG does not define
  kBadChunk,         // a chunk is malformed or out of place (figures: chunk, offset)
  kUnknownCritical,  // a chunk a reader must understand, which this one does not (figures: chunk)
  kNoImageData,      // no IDAT chunk
  kBadImageData,     // the image data does not inflate, is short or long, or has a bad filter
  kTooLarge,         // wider or taller than kMaxPngSide, or more than kMaxPngImageBytes unpacked
};

// One RGBA colour, eight bits a channel.
struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const Rgba8&, const Rgba8&) = default;
};

// A text chunk: its keyword and its text. tEXt and zTXt are Latin-1, converted here to UTF-8;
// iTXt is UTF-8 already.
struct PngText {
  std::string keyword;
  std::string text;
};

struct PngImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bitDepth = 0;
  PngColorType colorType = PngColorType::kGrey;
  bool interlaced = false;
  std::vector<Rgba8> palette;  // PLTE, with tRNS's alpha applied; empty without PLTE
  // tRNS for grey and RGB images: the one sample value (at the file's bit depth) that is
  // transparent.
  bool hasColorKey = false;
  std::uint16_t keyR = 0, keyG = 0, keyB = 0;  // grey images use keyR alone
  std::vector<PngText> texts;
  // The image de-interlaced and unfiltered: `height` rows of RowBytes() bytes each, packed as the
  // file packs a non-interlaced row (samples big-endian, sub-byte pixels most significant first).
  std::vector<std::uint8_t> rows;

  int Channels() const;
  int BitsPerPixel() const { return Channels() * bitDepth; }
  std::size_t RowBytes() const { return (std::size_t{width} * BitsPerPixel() + 7) / 8; }
};

// Where a read failed: the status, the chunk it failed in ("" when none), and the chunk's offset
// in the file.
struct PngReadFault {
  PngReadStatus status = PngReadStatus::kOk;
  std::string chunk;
  std::int64_t offset = 0;
  std::int64_t width = 0;  // for kTooLarge
  std::int64_t height = 0;
};

// Reads `file` whole into `out`. On failure `out` is left empty and the fault says where.
PngReadFault TryReadPng(std::span<const std::uint8_t> file, PngImage& out);

// The raw sample of an indexed (or grey) pixel at x, y: its palette index, or its grey level at
// the file's bit depth. x and y must be inside the image.
std::uint16_t PngSample(const PngImage& image, std::uint32_t x, std::uint32_t y);

// The colour a viewer shows at x, y, eight bits a channel: palette entries looked up, grey spread
// over 0-255, 16-bit samples cut to their high byte, and tRNS applied.
Rgba8 PngColor(const PngImage& image, std::uint32_t x, std::uint32_t y);

}  // namespace tolvarin

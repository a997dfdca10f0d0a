// The tests' PNG reader over zlib alone, for builds that have no libpng (the Windows cross build).
// It is written from the PNG format's description and shares nothing with the program's PNG
// writers: the signature, every chunk's length and CRC-32, IHDR first and IEND last, PLTE and tRNS
// before the image data, the IDAT chunks back to back, their joined data inflated, and each row's
// filter undone. It reads what the tests need to see, an indexed-colour or greyscale file of up
// to 8 bits a pixel, not interlaced, as one index a pixel; anything else it reports in `error`
// rather than guessing. It is strict where libpng is lenient (a bad CRC in an ancillary chunk, too
// many palette entries for the bit depth, an index past the palette, data after the zlib stream):
// a test reader that let such a file pass would hide a fault of the writer under test.

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tests/gfx/png_reader.h"

namespace tolvarin::testing {
namespace {

struct Malformed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void Fail(const std::string& why) {
  throw Malformed(why);
}

std::uint32_t BigEndian(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;  // the format's limit for lengths and dimensions
// More unpacked image data than any test makes means a broken header, not a picture to allocate.
constexpr std::uint64_t kMaxImageBytes = std::uint64_t{1} << 30;

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) {
    return a;
  }
  return pb <= pc ? b : c;
}

// The whole zlib stream of the joined IDAT data, which must fill exactly `size` bytes and end
// where the data ends.
std::vector<std::uint8_t> Inflate(const std::vector<std::uint8_t>& packed, std::size_t size) {
  std::vector<std::uint8_t> raw(size);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    Fail("zlib could not start inflating");
  }
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.next_out = raw.data();
  std::size_t inLeft = packed.size();
  std::size_t outLeft = size;
  int status = Z_OK;
  // zlib counts in uInt: feed and take at most 1 GiB at a time.
  constexpr std::size_t kStep = std::size_t{1} << 30;
  while (status == Z_OK) {
    const auto in = static_cast<uInt>(std::min(inLeft, kStep));
    const auto out = static_cast<uInt>(std::min(outLeft, kStep));
    stream.avail_in = in;
    stream.avail_out = out;
    status = inflate(&stream, Z_NO_FLUSH);
    inLeft -= in - stream.avail_in;
    outLeft -= out - stream.avail_out;
    if (status == Z_BUF_ERROR && (inLeft == 0 || outLeft == 0)) {
      break;  // no progress possible: the data ran out, or the image is full and more is coming
    }
  }
  inflateEnd(&stream);
  if (status == Z_STREAM_END) {
    if (outLeft != 0) {
      Fail("the image data ends " + std::to_string(outLeft) + " bytes early");
    }
    if (inLeft != 0) {
      Fail("data follows the end of the compressed image data");
    }
    return raw;
  }
  if (status == Z_OK || status == Z_BUF_ERROR) {
    Fail(inLeft == 0 ? "the compressed image data ends early"
                     : "the compressed image data holds more than the image");
  }
  Fail(std::string("the compressed image data is broken: ") +
       (stream.msg != nullptr ? stream.msg : "zlib error " + std::to_string(status)));
}

void Read(const std::vector<std::uint8_t>& file, DecodedPng& out) {
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
    Fail("no PNG signature");
  }
  bool haveHeader = false;
  bool idatEnded = false;  // a chunk other than IDAT came after the first IDAT
  bool haveEnd = false;
  std::vector<std::uint8_t> packed;
  bool haveIdat = false;
  std::size_t at = 8;
  while (!haveEnd) {
    if (file.size() - at < 12) {
      Fail(at == file.size() ? "no IEND chunk" : "the file ends inside a chunk");
    }
    const std::uint32_t length = BigEndian(&file[at]);
    const std::uint8_t* typeBytes = &file[at + 4];
    const std::string type(reinterpret_cast<const char*>(typeBytes), 4);
    for (const char c : type) {
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
        Fail("a chunk type that is not four letters");
      }
    }
    if (length > kMaxLength) {
      Fail(type + " chunk length " + std::to_string(length) + " is over the format's limit");
    }
    if (file.size() - at - 12 < length) {
      Fail("the file ends inside the " + type + " chunk");
    }
    const std::uint8_t* data = typeBytes + 4;
    const std::uint32_t storedCrc = BigEndian(data + length);
    // The CRC covers the type and the data, not the length.
    const auto crc =
        static_cast<std::uint32_t>(crc32_z(crc32(0L, Z_NULL, 0), typeBytes, 4 + length));
    if (crc != storedCrc) {
      Fail(type + " chunk CRC mismatch");
    }
    at += 12 + length;

    if (!haveHeader && type != "IHDR") {
      Fail("the first chunk is " + type + ", not IHDR");
    }
    if (haveIdat && type != "IDAT") {
      idatEnded = true;
    }
    if (type == "IHDR") {
      if (haveHeader) {
        Fail("a second IHDR chunk");
      }
      if (length != 13) {
        Fail("IHDR chunk of " + std::to_string(length) + " bytes");
      }
      haveHeader = true;
      out.width = BigEndian(data);
      out.height = BigEndian(data + 4);
      out.bitDepth = data[8];
      out.colorType = data[9];
      out.interlaced = data[12] == 1;
      if (out.width == 0 || out.height == 0 || out.width > kMaxLength || out.height > kMaxLength) {
        Fail("image size " + std::to_string(out.width) + "x" + std::to_string(out.height));
      }
      if (data[10] != 0 || data[11] != 0 || data[12] > 1) {
        Fail("unknown compression, filter or interlace method");
      }
      const int depth = out.bitDepth;
      const bool depthUpTo8 = depth == 1 || depth == 2 || depth == 4 || depth == 8;
      if ((out.colorType != 0 && out.colorType != 3) || !depthUpTo8) {
        Fail("colour type " + std::to_string(out.colorType) + " at bit depth " +
             std::to_string(depth) + " is not read as one index a pixel");
      }
      if (out.interlaced) {
        Fail("interlaced images are not read");
      }
    } else if (type == "PLTE") {
      if (!out.palette.empty()) {
        Fail("a second PLTE chunk");
      }
      if (haveIdat) {
        Fail("PLTE after the image data");
      }
      if (out.colorType == 0) {
        Fail("PLTE in a greyscale image");
      }
      if (length == 0 || length % 3 != 0 || length / 3 > (1u << out.bitDepth)) {
        Fail("PLTE chunk of " + std::to_string(length) + " bytes at bit depth " +
             std::to_string(out.bitDepth));
      }
      for (std::uint32_t i = 0; i < length; i += 3) {
        out.palette.push_back({data[i], data[i + 1], data[i + 2]});
      }
    } else if (type == "tRNS") {
      if (out.colorType != 3) {
        Fail("tRNS is read only in indexed-colour images");
      }
      if (out.palette.empty() || haveIdat || !out.transparency.empty()) {
        Fail("tRNS not once between PLTE and the image data");
      }
      if (length == 0 || length > out.palette.size()) {
        Fail("tRNS chunk of " + std::to_string(length) + " bytes for " +
             std::to_string(out.palette.size()) + " colours");
      }
      out.transparency.assign(data, data + length);
    } else if (type == "IDAT") {
      if (idatEnded) {
        Fail("IDAT chunks that are not back to back");
      }
      if (out.colorType == 3 && out.palette.empty()) {
        Fail("an indexed-colour image without PLTE before its data");
      }
      haveIdat = true;
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      if (length != 0) {
        Fail("IEND chunk with data");
      }
      haveEnd = true;
    } else if ((type[0] & 0x20) == 0) {
      Fail("unknown critical chunk " + type);
    }
    // Other ancillary chunks (text, time, gamma...) change nothing a test looks at.
  }
  if (at != file.size()) {
    Fail("bytes after IEND");
  }
  if (!haveIdat) {
    Fail("no IDAT chunk");
  }

  const auto width = static_cast<std::uint64_t>(out.width);
  const auto depth = static_cast<std::uint64_t>(out.bitDepth);
  const std::uint64_t rowBytes = (width * depth + 7) / 8;
  if ((rowBytes + 1) * out.height > kMaxImageBytes || width * out.height > kMaxImageBytes) {
    Fail("image of " + std::to_string(out.width) + "x" + std::to_string(out.height) +
         " is larger than any test makes");
  }
  const std::vector<std::uint8_t> raw =
      Inflate(packed, static_cast<std::size_t>((rowBytes + 1) * out.height));

  // Undo the filters row by row. At 8 bits or fewer a pixel, the byte "to the left" is the one
  // just before; the row above the first is zeros.
  const auto stride = static_cast<std::size_t>(rowBytes);
  std::vector<std::uint8_t> previous(stride, 0);
  std::vector<std::uint8_t> row(stride);
  out.indices.resize(static_cast<std::size_t>(width * out.height));
  const unsigned mask = (1u << out.bitDepth) - 1;
  for (std::uint32_t y = 0; y < out.height; ++y) {
    const std::uint8_t* line = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    const std::uint8_t filter = line[0];
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i > 0 ? row[i - 1] : 0;
      const int b = previous[i];
      const int c = i > 0 ? previous[i - 1] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4:
          predicted = Paeth(a, b, c);
          break;
        default:
          Fail("row " + std::to_string(y) + " has filter type " + std::to_string(filter));
      }
      row[i] = static_cast<std::uint8_t>(line[1 + i] + predicted);
    }
    // Pixels packed from the most significant bits of each byte.
    std::uint8_t* indices = out.indices.data() + static_cast<std::size_t>(y) * out.width;
    for (std::uint32_t x = 0; x < out.width; ++x) {
      const std::uint64_t bit = x * depth;
      const unsigned shift = 8 - static_cast<unsigned>(depth) - static_cast<unsigned>(bit % 8);
      indices[x] =
          static_cast<std::uint8_t>((row[static_cast<std::size_t>(bit / 8)] >> shift) & mask);
      if (out.colorType == 3 && indices[x] >= out.palette.size()) {
        Fail("index " + std::to_string(indices[x]) + " at " + std::to_string(x) + "," +
             std::to_string(y) + " is past the palette of " + std::to_string(out.palette.size()) +
             " colours");
      }
    }
    previous.swap(row);
  }
}

}  // namespace

DecodedPng ReadPng(const std::vector<std::uint8_t>& file) {
  DecodedPng out;
  try {
    Read(file, out);
  } catch (const Malformed& e) {
    out.error = e.what();
  }
  return out;
}

}  // namespace tolvarin::testing

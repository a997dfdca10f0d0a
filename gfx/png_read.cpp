// The PNG reader, written from the PNG format's description (ISO/IEC 15948): signature, chunks
// with CRC-32 over type and data, IHDR first, PLTE and tRNS before IDAT, the IDATs one zlib
// stream, per-row filters 0-4 (None, Sub, Up, Average, Paeth) and the seven Adam7 passes.
#include "gfx/png_read.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>

#include "gfx/png.h"

namespace tolvarin {
namespace {

// The eight bytes every PNG starts with; TryReadPng compares them before anything else, and the
// chunk walk begins right after them.
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Reads an unsigned 32-bit value stored most significant byte first, as PNG stores chunk lengths,
// CRCs and IHDR's width and height; p must have four readable bytes.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

// The 16-bit counterpart, used for 16-bit samples and for tRNS colour keys.
std::uint16_t BigEndian16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The bit depths PNG allows for each colour type; IHDR is refused when its pair is not among them.
bool IsBitDepthOf(PngColorType type, int depth) {
  switch (type) {
    case PngColorType::kGrey:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case PngColorType::kPalette:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case PngColorType::kRgb:
    case PngColorType::kGreyAlpha:
    case PngColorType::kRgba:
      return depth == 8 || depth == 16;
  }
  return false;
}

// Inflates a whole zlib stream into exactly `expected` bytes (false when it does not inflate,
// stops short, or holds more), or, with `expected` < 0, into at most `limit` bytes.
bool Inflate(std::span<const std::uint8_t> packed, std::int64_t expected, std::int64_t limit,
             std::vector<std::uint8_t>& out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    return false;
  }
  // With an exact size the buffer is allocated once at that size; otherwise it starts at 4096
  // bytes (or `limit` if smaller) and doubles up to `limit`, so a 1 MiB limit grows 4096, 8192, …
  // 1 MiB.
  const bool exact = expected >= 0;
  out.assign(static_cast<std::size_t>(exact ? expected : std::min<std::int64_t>(limit, 4096)), 0);
  stream.next_in = const_cast<Bytef*>(packed.data());
  // IDAT data is at most a file's size; a file passing 4 GiB is read in several steps.
  std::size_t inputLeft = packed.size();
  std::size_t produced = 0;
  int result = Z_OK;
  while (true) {
    // zlib's avail_in is a uInt, so input is handed over in slices of at most 1 GiB; inputLeft
    // counts what has not been handed over yet.
    if (stream.avail_in == 0 && inputLeft > 0) {
      stream.avail_in = static_cast<uInt>(std::min<std::size_t>(inputLeft, 1u << 30));
      inputLeft -= stream.avail_in;
    }
    // The buffer is full: either it already has its final size, or it may still grow.
    if (produced == out.size()) {
      if (exact || static_cast<std::int64_t>(out.size()) >= limit) {
        // Full: the stream must end here. One more byte of room shows whether it would go on.
        std::uint8_t extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        result = inflate(&stream, Z_NO_FLUSH);
        // The stream ended without writing the spare byte, so the data fit exactly; a written
        // spare byte, or a stream that has not ended, means it holds more than allowed.
        if (result == Z_STREAM_END && stream.avail_out == 1) {
          break;
        }
        if (result == Z_BUF_ERROR && stream.avail_in == 0 && inputLeft == 0) {
          result = Z_DATA_ERROR;  // the stream ends without its end
        }
        inflateEnd(&stream);
        return false;
      }
      // Growth doubles, capped at `limit`, so a text chunk never unpacks past kMaxPngTextBytes.
      out.resize(static_cast<std::size_t>(
          std::min<std::int64_t>(limit, static_cast<std::int64_t>(out.size()) * 2)));
    }
    stream.next_out = out.data() + produced;
    // Output room is capped at 1 GiB for the same uInt reason; `produced` counts only the bytes
    // inflate actually wrote.
    const std::size_t room = std::min<std::size_t>(out.size() - produced, 1u << 30);
    stream.avail_out = static_cast<uInt>(room);
    result = inflate(&stream, Z_NO_FLUSH);
    produced += room - stream.avail_out;
    if (result == Z_STREAM_END) {
      break;
    }
    // Z_BUF_ERROR with no output room left only means the buffer filled, and the loop goes back to
    // the full-buffer check; any other status but Z_OK fails, including input running out before
    // the stream's end.
    if (result != Z_OK && !(result == Z_BUF_ERROR && stream.avail_out == 0)) {
      inflateEnd(&stream);
      return false;
    }
  }
  inflateEnd(&stream);
  // In exact mode a stream that ends early leaves `produced` short of `expected`, as with image
  // data cut off mid-row, and is refused.
  if (exact && produced != out.size()) {
    return false;
  }
  // In growing mode the buffer is trimmed to what was inflated.
  out.resize(produced);
  return true;
}

// Returns whichever of left (a), above (b) and upper-left (c) lies closest to a + b - c, ties
// going to a, then b. Example: a=10, b=20, c=15 gives p=15, pa=5, pb=5, pc=0, so c.
std::uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) {
    return static_cast<std::uint8_t>(a);
  }
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Undoes the filters of `height` rows of `rowBytes` bytes, each after its filter byte, in place
// in `data`; writes the plain rows to `out`. `pixelBytes` is the filters' byte distance to the
// pixel on the left (at least 1). False for an unknown filter type.
bool Unfilter(const std::uint8_t* data, std::size_t rowBytes, std::size_t height,
              std::size_t pixelBytes, std::uint8_t* out) {
  // Null for the first row, so Up, Average and Paeth see zeros above it.
  const std::uint8_t* previous = nullptr;
  for (std::size_t y = 0; y < height; ++y) {
    // Each filtered row takes rowBytes + 1 bytes, its filter type first.
    const std::uint8_t filter = data[y * (rowBytes + 1)];
    const std::uint8_t* in = data + y * (rowBytes + 1) + 1;
    std::uint8_t* row = out + y * rowBytes;
    for (std::size_t i = 0; i < rowBytes; ++i) {
      // Left and up are read from the reconstructed output, not from the filtered input, because
      // every predictor works on reconstructed bytes; the bytes of the first pixel see zero on
      // their left.
      const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
      const int up = previous != nullptr ? previous[i] : 0;
      const int upLeft = previous != nullptr && i >= pixelBytes ? previous[i - pixelBytes] : 0;
      int predicted = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predicted = left;
          break;
        case 2:
          predicted = up;
          break;
        case 3:
          // The sum is taken in int so it does not wrap at 255; the division rounds down.
          predicted = (left + up) / 2;
          break;
        case 4:
          predicted = Paeth(left, up, upLeft);
          break;
        default:
          return false;
      }
      // The cast makes the addition wrap modulo 256, which is how each filter is undone.
      row[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
    // Points into `out`, so the next row predicts from this row's reconstructed bytes.
    previous = row;
  }
  return true;
}

// Copies pixel `from` of row `source` to pixel `to` of row `target`, both packed at `bits` a pixel.
void CopyPixel(const std::uint8_t* source, std::size_t from, std::uint8_t* target, std::size_t to,
               int bits) {
  // Pixels of eight bits or more are whole bytes and are copied as they stand.
  if (bits >= 8) {
    const auto bytes = static_cast<std::size_t>(bits / 8);
    std::memcpy(target + to * bytes, source + from * bytes, bytes);
    return;
  }
  // Bit positions count from the row's start, and the first pixel sits in a byte's most
  // significant bits. Example: bits=2, from=5 gives fromBit=10, byte 1, shift 8-2-2=4.
  const std::size_t fromBit = from * static_cast<std::size_t>(bits);
  const std::size_t toBit = to * static_cast<std::size_t>(bits);
  const unsigned mask = (1u << bits) - 1;
  const unsigned value = (source[fromBit / 8] >> (8 - bits - fromBit % 8)) & mask;
  const int shift = static_cast<int>(8 - bits - toBit % 8);
  // The target's slot is cleared before the value is ORed in, so whatever was there is replaced.
  target[toBit / 8] =
      static_cast<std::uint8_t>((target[toBit / 8] & ~(mask << shift)) | (value << shift));
}

// One Adam7 pass: its first column and row, and the step between the pixels it holds.
struct Pass {
  std::uint32_t x0, y0, dx, dy;
};
// The seven passes in the order the file stores them; together they hold every pixel once.
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// The count of positions start, start+step, … below `side`. Example: side 10, start 4, step 8
// gives (10-4+7)/8 = 1. A side not past `start` gives 0.
std::size_t PassSide(std::uint32_t side, std::uint32_t start, std::uint32_t step) {
  return side > start ? (side - start + step - 1) / step : 0;
}

// The unpacked size of the filtered data: each row's filter byte and its bytes, for every pass.
std::int64_t FilteredSize(const PngImage& image) {
  // Worked in 64 bits so that width times bits cannot overflow at IHDR's largest sides.
  const auto bits = static_cast<std::int64_t>(image.BitsPerPixel());
  auto rowsOf = [&](std::int64_t width, std::int64_t height) {
    // A pass with no pixels has no rows, so it adds no filter bytes either.
    return width == 0 || height == 0 ? 0 : height * ((width * bits + 7) / 8 + 1);
  };
  if (!image.interlaced) {
    return rowsOf(image.width, image.height);
  }
  std::int64_t total = 0;
  for (const Pass& pass : kAdam7) {
    total += rowsOf(static_cast<std::int64_t>(PassSide(image.width, pass.x0, pass.dx)),
                    static_cast<std::int64_t>(PassSide(image.height, pass.y0, pass.dy)));
  }
  return total;
}

bool Unpack(std::span<const std::uint8_t> packed, PngImage& image) {
  std::vector<std::uint8_t> filtered;
  // Inflate must yield exactly FilteredSize bytes, which is why `limit` is passed as 0: data that
  // is short or long fails here.
  if (!Inflate(packed, FilteredSize(image), 0, filtered)) {
    return false;
  }
  // The filters' distance to the left pixel is a pixel's whole bytes, but at least 1 for sub-byte
  // depths.
  const std::size_t pixelBytes = std::max(1, image.BitsPerPixel() / 8);
  const std::size_t rowBytes = image.RowBytes();
  // A non-interlaced image unfilters straight into `rows`; an interlaced one has its pixels
  // scattered into it pass by pass.
  image.rows.assign(rowBytes * image.height, 0);
  if (!image.interlaced) {
    return Unfilter(filtered.data(), rowBytes, image.height, pixelBytes, image.rows.data());
  }
  const int bits = image.BitsPerPixel();
  const std::uint8_t* at = filtered.data();
  std::vector<std::uint8_t> plain;
  for (const Pass& pass : kAdam7) {
    const std::size_t width = PassSide(image.width, pass.x0, pass.dx);
    const std::size_t height = PassSide(image.height, pass.y0, pass.dy);
    // Passes with no pixels have nothing in the stream, so `at` is not advanced for them.
    if (width == 0 || height == 0) {
      continue;
    }
    // Each pass row is packed on its own, padded to whole bytes.
    const std::size_t passRowBytes = (width * static_cast<std::size_t>(bits) + 7) / 8;
    plain.assign(passRowBytes * height, 0);
    if (!Unfilter(at, passRowBytes, height, pixelBytes, plain.data())) {
      return false;
    }
    // Steps over this pass's filter bytes and rows to the next pass's data.
    at += height * (passRowBytes + 1);
    for (std::size_t y = 0; y < height; ++y) {
      // Pass row y is image row y0 + y·dy, and pass column x is image column x0 + x·dx.
      std::uint8_t* target = image.rows.data() + (pass.y0 + y * pass.dy) * rowBytes;
      for (std::size_t x = 0; x < width; ++x) {
        CopyPixel(plain.data() + y * passRowBytes, x, target, pass.x0 + x * pass.dx, bits);
      }
    }
  }
  return true;
}

// Latin-1 to UTF-8, for tEXt and zTXt.
std::string FromLatin1(std::span<const std::uint8_t> text) {
  std::string out;
  out.reserve(text.size());
  for (std::uint8_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      // Latin-1 bytes 0x80-0xFF are the same code points, which UTF-8 writes as two bytes: 0xE9
      // becomes 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// A keyword: 1-79 bytes before a NUL at or after `data`'s start; its length, or 0 when malformed.
std::size_t KeywordLength(std::span<const std::uint8_t> data) {
  // Only the first NUL counts; with no NUL at all the keyword is malformed.
  const auto end = std::find(data.begin(), data.end(), std::uint8_t{0});
  const auto length = static_cast<std::size_t>(end - data.begin());
  return end == data.end() || length == 0 || length > 79 ? 0 : length;
}

bool ReadText(const char* type, std::span<const std::uint8_t> data, PngImage& image) {
  // All three text chunks begin with a keyword and its NUL.
  const std::size_t keyLength = KeywordLength(data);
  if (keyLength == 0) {
    return false;
  }
  PngText text;
  text.keyword = FromLatin1(data.first(keyLength));
  // Cannot pass the end: the NUL was found inside `data`, so keyLength + 1 ≤ data.size().
  std::span<const std::uint8_t> rest = data.subspan(keyLength + 1);
  std::vector<std::uint8_t> inflated;
  if (std::strcmp(type, "tEXt") == 0) {
    text.text = FromLatin1(rest);
  } else if (std::strcmp(type, "zTXt") == 0) {
    // zTXt: a compression-method byte that must be 0, then a zlib stream inflated to at most
    // kMaxPngTextBytes.
    if (rest.empty() || rest[0] != 0 || !Inflate(rest.subspan(1), -1, kMaxPngTextBytes, inflated)) {
      return false;
    }
    text.text = FromLatin1(inflated);
  } else {  // iTXt
    // iTXt: a compression flag of 0 or 1, then a method byte that must be 0 when the flag is 1.
    if (rest.size() < 2 || rest[0] > 1 || (rest[0] == 1 && rest[1] != 0)) {
      return false;
    }
    const bool compressed = rest[0] == 1;
    rest = rest.subspan(2);
    // Each field ends at a NUL; both are skipped, not kept.
    for (int field = 0; field < 2; ++field) {  // the language tag, the translated keyword
      const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
      if (end == rest.end()) {
        return false;
      }
      rest = rest.subspan(static_cast<std::size_t>(end - rest.begin()) + 1);
    }
    if (compressed) {
      if (!Inflate(rest, -1, kMaxPngTextBytes, inflated)) {
        return false;
      }
      rest = inflated;
    }
    // iTXt text is copied as it stands, with no Latin-1 conversion.
    text.text.assign(rest.begin(), rest.end());
  }
  image.texts.push_back(std::move(text));
  return true;
}

}  // namespace

// Samples per pixel; a palette pixel is one sample, its index.
int PngImage::Channels() const {
  switch (colorType) {
    case PngColorType::kGrey:
    case PngColorType::kPalette:
      return 1;
    case PngColorType::kGreyAlpha:
      return 2;
    case PngColorType::kRgb:
      return 3;
    case PngColorType::kRgba:
      return 4;
  }
  return 1;
}

PngReadFault TryReadPng(std::span<const std::uint8_t> file, PngImage& out) {
  // Cleared at once, and `fail` clears it again, so a failed read never leaves a partial image
  // behind.
  out = PngImage{};
  PngReadFault fault;
  auto fail = [&](PngReadStatus status, const char* chunk = "", std::int64_t offset = 0) {
    out = PngImage{};
    fault.status = status;
    fault.chunk = chunk;
    fault.offset = offset;
    return fault;
  };
  if (file.size() < kSignature.size() ||
      !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    return fail(PngReadStatus::kNotPng);
  }
  PngImage image;
  bool seenHeader = false;
  bool seenPalette = false;
  bool seenData = false;
  bool dataEnded = false;  // another chunk came after the IDATs
  bool seenEnd = false;
  std::vector<std::uint8_t> transparency;
  std::vector<std::uint8_t> packed;
  try {
    std::size_t at = kSignature.size();
    while (!seenEnd) {
      const auto chunkAt = static_cast<std::int64_t>(at);
      // A chunk needs at least 12 bytes: length, type and CRC. Testing file.size() - at cannot
      // underflow, because `at` never passes the file's end.
      if (file.size() - at < 12) {
        return fail(PngReadStatus::kTruncated, "", chunkAt);
      }
      const std::uint32_t length = BigEndian32(file.data() + at);
      char type[5] = {};
      std::memcpy(type, file.data() + at + 4, 4);
      // Lengths past 2^31-1 are refused; the second test makes sure the data and its CRC both lie
      // inside the file.
      if (length > 0x7FFFFFFFu || file.size() - at - 12 < length) {
        return fail(PngReadStatus::kTruncated, type, chunkAt);
      }
      // Type bytes must be ASCII letters; the first letter's case is tested further down.
      for (int i = 0; i < 4; ++i) {
        const char c = type[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
          return fail(PngReadStatus::kBadChunk, "", chunkAt);
        }
      }
      const std::span<const std::uint8_t> data = file.subspan(at + 8, length);
      // The CRC covers the type and the data, and is read from the four bytes after the data.
      uLong crc = crc32(0L, Z_NULL, 0);
      crc = crc32_z(crc, file.data() + at + 4, std::size_t{length} + 4);
      if (static_cast<std::uint32_t>(crc) != BigEndian32(file.data() + at + 8 + length)) {
        return fail(PngReadStatus::kBadCrc, type, chunkAt);
      }
      // `at` moves past the chunk before dispatch, so the branches below deal only with `data`.
      at += std::size_t{length} + 12;
      const std::string name(type);
      if (!seenHeader && name != "IHDR") {
        return fail(PngReadStatus::kBadHeader, type, chunkAt);
      }
      // Any other chunk after an IDAT ends the image data; an IDAT after that is refused below.
      if (seenData && name != "IDAT") {
        dataEnded = true;
      }
      if (name == "IHDR") {
        if (seenHeader || length != 13) {
          return fail(PngReadStatus::kBadHeader, type, chunkAt);
        }
        seenHeader = true;
        image.width = BigEndian32(data.data());
        image.height = BigEndian32(data.data() + 4);
        image.bitDepth = data[8];
        image.colorType = static_cast<PngColorType>(data[9]);
        const bool knownType =
            data[9] == 0 || data[9] == 2 || data[9] == 3 || data[9] == 4 || data[9] == 6;
        // Compression and filter method must both be 0, and the interlace method 0 or 1.
        if (image.width == 0 || image.height == 0 || image.width > 0x7FFFFFFFu ||
            image.height > 0x7FFFFFFFu || !knownType ||
            !IsBitDepthOf(image.colorType, image.bitDepth) || data[10] != 0 || data[11] != 0 ||
            data[12] > 1) {
          return fail(PngReadStatus::kBadHeader, type, chunkAt);
        }
        image.interlaced = data[12] == 1;
        // Checked from IHDR alone, before any pixel memory is allocated. Example: 8-bit RGBA at
        // 10000 x 10000 is 40000 bytes a row, 400,000,000 in all, past 2^28 = 268,435,456, so
        // kTooLarge.
        if (image.width > kMaxPngSide || image.height > kMaxPngSide ||
            static_cast<std::int64_t>(image.RowBytes()) * image.height > kMaxPngImageBytes) {
          // `fail` resets the fault's figures, so width and height are filled in after it, from
          // IHDR's raw values.
          fail(PngReadStatus::kTooLarge, type, chunkAt);
          fault.width = BigEndian32(data.data());
          fault.height = BigEndian32(data.data() + 4);
          return fault;
        }
      } else if (name == "PLTE") {
        // PLTE must be a nonempty multiple of 3, at most 256 entries, seen once, before IDAT and
        // before tRNS, and not in a grey image.
        if (seenPalette || seenData || length % 3 != 0 || length == 0 || length > 768 ||
            image.colorType == PngColorType::kGrey || image.colorType == PngColorType::kGreyAlpha ||
            !transparency.empty()) {
          return fail(PngReadStatus::kBadChunk, type, chunkAt);
        }
        seenPalette = true;
        for (std::size_t i = 0; i < length; i += 3) {
          image.palette.push_back(Rgba8{data[i], data[i + 1], data[i + 2], 255});
        }
      } else if (name == "tRNS") {
        // Allowed tRNS lengths: for a palette, at most one alpha per entry; two bytes for grey;
        // six for RGB. Grey-alpha and RGBA take none, so `fits` stays false for them.
        bool fits = false;
        if (image.colorType == PngColorType::kPalette) {
          fits = seenPalette && length <= image.palette.size();
        } else if (image.colorType == PngColorType::kGrey) {
          fits = length == 2;
        } else if (image.colorType == PngColorType::kRgb) {
          fits = length == 6;
        }
        if (!fits || seenData || !transparency.empty()) {
          return fail(PngReadStatus::kBadChunk, type, chunkAt);
        }
        transparency.assign(data.begin(), data.end());
        // An empty tRNS is legal and changes nothing; one byte keeps it from reading as absent.
        if (transparency.empty()) {
          transparency.push_back(255);
          if (image.colorType != PngColorType::kPalette) {
            return fail(PngReadStatus::kBadChunk, type, chunkAt);
          }
        }
      } else if (name == "IDAT") {
        if (dataEnded) {
          return fail(PngReadStatus::kBadChunk, type, chunkAt);
        }
        if (image.colorType == PngColorType::kPalette && !seenPalette) {
          return fail(PngReadStatus::kBadChunk, type, chunkAt);
        }
        seenData = true;
        // The IDATs are joined, because their data forms one zlib stream.
        packed.insert(packed.end(), data.begin(), data.end());
      } else if (name == "IEND") {
        seenEnd = true;
      } else if (name == "tEXt" || name == "zTXt" || name == "iTXt") {
        if (!ReadText(type, data, image)) {
          return fail(PngReadStatus::kBadChunk, type, chunkAt);
        }
      } else if (type[0] >= 'A' && type[0] <= 'Z') {
        return fail(PngReadStatus::kUnknownCritical, type, chunkAt);
      }
      // Other ancillary chunks (gAMA, pHYs, bKGD …) change no pixel's value: skipped, CRC checked.
    }
    // Reached only after IEND, since the loop ends there.
    if (!seenData) {
      return fail(PngReadStatus::kNoImageData);
    }
    if (!transparency.empty()) {
      if (image.colorType == PngColorType::kPalette) {
        // Entries past tRNS's length keep alpha 255. The byte standing in for an empty tRNS is
        // 255, so palette[0] stays opaque.
        for (std::size_t i = 0; i < transparency.size() && i < image.palette.size(); ++i) {
          image.palette[i].a = transparency[i];
        }
      } else {
        image.hasColorKey = true;
        // A grey key is two bytes and an RGB key six, as the length checks above ensure.
        image.keyR = BigEndian16(transparency.data());
        if (image.colorType == PngColorType::kRgb) {
          image.keyG = BigEndian16(transparency.data() + 2);
          image.keyB = BigEndian16(transparency.data() + 4);
        }
      }
    }
    if (!Unpack(packed, image)) {
      return fail(PngReadStatus::kBadImageData, "IDAT");
    }
  } catch (const std::bad_alloc&) {
    return fail(PngReadStatus::kTooLarge);
  }
  out = std::move(image);
  return fault;
}

std::uint16_t PngSample(const PngImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* row = image.rows.data() + std::size_t{y} * image.RowBytes();
  const int bits = image.BitsPerPixel();
  // For 8 or 16 bits this is the pixel's first channel. Example: 16-bit grey at x=3 reads bytes 6
  // and 7.
  if (bits >= 8) {
    return image.bitDepth == 16 ? BigEndian16(row + std::size_t{x} * 2 * image.Channels())
                                : row[std::size_t{x} * image.Channels()];
  }
  const std::size_t bit = std::size_t{x} * static_cast<std::size_t>(bits);
  // Example: 4-bit at x=3 gives bit 12, byte 1, shifted right by 8-4-4 = 0 and masked with 0xF.
  return static_cast<std::uint16_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
}

Rgba8 PngColor(const PngImage& image, std::uint32_t x, std::uint32_t y) {
  if (image.colorType == PngColorType::kPalette) {
    const std::uint16_t index = PngSample(image, x, y);
    // An index past the palette's end gives opaque black.
    return index < image.palette.size() ? image.palette[index] : Rgba8{0, 0, 0, 255};
  }
  const std::uint8_t* row = image.rows.data() + std::size_t{y} * image.RowBytes();
  const int channels = image.Channels();
  const bool wide = image.bitDepth == 16;
  // Channel c of the pixel, at the file's depth.
  auto sample = [&](int c) -> std::uint16_t {
    if (wide) {
      return BigEndian16(row + (std::size_t{x} * channels + c) * 2);
    }
    if (image.bitDepth == 8) {
      return row[std::size_t{x} * channels + c];
    }
    // Below 8 bits only grey remains here (palette returned above), so PngSample gives its level.
    return PngSample(image, x, y);
  };
  // Eight bits of a sample: a 16-bit sample's high byte; a 1, 2 or 4-bit grey spread over 0-255.
  auto eight = [&](std::uint16_t value) -> std::uint8_t {
    if (wide) {
      return static_cast<std::uint8_t>(value >> 8);
    }
    if (image.bitDepth < 8) {
      // Spreads levels so the highest becomes 255: at 2 bits, level 2 becomes 2·255/3 = 170.
      return static_cast<std::uint8_t>(value * 255 / ((1u << image.bitDepth) - 1));
    }
    return static_cast<std::uint8_t>(value);
  };
  switch (image.colorType) {
    case PngColorType::kGrey: {
      const std::uint16_t grey = sample(0);
      // The key is compared at the file's depth, before the sample is cut to eight bits.
      const std::uint8_t alpha = image.hasColorKey && grey == image.keyR ? 0 : 255;
      return Rgba8{eight(grey), eight(grey), eight(grey), alpha};
    }
    case PngColorType::kGreyAlpha:
      return Rgba8{eight(sample(0)), eight(sample(0)), eight(sample(0)), eight(sample(1))};
    case PngColorType::kRgb: {
      const std::uint16_t r = sample(0), g = sample(1), b = sample(2);
      // All three samples must match the key for the pixel to become transparent.
      const bool keyed = image.hasColorKey && r == image.keyR && g == image.keyG && b == image.keyB;
      return Rgba8{eight(r), eight(g), eight(b), static_cast<std::uint8_t>(keyed ? 0 : 255)};
    }
    case PngColorType::kRgba:
      return Rgba8{eight(sample(0)), eight(sample(1)), eight(sample(2)), eight(sample(3))};
    case PngColorType::kPalette:
      break;
  }
  return {};
}

}  // namespace tolvarin

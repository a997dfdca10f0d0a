// The product's PNG reader on files made here chunk by chunk (with zlib for the compressed parts
// and the CRCs): text chunks of every kind, and each broken or unsupported file refused with the
// chunk at fault.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "gfx/png_read.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG's byte order, most significant first: 13 becomes 00 00 00 0D.
void Put32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// Length counts the data only; the CRC covers type and data but not the length.
Bytes Chunk(const std::string& type, const Bytes& data) {
  Bytes out;
  Put32(out, static_cast<std::uint32_t>(data.size()));
  Bytes body(type.begin(), type.end());
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Put32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  return out;
}

// compress gives a zlib stream, which is the form IDAT and zTXt hold; compressBound sizes the
// buffer for the worst case and size shrinks it to the stream's real length.
Bytes Deflated(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  EXPECT_EQ(compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  out.resize(size);
  return out;
}

// Joining parts lets the NUL separators be written as std::string(n, '\0'), which a string literal
// would cut short.
Bytes Text(std::initializer_list<std::string> parts) {
  Bytes out;
  for (const std::string& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// IHDR's 13 bytes: width, height, depth, colour type, compression 0, filter 0, then interlace.
Bytes Header(std::uint32_t width, std::uint32_t height, int depth, int type, int interlace = 0) {
  Bytes data;
  Put32(data, width);
  Put32(data, height);
  data.insert(data.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(type), 0, 0,
                           static_cast<std::uint8_t>(interlace)});
  return data;
}

// A 3 x 2 8-bit grey image, rows filtered Sub and Up, and the chunks given between IHDR and IDAT.
Bytes File(const std::vector<Bytes>& chunks, const Bytes& header = Header(3, 2, 8, 0)) {
  // The 8-byte PNG signature.
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes ihdr = Chunk("IHDR", header);
  file.insert(file.end(), ihdr.begin(), ihdr.end());
  for (const Bytes& chunk : chunks) {
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  // Two rows of a filter byte and 3 grey bytes: Sub on 10, 5, 5 gives 10, 15, 20; Up adds 1, 2, 3
  // to those, giving 11, 17, 23.
  const Bytes idat = Chunk("IDAT", Deflated({1, 10, 5, 5, 2, 1, 2, 3}));
  const Bytes iend = Chunk("IEND", {});
  file.insert(file.end(), idat.begin(), idat.end());
  file.insert(file.end(), iend.begin(), iend.end());
  return file;
}

TEST(PngRead, ReadsFiltersAndEveryKindOfTextChunk) {
  // This file's zTXt is the keyword, a NUL and method 0, with no stream after them.
  const Bytes file = File({
      Chunk("tEXt", Text({"Title", std::string(1, '\0'), "caf\xE9"})),
      Chunk("zTXt", Text({"Comment", std::string(2, '\0')})),
      Chunk("iTXt", Text({"tolvarin-tiles", std::string(3, '\0'), "ru", std::string(1, '\0'),
                          std::string(1, '\0'), "\xD1\x82\xD0\xB0\xD0\xB9\xD0\xBB"})),
      Chunk("gAMA", {0, 0, 0xB1, 0x8F}),
  });
  // The zTXt above has an empty compressed stream; give it a real one.
  Bytes ztxt = Text({"Comment", std::string(2, '\0')});
  // One stream serves both compressed text chunks.
  const Bytes packed = Deflated(Text({"packed words"}));
  ztxt.insert(ztxt.end(), packed.begin(), packed.end());
  // Keyword, NUL, compression flag 1, method 0, empty language and translated keyword each ended
  // by NUL, then the stream.
  Bytes itxt = Text({"Packed", std::string(1, '\0'), std::string(1, '\1'), std::string(1, '\0'),
                     std::string(1, '\0'), std::string(1, '\0')});
  itxt.insert(itxt.end(), packed.begin(), packed.end());
  const Bytes good = File({
      Chunk("tEXt", Text({"Title", std::string(1, '\0'), "caf\xE9"})),
      Chunk("zTXt", ztxt),
      Chunk("iTXt", Text({"tolvarin-tiles", std::string(3, '\0'), "ru", std::string(1, '\0'),
                          std::string(1, '\0'), "\xD1\x82\xD0\xB0\xD0\xB9\xD0\xBB"})),
      Chunk("iTXt", itxt),
      Chunk("gAMA", {0, 0, 0xB1, 0x8F}),
  });
  PngImage image;
  ASSERT_EQ(TryReadPng(good, image).status, PngReadStatus::kOk);
  EXPECT_EQ(image.rows, (Bytes{10, 15, 20, 11, 17, 23}));  // Sub, then Up over it
  ASSERT_EQ(image.texts.size(), 4u);
  EXPECT_EQ(image.texts[0].text, "caf\xC3\xA9");  // Latin-1 é as UTF-8
  EXPECT_EQ(image.texts[1].text, "packed words");
  EXPECT_EQ(image.texts[2].keyword, "tolvarin-tiles");
  EXPECT_EQ(image.texts[2].text, "\xD1\x82\xD0\xB0\xD0\xB9\xD0\xBB");
  EXPECT_EQ(image.texts[3].text, "packed words");
  // A zTXt whose stream is cut is a broken chunk.
  const PngReadFault fault = TryReadPng(file, image);
  EXPECT_EQ(fault.status, PngReadStatus::kBadChunk);
  EXPECT_EQ(fault.chunk, "zTXt");
  // image still held the good file's rows, so this checks that a refusal leaves the rows empty.
  EXPECT_TRUE(image.rows.empty());
}

TEST(PngRead, RefusesBrokenFilesNamingTheChunk) {
  const Bytes good = File({});
  struct Case {
    const char* what;
    Bytes file;
    PngReadStatus status;
    std::string chunk;
  };
  Bytes badCrc = good;
  // Offset 19 is past the signature and IHDR's length and type; flipping its low bit turns the
  // width's last byte from 3 to 2, so the stored CRC no longer matches.
  badCrc[8 + 8 + 3] ^= 1;  // a byte of IHDR's data
  Bytes cut = good;
  // An IEND with no data is 12 bytes: length, type and CRC.
  cut.resize(cut.size() - 12);  // no IEND
  Bytes noSignature = good;
  noSignature[1] = 'Q';
  // A signature followed straight by IDAT, with no IHDR before it.
  Bytes idatFirst = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes idat = Chunk("IDAT", Deflated({0, 1, 2, 3}));
  idatFirst.insert(idatFirst.end(), idat.begin(), idat.end());
  Bytes longData = File({});
  // Faults not tied to a chunk name none. The image data holds 8 bytes, two 4-byte rows, so a
  // width of 4 leaves it short and a height of 1 leaves a row over. 1000000 by 300 is 300 million
  // bytes, past 256 MiB. A grey tRNS needs two bytes, and the missing PLTE is only noticed at
  // IDAT.
  const Case cases[] = {
      {"not a PNG", noSignature, PngReadStatus::kNotPng, ""},
      {"a CRC that is not the chunk's", badCrc, PngReadStatus::kBadCrc, "IHDR"},
      {"no IEND", cut, PngReadStatus::kTruncated, ""},
      {"IDAT before IHDR", idatFirst, PngReadStatus::kBadHeader, "IDAT"},
      {"bit depth 3", File({}, Header(3, 2, 3, 0)), PngReadStatus::kBadHeader, "IHDR"},
      {"RGB at 4 bits", File({}, Header(3, 2, 4, 2)), PngReadStatus::kBadHeader, "IHDR"},
      {"zero width", File({}, Header(0, 2, 8, 0)), PngReadStatus::kBadHeader, "IHDR"},
      {"a million and one pixels wide", File({}, Header(1000001, 2, 8, 0)),
       PngReadStatus::kTooLarge, "IHDR"},
      {"more than 256 MiB of image data", File({}, Header(1000000, 300, 8, 0)),
       PngReadStatus::kTooLarge, "IHDR"},
      {"a critical chunk unknown to the reader", File({Chunk("ABCD", {1})}),
       PngReadStatus::kUnknownCritical, "ABCD"},
      {"PLTE in a grey image", File({Chunk("PLTE", {0, 0, 0})}), PngReadStatus::kBadChunk, "PLTE"},
      {"a grey tRNS of one byte", File({Chunk("tRNS", {0})}), PngReadStatus::kBadChunk, "tRNS"},
      {"image data for a wider image", File({}, Header(4, 2, 8, 0)), PngReadStatus::kBadImageData,
       "IDAT"},
      {"image data for a shorter image", File({}, Header(3, 1, 8, 0)), PngReadStatus::kBadImageData,
       "IDAT"},
      {"an indexed image without PLTE", File({}, Header(3, 2, 8, 3)), PngReadStatus::kBadChunk,
       "IDAT"},
  };
  for (const Case& c : cases) {
    PngImage image;
    const PngReadFault fault = TryReadPng(c.file, image);
    EXPECT_EQ(fault.status, c.status) << c.what;
    EXPECT_EQ(fault.chunk, c.chunk) << c.what;
    // Each refused file must leave rows empty, whatever the fault.
    EXPECT_TRUE(image.rows.empty()) << c.what;
  }
  PngImage image;
  // The unedited file reads, so each failure above comes from its own change.
  EXPECT_EQ(TryReadPng(good, image).status, PngReadStatus::kOk);
}

TEST(PngRead, RefusesAnUnknownFilterType) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Bytes& chunk :
       {Chunk("IHDR", Header(1, 1, 8, 0)), Chunk("IDAT", Deflated({5, 7})), Chunk("IEND", {})}) {
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  PngImage image;
  EXPECT_EQ(TryReadPng(file, image).status, PngReadStatus::kBadImageData);
}

}  // namespace
}  // namespace tolvarin

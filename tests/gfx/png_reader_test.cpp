// The zlib-only test reader turns away broken files: a reader that let them pass would let a
// broken writer pass too. Each case starts from a good file the program writes, breaks one thing,
// and (where the break is inside a chunk) mends the CRC so that only the break itself is seen.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gfx/palette.h"
#include "gfx/png.h"
#include "tests/gfx/png_reader.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ReadPng;

std::uint32_t BigEndian(const Bytes& file, std::size_t at) {
  return static_cast<std::uint32_t>(file[at]) << 24 |
         static_cast<std::uint32_t>(file[at + 1]) << 16 |
         static_cast<std::uint32_t>(file[at + 2]) << 8 | file[at + 3];
}

void PutBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// A chunk as the tests edit it: its four-letter type and its data. The length and CRC are not
// kept, because File works both out again from these two fields.
struct Chunk {
  std::string type;
  Bytes data;
};

// The file's chunks, in order (the CRCs dropped), and the file made again from chunks.
std::vector<Chunk> Chunks(const Bytes& file) {
  std::vector<Chunk> chunks;
  // Starts after the 8-byte signature. Each chunk is 4 length bytes, 4 type bytes, the data and a
  // 4-byte CRC, so the next chunk is 12 + length bytes on. Lengths are not checked against the
  // file size, and the tests only pass it files from GoodFile.
  for (std::size_t at = 8; at < file.size();) {
    const std::uint32_t length = BigEndian(file, at);
    chunks.push_back({std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                  file.begin() + static_cast<std::ptrdiff_t>(at + 8)),
                      Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                            file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))});
    at += 12 + length;
  }
  return chunks;
}

Bytes File(const std::vector<Chunk>& chunks) {
  // The signature is always written afresh, so any file built from chunks starts with it, even if
  // the edited chunk list is odd.
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Chunk& c : chunks) {
    PutBigEndian(out, static_cast<std::uint32_t>(c.data.size()));
    // Type and data are joined because the CRC covers both but not the length. Recomputing it here
    // is what lets a changed chunk carry a correct CRC.
    Bytes typed(c.type.begin(), c.type.end());
    typed.insert(typed.end(), c.data.begin(), c.data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBigEndian(
        out, static_cast<std::uint32_t>(crc32(0L, typed.data(), static_cast<uInt>(typed.size()))));
  }
  return out;
}

// Returns the first chunk of that type, or nullptr. The callers dereference the result unchecked,
// so they rely on GoodFile holding that chunk.
Chunk* Find(std::vector<Chunk>& chunks, const std::string& type) {
  for (Chunk& c : chunks) {
    if (c.type == type) {
      return &c;
    }
  }
  return nullptr;
}

Bytes Deflate(const Bytes& raw) {
  // compressBound is zlib's worst case, so compress cannot run out of room. compress then sets
  // size to the bytes it used, and the resize trims to that.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
  // void.
  EXPECT_EQ(compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
  packed.resize(size);
  return packed;
}

Bytes Inflated(const Bytes& packed, std::size_t size) {
  Bytes raw(size);
  // got starts as the buffer's capacity and uncompress sets it to the bytes it wrote. The check
  // below catches a stream that unpacks to fewer bytes than asked.
  uLongf got = size;
  EXPECT_EQ(uncompress(raw.data(), &got, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(got, size);
  return raw;
}

// A 3x2 image of four colours with index 0 transparent: 2 bits a pixel, one byte a row and its
// filter byte, six raw bytes in all.
const IndexedImage kImage{.width = 3, .height = 2, .pixels = {0, 1, 2, 3, 2, 1}};
// (3 pixels × 2 bits + 7) / 8 = 1 byte a row, plus its filter byte, times 2 rows gives 4. This is
// the size withRaw unpacks to.
constexpr std::size_t kRawSize = 4;

Bytes GoodFile() {
  Bytes file;
  // Encodes kImage with four greys, index 0 transparent and scale 1. The cases below reach chunks
  // by position: c[0] IHDR, c[1] PLTE, c[2] tRNS, then IDAT, then IEND last.
  EXPECT_EQ(TryEncodeIndexedPng(kImage, GreyRamp(2), true, 1, file), PngStatus::kOk);
  return file;
}

TEST(PngReader, ReadsTheGoodFile) {
  const auto png = ReadPng(GoodFile());
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 3u);
  EXPECT_EQ(png.height, 2u);
  EXPECT_EQ(png.bitDepth, 2);
  EXPECT_EQ(png.colorType, 3);
  EXPECT_EQ(png.indices, kImage.pixels);
  // One tRNS byte gives index 0 alpha 0. Palette entries past the end of tRNS are opaque in PNG.
  EXPECT_EQ(png.transparency, Bytes{0});
  EXPECT_EQ(png.palette.size(), 4u);
  // Split into IDATs of one byte each, the data still joins up.
  auto chunks = Chunks(GoodFile());
  // Copied by value, because the pop_backs below destroy the element the pointer names.
  const Chunk idat = *Find(chunks, "IDAT");
  chunks.pop_back();  // IEND
  // This order of pops relies on IDAT being the chunk just before IEND.
  chunks.pop_back();  // IDAT
  for (std::uint8_t byte : idat.data) {
    // One data byte per IDAT chunk. The reader must join them in order to get back the single zlib
    // stream.
    chunks.push_back({"IDAT", {byte}});
  }
  // The keyword "a", a zero separator and the text "b". It comes after the last IDAT, so the IDATs
  // stay back to back.
  chunks.push_back({"tEXt", {'a', 0, 'b'}});  // an ancillary chunk is read past
  chunks.push_back({"IEND", {}});
  EXPECT_EQ(ReadPng(File(chunks)).indices, kImage.pixels);
}

TEST(PngReader, RefusesBrokenFiles) {
  using Change = std::function<void(Bytes&)>;
  using ChunkChange = std::function<void(std::vector<Chunk>&)>;
  // Splits the file into chunks, lets the change edit the list, and rebuilds the file with fresh
  // CRCs. The reader then fails on the break itself, not on a CRC mismatch.
  const auto inChunks = [](ChunkChange change) -> Change {
    return [change](Bytes& file) {
      auto chunks = Chunks(file);
      change(chunks);
      file = File(chunks);
    };
  };
  // Replaces the rows with `raw`, compressed afresh.
  const auto withRaw = [&](std::function<void(Bytes&)> change) -> Change {
    return inChunks([change](std::vector<Chunk>& chunks) {
      Chunk& idat = *Find(chunks, "IDAT");
      // The raw bytes are row 0's filter byte, row 0's pixel byte, row 1's filter byte and row 1's
      // pixel byte. So raw[2] is row 1's filter.
      Bytes raw = Inflated(idat.data, kRawSize);
      change(raw);
      idat.data = Deflate(raw);
    });
  };
  // Flips a bit of the chunk's first data byte and leaves its CRC as it was.
  const auto breakCrc = [](const char* type) -> Change {
    return [type](Bytes& file) {
      // Finds the first place the four type letters occur, and at + 4 is that chunk's first data
      // byte. If the type is absent, at equals the size and the ASSERT stops this case.
      const auto at = static_cast<std::size_t>(
          std::search(file.begin(), file.end(), type, type + 4) - file.begin());
      ASSERT_LT(at, file.size()) << type;
      // Flips the lowest bit and leaves the stored CRC as it was, so the two no longer match.
      file[at + 4] ^= 1;
    };
  };
  struct Case {
    const char* what;
    Change change;
    std::string error;  // a part of the reader's message
  };
  const Case cases[] = {
      {"no signature", [](Bytes& f) { f[1] = 'p'; }, "no PNG signature"},
      {"an empty file", [](Bytes& f) { f.clear(); }, "no PNG signature"},
      {"IHDR's CRC", breakCrc("IHDR"), "IHDR chunk CRC mismatch"},
      {"a byte of IDAT under its CRC", breakCrc("IDAT"), "IDAT chunk CRC mismatch"},
      {"tRNS's CRC", breakCrc("tRNS"), "tRNS chunk CRC mismatch"},
      {"the zlib checksum", inChunks([](auto& c) { Find(c, "IDAT")->data.back() ^= 1; }),
       "the compressed image data is broken"},
      {"cut in the middle", [](Bytes& f) { f.resize(f.size() / 2); }, "the file ends inside"},
      {"no IEND", [](Bytes& f) { f.resize(f.size() - 12); }, "no IEND chunk"},
      {"bytes after IEND", [](Bytes& f) { f.push_back(0); }, "bytes after IEND"},
      {"a chunk length past the end", [](Bytes& f) { f[8] = 0x40; }, "the file ends inside"},
      {"IHDR not first", inChunks([](auto& c) { std::swap(c[0], c[1]); }),
       "the first chunk is PLTE, not IHDR"},
      {"a short IHDR", inChunks([](auto& c) { c[0].data.pop_back(); }), "IHDR chunk of 12 bytes"},
      {"width 0", inChunks([](auto& c) { c[0].data[3] = 0; }), "image size 0x2"},
      {"bit depth 3", inChunks([](auto& c) { c[0].data[8] = 3; }), "at bit depth 3"},
      {"16-bit greyscale", inChunks([](auto& c) {
         // Byte 8 of IHDR is the bit depth and byte 9 the colour type. Greyscale (type 0) is
         // accepted, but 16 is outside the depths 1, 2, 4 and 8.
         c[0].data[8] = 16;
         c[0].data[9] = 0;
       }),
       "colour type 0 at bit depth 16"},
      {"truecolour", inChunks([](auto& c) {
         // Depth 8 is allowed, so here the refusal comes from colour type 2.
         c[0].data[8] = 8;
         c[0].data[9] = 2;
       }),
       "colour type 2"},
      {"interlaced", inChunks([](auto& c) { c[0].data[12] = 1; }), "interlaced"},
      {"compression method 1", inChunks([](auto& c) { c[0].data[10] = 1; }), "compression"},
      {"no PLTE", inChunks([](auto& c) { c.erase(c.begin() + 1, c.begin() + 3); }), "without PLTE"},
      {"five colours at 2 bits", inChunks([](auto& c) { Find(c, "PLTE")->data.resize(15); }),
       "PLTE chunk of 15 bytes"},
      {"a palette of 4 and a third", inChunks([](auto& c) { Find(c, "PLTE")->data.pop_back(); }),
       "PLTE chunk of 11 bytes"},
      {"tRNS longer than the palette", inChunks([](auto& c) { Find(c, "tRNS")->data.resize(5); }),
       "tRNS chunk of 5 bytes"},
      {"tRNS before PLTE", inChunks([](auto& c) { std::swap(c[1], c[2]); }), "tRNS not once"},
      {"a second PLTE", inChunks([](auto& c) { c.insert(c.end() - 1, c[1]); }),
       "a second PLTE chunk"},
      {"IDATs apart", inChunks([](auto& c) {
         // The first byte stays in the first IDAT and the rest goes to a second IDAT placed after
         // a tEXt. The joined stream is unchanged, so only the gap is at fault.
         Chunk& idat = *Find(c, "IDAT");
         const Bytes tail(idat.data.begin() + 1, idat.data.end());
         idat.data.resize(1);
         c.insert(c.end() - 1, {{"tEXt", {'a', 0}}, {"IDAT", tail}});
       }),
       "IDAT chunks that are not back to back"},
      {"no IDAT", inChunks([](auto& c) { c.erase(c.end() - 2); }), "no IDAT chunk"},
      {"an unknown critical chunk", inChunks([](auto& c) {
         // A capital first letter clears bit 0x20, which marks the chunk critical. The reader
         // refuses unknown critical chunks but reads past ancillary ones such as tEXt.
         c.insert(c.end() - 1, {"ABCD", {}});
       }),
       "unknown critical chunk"},
      {"a chunk type with a digit", inChunks([](auto& c) {
         // The '1' is not a letter, so the type check fails before the chunk is looked up.
         c.insert(c.end() - 1, {"ab1d", {}});
       }),
       "not four letters"},
      {"IEND with data", inChunks([](auto& c) { c.back().data = {0}; }), "IEND chunk with data"},
      {"filter type 5", withRaw([](Bytes& raw) { raw[2] = 5; }), "row 1 has filter type 5"},
      {"one row short", inChunks([](auto& c) {
         // One row of filter 0 and one pixel byte: 2 of the 4 raw bytes, so the stream ends 2
         // bytes early.
         Find(c, "IDAT")->data = Deflate({0, 0x1B});
       }),
       "ends 2 bytes early"},
      {"a row too many", inChunks([](auto& c) {
         // Three rows of two bytes, 6 bytes for an image of 4. Inflate fills the 4 with data still
         // to come.
         Find(c, "IDAT")->data = Deflate({0, 0x1B, 0, 0x98, 0, 0});
       }),
       "more than the image"},
      {"a cut zlib stream",
       inChunks([](auto& c) { Find(c, "IDAT")->data.resize(Find(c, "IDAT")->data.size() - 5); }),
       "ends early"},
      {"bytes after the zlib stream", inChunks([](auto& c) { Find(c, "IDAT")->data.push_back(0); }),
       "data follows the end"},
      {"not zlib at all", inChunks([](auto& c) {
         // These bytes are not a valid zlib header, so inflate fails outright rather than running
         // out of input.
         Find(c, "IDAT")->data = {1, 2, 3, 4};
       }),
       "the compressed image data is broken"},
      {"an index past the palette", inChunks([](auto& c) { Find(c, "PLTE")->data.resize(9); }),
       "index 3 at 0,1 is past"},
  };
  // Each case starts from a fresh GoodFile, so the changes never pile up. The message printed on
  // failure shows the reader's own error.
  for (const Case& c : cases) {
    Bytes file = GoodFile();
    c.change(file);
    const std::string error = ReadPng(file).error;
    EXPECT_NE(error, "") << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace tolvarin

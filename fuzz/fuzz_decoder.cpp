// Any image, offset and length given to the decoder either decode to exactly `length` bytes or
// fail with a status (DecodePack: RangeError or DataError), and the decoder reads nothing it was
// not allowed to: nothing before `offset`, nothing at or past the image's end, and nothing at all
// for length 0 or a request it refuses up front.
//
// The image gets an allocation of its own, ending exactly where the image ends, so AddressSanitizer
// catches a read past it; the bytes before `offset` are poisoned by hand. A naive decoder written
// from the format gives the expected status and bytes, for the fast path and the plain one alike.
//
// PackExtent, run on the same input under the same poisoning, must agree with the naive decoder:
// the same status, readEnd where its reads stopped (on success, the bytes it consumed), and
// groupEnd at offset + the sizes of the groups it walked.
//
// Reads between the last byte a pack needs and the image's end are allowed: the fast path loads
// 16 bytes at a time wherever 16 remain in the image.
//
// Input: one control byte, the offset and the length as 32-bit little-endian values, then the
// image. Control bit 0 folds the offset into 0..size, bit 1 folds the length into 0..FFFF, so
// that most runs reach the groups instead of the up-front checks. Its other bits choose the
// window and piece sizes of the piece-by-piece decoder, which must agree with the others too.
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "app/jobs.h"
#include "base/error.h"
#include "fuzz_support.h"
#include "pack/codec_paths.h"
#include "pack/pack.h"

namespace {

using tolvarin::DecodeStatus;
using tolvarin::fuzz::Check;

struct Expected {
  DecodeStatus status = DecodeStatus::kOk;
  tolvarin::ByteBuffer bytes;
  // PackExtent's figures: where the reads stopped, and offset + the sizes of the groups the
  // length needs, each 2 + popcount(flag) (a flag past the image's end counts as 0).
  std::int64_t readEnd = 0;
  std::int64_t groupEnd = 0;
};

Expected DecodeNaively(std::span<const std::uint8_t> image, std::int32_t offset,
                       std::int32_t length) {
  Expected result;
  result.readEnd = offset;
  result.groupEnd = offset;
  if (length < 0) {
    result.status = DecodeStatus::kNegativeLength;
    return result;
  }
  if (length == 0) {
    return result;
  }
  if (offset < 0 || static_cast<std::size_t>(offset) >= image.size()) {
    result.status = DecodeStatus::kOffsetOutsideImage;
    return result;
  }
  const std::size_t groups = (static_cast<std::size_t>(length) + 7) / 8;
  if (2 * groups > image.size() - static_cast<std::size_t>(offset)) {
    result.status = DecodeStatus::kLengthTooLong;
    return result;
  }
  std::size_t p = static_cast<std::size_t>(offset);
  while (result.bytes.size() < static_cast<std::size_t>(length)) {
    const int flagBits = p < image.size() ? std::popcount(unsigned{image[p]}) : 0;
    result.groupEnd += 2 + flagBits;
    if (p + 2 > image.size()) {
      result.status = DecodeStatus::kRunsPastEnd;
      break;
    }
    const std::uint8_t flags = image[p];
    const std::uint8_t fill = image[p + 1];
    p += 2;
    for (int k = 0; k < 8 && result.bytes.size() < static_cast<std::size_t>(length); ++k) {
      if (flags & (0x80 >> k)) {
        if (p >= image.size()) {
          result.status = DecodeStatus::kRunsPastEnd;
          break;
        }
        result.bytes.push_back(image[p++]);
      } else {
        result.bytes.push_back(fill);
      }
    }
    if (result.status != DecodeStatus::kOk) {
      break;
    }
  }
  result.readEnd = static_cast<std::int64_t>(p);
  if (result.status != DecodeStatus::kOk) {
    result.bytes.clear();
  }
  return result;
}

void CheckOutcome(DecodeStatus status, const tolvarin::ByteBuffer& out, const Expected& expected,
                  std::int32_t length) {
  Check(status == expected.status, "wrong status");
  if (status == DecodeStatus::kOk) {
    Check(out.size() == static_cast<std::size_t>(length), "output is not `length` bytes");
    Check(out == expected.bytes, "wrong bytes");
  } else {
    Check(out.empty(), "output left behind by a failure");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::uint8_t control = *data++;
  --size;
  std::uint32_t rawOffset = tolvarin::fuzz::TakeU32(data, size);
  std::uint32_t rawLength = tolvarin::fuzz::TakeU32(data, size);
  if (control & 1) {
    rawOffset %= static_cast<std::uint32_t>(size + 1);
  }
  if (control & 2) {
    rawLength %= 0x10000;
  }
  const auto offset = static_cast<std::int32_t>(rawOffset);
  const auto length = static_cast<std::int32_t>(rawLength);

  // Place the image so that image + offset falls on an 8-byte boundary: the bytes before it can
  // then be poisoned exactly, at AddressSanitizer's 8-byte granularity.
  const bool offsetInside = offset >= 0 && static_cast<std::size_t>(offset) <= size;
  const std::size_t pad = offsetInside ? (8 - static_cast<std::size_t>(offset) % 8) % 8 : 0;
  auto storage = std::make_unique<std::uint8_t[]>(pad + size);
  std::uint8_t* image = storage.get() + pad;
  if (size > 0) {
    std::memcpy(image, data, size);
  }
  const std::span<const std::uint8_t> view(image, size);

  const Expected expected = DecodeNaively(view, offset, length);
  // What the decoder may read: everything from offset on when it has groups to decode, nothing
  // for length 0 or a request refused before decoding.
  const bool decodes = length > 0 && (expected.status == DecodeStatus::kOk ||
                                      expected.status == DecodeStatus::kRunsPastEnd);
  if (decodes) {
    ASAN_POISON_MEMORY_REGION(storage.get(), pad + static_cast<std::size_t>(offset));
  } else if (pad + size > 0) {
    ASAN_POISON_MEMORY_REGION(storage.get(), pad + size);
  }

  tolvarin::ByteBuffer out{1, 2, 3};
  CheckOutcome(tolvarin::TryDecodePack(view, offset, length, out), out, expected, length);
  out.assign({1, 2, 3});
  CheckOutcome(tolvarin::TryDecodePackPlain(view, offset, length, out), out, expected, length);

  // PackExtent walks the same groups: the decoder's status, where its reads end, and the whole
  // groups, which reach at least as far.
  const tolvarin::PackExtentResult extent = tolvarin::PackExtent(view, offset, length);
  Check(extent.status == expected.status, "PackExtent: wrong status");
  Check(extent.readEnd == expected.readEnd, "PackExtent: wrong readEnd");
  Check(extent.groupEnd == expected.groupEnd, "PackExtent: groupEnd is not offset + group sizes");
  Check(extent.groupEnd >= extent.readEnd, "PackExtent: groupEnd before readEnd");

  try {
    const tolvarin::ByteBuffer bytes = tolvarin::DecodePack(view, offset, length);
    Check(expected.status == DecodeStatus::kOk, "DecodePack returned for a bad request");
    Check(bytes == expected.bytes, "DecodePack gave wrong bytes");
  } catch (const tolvarin::RangeError& e) {
    Check(expected.status == DecodeStatus::kNegativeLength, "RangeError for a non-negative length");
    Check(std::string_view(e.what()) == "Range check error", "wrong range message");
  } catch (const tolvarin::DataError&) {
    Check(expected.status != DecodeStatus::kOk && expected.status != DecodeStatus::kNegativeLength,
          "DataError for a good or negative request");
  }

  // Piece by piece, through a small window of the image and small pieces of output (sizes from
  // the control byte's other bits), read in bits of varying size: the same status and bytes, and
  // no read outside [offset, size).
  const std::size_t windowSize = 16 + ((control >> 2) & 7) * 5;
  const std::size_t pieceSize = 8 * (1 + ((control >> 5) & 7));
  std::size_t next = offsetInside ? static_cast<std::size_t>(offset) : 0;
  std::size_t turn = 0;
  tolvarin::ByteBuffer pieces;
  const DecodeStatus piecesStatus = tolvarin::pack_internal::DecodePackPiecesWith(
      tolvarin::pack_internal::BestCodecPath(), windowSize, pieceSize, size, offset, length,
      [&](std::span<std::uint8_t> into) -> std::size_t {
        Check(!into.empty() && next + into.size() <= size, "DecodePackPieces: read past the image");
        const std::size_t count = std::min<std::size_t>(into.size(), 1 + (turn++ * 7) % 23);
        std::memcpy(into.data(), image + next, count);
        next += count;
        return count;
      },
      [&](std::span<const std::uint8_t> piece) {
        Check(piece.size() <= pieceSize, "DecodePackPieces: a piece larger than asked");
        pieces.insert(pieces.end(), piece.begin(), piece.end());
      });
  Check(piecesStatus == expected.status, "DecodePackPieces: wrong status");
  Check(piecesStatus != DecodeStatus::kOk || pieces == expected.bytes,
        "DecodePackPieces: wrong bytes");

  ASAN_UNPOISON_MEMORY_REGION(storage.get(), pad + size);
  return 0;
}

// The game's pack format, both directions.
//
// A pack is a run of groups with no header, length, checksum or end marker; its unpacked length
// comes from the pointer record. A group codes eight output positions:
//   flag byte F   bit 7 - k set means position k is a literal (bit 7 is position 0)
//   fill byte V   written at every position whose bit is 0
//   literals      one per set bit, in position order
// so a group takes 2 to 10 bytes, and the next group starts right after the last literal.
// Example: 22 00 05 07 decodes to 00 00 05 00 00 00 07 00.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"

namespace tolvarin {

enum class DecodeStatus : std::uint8_t {
  kOk,
  kNegativeLength,      // the length is below 0 ("Range check error")
  kOffsetOutsideImage,  // the first group would start before the image or at or past its end
  kLengthTooLong,       // the image past `offset` cannot hold even the flag and fill bytes that
                        // ceil(length / 8) groups need; refused before anything is allocated
  kRunsPastEnd,         // the groups run past the image's end
};

// Decodes the pack whose first group starts at image[offset] into `out`, which is resized to
// exactly `length` bytes on success (its new bytes are not zero-filled first: the decoder writes
// each of them; a buffer reused from pack to pack only grows). Reads only image[offset ..
// image.size()), never before `offset` nor at or past the end. The output depends only on the
// groups that `length` needs (the last one only up to the byte that completes `length`); the fast
// paths may load bytes past them, but only inside the image. Length 0 reads nothing and succeeds
// whatever the offset. On failure `out` is left empty.
DecodeStatus TryDecodePack(std::span<const std::uint8_t> image, std::int32_t offset,
                           std::int32_t length, ByteBuffer& out);

// Where a pack lies in the image, found by walking its groups without writing output.
struct PackExtentResult {
  DecodeStatus status = DecodeStatus::kOk;
  // One past the last byte TryDecodePack reads. On kRunsPastEnd, where the decoder stopped: the
  // image's end, or the start of a group whose flag and fill bytes are not both inside it.
  std::int64_t readEnd = 0;
  // One past the whole last group, counting 2 + popcount(flag) bytes for every group the length
  // needs, the last one included even where the decoder needs only some of its literals (the
  // game's own decoder may read all of them). It may therefore lie past the image's end even on
  // kOk. On kRunsPastEnd it is where the group that runs out would end as its flag says, which is
  // past the image's end; a flag byte that itself lies past the end counts as 0 (two bytes).
  std::int64_t groupEnd = 0;
};

// The extent of the pack TryDecodePack(image, offset, length, ...) would decode: the decoder's
// status, under the same bounds rules, with readEnd and groupEnd as image byte offsets (the
// pack's bytes are [offset, readEnd); its groups are [offset, groupEnd)). Where the decoder reads
// nothing (length 0, whatever the offset; a negative length; an offset outside the image; a
// length the rest of the image cannot hold) both ends equal `offset`, so the extent is empty.
// Reads only the flag bytes, and only inside the image. Always readEnd <= groupEnd.
PackExtentResult PackExtent(std::span<const std::uint8_t> image, std::int32_t offset,
                            std::int32_t length);

// Packs `data`: groups of eight input bytes, each coded with its most frequent byte as the fill
// (ties go to the value that occurs first, never to the larger or smaller one) and the other
// bytes as literals. In a last group of fewer than eight bytes the missing positions are taken as
// the fill byte and are not counted, so AA AA BB gives 20 AA BB; nothing past the input's end is
// read. Decoding the result with data.size() as the length gives `data` back.
ByteBuffer EncodePack(std::span<const std::uint8_t> data);

// EncodePack into `out` (not `data`'s storage), replacing what it held and keeping its storage, so
// a buffer reused from call to call is not allocated and touched afresh each time. Each group is
// coded on its own, so data packed in pieces whose sizes are multiples of 8 (the last excepted)
// gives, piece after piece, exactly the whole data's pack.
void EncodePackInto(std::span<const std::uint8_t> data, ByteBuffer& out);

// Decoding an image that is read piece by piece instead of held whole. The reader fills the start
// of the span it is given with the image's next bytes, the first call starting at the pack's
// offset, and returns how many it put there; it is asked only for bytes the image has, and a
// return of 0 ends the image there. The writer takes the output in order.
using PackPieceReader = std::function<std::size_t(std::span<std::uint8_t>)>;
using PackPieceWriter = std::function<void(std::span<const std::uint8_t>)>;

// The sizes DecodePackPieces works in: the image bytes it holds at once and the largest piece
// of output it hands to the writer.
inline constexpr std::size_t kPackWindow = std::size_t{1} << 20;
inline constexpr std::size_t kPackPiece = std::size_t{1} << 20;

// TryDecodePack for an image of `imageSize` bytes that is read through `read` rather than held:
// the same status, and on kOk the same bytes handed to `write` in pieces of at most kPackPiece,
// while holding about kPackWindow + kPackPiece bytes whatever the length. The request's checks
// come first: a failing request reads and writes nothing, and length 0 reads nothing. A pack that
// runs past the image's end is found only when the decoder reaches it, so by then the output that
// came before it has been written: the caller discards it.
DecodeStatus DecodePackPieces(std::uint64_t imageSize, std::int32_t offset, std::int32_t length,
                              const PackPieceReader& read, const PackPieceWriter& write);

// The value of a text of binary digits, first character most significant; any character other
// than '1' counts as 0.
int BinToInt(std::string_view text);

// Plain byte-at-a-time versions of the codec, following the format literally. They are the
// reference the fast paths are tested and measured against.
DecodeStatus TryDecodePackPlain(std::span<const std::uint8_t> image, std::int32_t offset,
                                std::int32_t length, ByteBuffer& out);
ByteBuffer EncodePackPlain(std::span<const std::uint8_t> data);

}  // namespace tolvarin

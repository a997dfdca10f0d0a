// Decoding a pack from an image read piece by piece: a window of image bytes that slides along
// the pack, and one output piece reused for the whole length. A large pack is decoded without
// holding its image or its output whole, so no memory is allocated, and touched for the first
// time, in proportion to its size.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pack/codec_internal.h"
#include "pack/codec_paths.h"
#include "pack/pack.h"

namespace tolvarin::pack_internal {

DecodeStatus DecodePackPiecesWith(const CodecPath& path, std::size_t windowSize,
                                  std::size_t pieceSize, std::uint64_t imageSize,
                                  std::int32_t offset, std::int32_t length,
                                  const PackPieceReader& read, const PackPieceWriter& write) {
  const DecodeStatus status =
      CheckDecodeRequest(static_cast<std::size_t>(imageSize), offset, length);
  if (status != DecodeStatus::kOk || length == 0) {
    return status;
  }
  // window[0, filled) holds image bytes; the next group starts at window[p]. Groups are decoded
  // from the window only while the 16 bytes from their flag on are in it (so the whole group is),
  // until the image's last bytes are in: then the careful loop decodes the rest against the
  // image's true end, exactly as TryDecodePack does, and reports a pack that runs past it.
  std::uint64_t unread = imageSize - static_cast<std::uint64_t>(offset);
  ByteBuffer window(static_cast<std::size_t>(std::min<std::uint64_t>(windowSize, unread)));
  std::size_t filled = 0;
  std::size_t p = 0;
  bool last = false;  // the window holds the image up to its end
  auto refill = [&] {
    std::memmove(window.data(), window.data() + p, filled - p);
    filled -= p;
    p = 0;
    while (filled < window.size() && unread > 0) {
      const auto wanted =
          static_cast<std::size_t>(std::min<std::uint64_t>(window.size() - filled, unread));
      const std::size_t got = read(std::span<std::uint8_t>(window.data() + filled, wanted));
      if (got == 0 || got > wanted) {
        unread = 0;  // the image ends here
        break;
      }
      filled += got;
      unread -= got;
    }
    last = unread == 0;
  };
  refill();

  ByteBuffer piece;
  for (std::uint64_t done = 0; done < static_cast<std::uint64_t>(length);) {
    // Every piece but the last is a whole number of groups, so each one starts at a group.
    const auto size = static_cast<std::size_t>(
        std::min<std::uint64_t>(pieceSize, static_cast<std::uint64_t>(length) - done));
    piece.resize(size);
    const std::size_t wholeEnd = size & ~std::size_t{7};
    std::size_t i = 0;
    while (i < size) {
      if (!last && filled - p < 16) {
        refill();
      }
      const std::span<const std::uint8_t> image(window.data(), filled);
      if (last) {
        path.decodeWholeGroups(image, p, piece.data(), i, wholeEnd);
        if (DecodeGroupsCarefully(image, p, i, piece) != DecodeStatus::kOk) {
          return DecodeStatus::kRunsPastEnd;
        }
        break;
      }
      // At least 16 bytes from p are in the window: either loop takes at least one group, and
      // the group of the careful one (the length's last, short one) lies inside the window.
      if (i < wholeEnd) {
        path.decodeWholeGroups(image, p, piece.data(), i, wholeEnd);
      } else {
        if (DecodeGroupsCarefully(image, p, i, piece) != DecodeStatus::kOk) {
          return DecodeStatus::kRunsPastEnd;
        }
        break;
      }
    }
    write(piece);
    done += size;
  }
  return DecodeStatus::kOk;
}

}  // namespace tolvarin::pack_internal

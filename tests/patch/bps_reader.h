// A strict BPS applier for the tests, written from the format's description and kept apart from
// the program's writer (it uses nothing of patch/, not even its CRC-32):
//   "BPS1", the source size, the target size, the metadata size and that many bytes of metadata,
//   then actions up to the last 12 bytes, then the CRC-32 of the source, of the target and of the
//   patch before that last field, each 4 bytes little-endian.
// Numbers use BPS's variable-length code: seven bits a byte, least significant first, the top bit
// set on the last byte, and after every other byte the next byte's weight is added once, so that
// each number has exactly one encoding. An action is a number: its low two bits the kind, the rest
// the length less one.
//   SourceRead  copies the source's bytes at the target's own write position;
//   TargetRead  copies the bytes that follow in the patch;
//   SourceCopy  moves a source cursor by a signed number (low bit the sign, the rest the
//               magnitude) and copies from there, the cursor advancing;
//   TargetCopy  the same with a target cursor over what is already written, byte by byte, so a
//               copy may overlap its own output (a run).
// Every read is checked against the bytes there are, every copy against the sizes declared, and
// every CRC-32 against the bytes: a fault is named in words and nothing is trusted past it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tolvarin::testing {

// CRC-32 as zip and BPS use it (reflected polynomial 0xEDB88320, all ones in and out).
inline std::uint32_t BpsCrc32(std::span<const std::uint8_t> bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : bytes) {
    crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

struct BpsApplied {
  std::vector<std::uint8_t> target;
  std::string metadata;
  std::array<std::size_t, 4> actions{};  // how many of each kind: SourceRead, TargetRead,
                                         // SourceCopy, TargetCopy
  std::string fault;                     // empty when the patch was well formed and applied
};

// The largest number this applier accepts anywhere, and the largest target it builds: far beyond
// any test's files, and small enough that no sum of two such numbers overflows.
inline constexpr std::uint64_t kBpsTestLimit = std::uint64_t{1} << 40;

inline BpsApplied ApplyBps(std::span<const std::uint8_t> source,
                           std::span<const std::uint8_t> patch) {
  BpsApplied result;
  auto fail = [&](std::string why) {
    result.fault = std::move(why);
    result.target.clear();
    return result;
  };
  static constexpr std::size_t kFooter = 12;
  static constexpr char kMagic[] = "BPS1";
  if (patch.size() < 4 || !std::equal(kMagic, kMagic + 4, patch.begin())) {
    return fail("no BPS1 header");
  }
  // "BPS1", three numbers of at least a byte each, and the three checksums.
  if (patch.size() < 4 + 3 + kFooter) {
    return fail("patch of " + std::to_string(patch.size()) + " bytes is too short to be BPS");
  }
  const std::size_t end = patch.size() - kFooter;  // where the actions stop
  auto le32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(patch[at]) | static_cast<std::uint32_t>(patch[at + 1]) << 8 |
           static_cast<std::uint32_t>(patch[at + 2]) << 16 |
           static_cast<std::uint32_t>(patch[at + 3]) << 24;
  };
  const std::uint32_t sourceCrc = le32(end);
  const std::uint32_t targetCrc = le32(end + 4);
  const std::uint32_t patchCrc = le32(end + 8);
  // A patch damaged on its way is refused as such before anything in it is believed.
  if (BpsCrc32(patch.first(patch.size() - 4)) != patchCrc) {
    return fail("the patch's own CRC-32 does not match its bytes");
  }
  std::size_t p = 4;
  std::string numberFault;
  auto number = [&](const char* what, std::uint64_t& value) {
    value = 0;
    std::uint64_t weight = 1;
    for (;;) {
      if (p >= end) {
        numberFault =
            std::string(what) + " cut short by the checksums at byte " + std::to_string(p);
        return false;
      }
      const std::uint8_t byte = patch[p++];
      value += (byte & 0x7F) * weight;
      if (value > kBpsTestLimit) {
        numberFault = std::string(what) + " too large at byte " + std::to_string(p - 1);
        return false;
      }
      if ((byte & 0x80) != 0) {
        return true;
      }
      weight <<= 7;
      value += weight;
      if (value > kBpsTestLimit) {
        numberFault = std::string(what) + " too large at byte " + std::to_string(p - 1);
        return false;
      }
    }
  };

  std::uint64_t sourceSize, targetSize, metadataSize;
  if (!number("source size", sourceSize) || !number("target size", targetSize) ||
      !number("metadata size", metadataSize)) {
    return fail(numberFault);
  }
  if (sourceSize != source.size()) {
    return fail("the patch is for a source of " + std::to_string(sourceSize) + " bytes, not " +
                std::to_string(source.size()));
  }
  if (metadataSize > end - p) {
    return fail("metadata of " + std::to_string(metadataSize) + " bytes runs into the checksums");
  }
  result.metadata.assign(patch.begin() + static_cast<std::ptrdiff_t>(p),
                         patch.begin() + static_cast<std::ptrdiff_t>(p + metadataSize));
  p += metadataSize;

  // The source's checksum is checked before any action: a patch for another source is refused
  // as such, whatever its actions do.
  if (BpsCrc32(source) != sourceCrc) {
    return fail("the source's CRC-32 is not the one the patch was made for");
  }

  std::uint64_t sourceCursor = 0, targetCursor = 0;
  while (p < end) {
    const std::size_t at = p;
    const std::uint64_t written = result.target.size();
    std::uint64_t action;
    if (!number("action", action)) {
      return fail(numberFault);
    }
    const unsigned kind = action & 3;
    const std::uint64_t length = (action >> 2) + 1;
    if (length > targetSize - written) {
      return fail("action at byte " + std::to_string(at) + " writes " + std::to_string(length) +
                  " bytes past the target's size " + std::to_string(targetSize));
    }
    ++result.actions[kind];
    switch (kind) {
      case 0:  // SourceRead
        if (written + length > source.size()) {
          return fail("SourceRead at byte " + std::to_string(at) + " reads past the source's end");
        }
        result.target.insert(result.target.end(), source.begin() + written,
                             source.begin() + written + length);
        break;
      case 1:  // TargetRead
        if (length > end - p) {
          return fail("TargetRead at byte " + std::to_string(at) + " runs into the checksums");
        }
        result.target.insert(result.target.end(), patch.begin() + p, patch.begin() + p + length);
        p += length;
        break;
      case 2:    // SourceCopy
      case 3: {  // TargetCopy
        std::uint64_t offset;
        if (!number(kind == 2 ? "SourceCopy offset" : "TargetCopy offset", offset)) {
          return fail(numberFault);
        }
        const char* name = kind == 2 ? "SourceCopy" : "TargetCopy";
        std::uint64_t& cursor = kind == 2 ? sourceCursor : targetCursor;
        const std::uint64_t distance = offset >> 1;
        if ((offset & 1) != 0) {
          if (distance > cursor) {
            return fail(std::string(name) + " at byte " + std::to_string(at) +
                        " moves before the start");
          }
          cursor -= distance;
        } else {
          cursor += distance;  // both within the limit: no overflow
        }
        if (kind == 2) {
          if (cursor > source.size() || length > source.size() - cursor) {
            return fail("SourceCopy at byte " + std::to_string(at) +
                        " reads past the source's end");
          }
          result.target.insert(result.target.end(), source.begin() + cursor,
                               source.begin() + cursor + length);
        } else {
          // Only bytes already written may be read; a run reads what it has just written.
          if (cursor >= written) {
            return fail("TargetCopy at byte " + std::to_string(at) +
                        " reads target bytes not yet written");
          }
          for (std::uint64_t i = 0; i < length; ++i) {
            result.target.push_back(result.target[cursor + i]);
          }
        }
        cursor += length;
        break;
      }
    }
  }
  if (result.target.size() != targetSize) {
    return fail("the actions write " + std::to_string(result.target.size()) +
                " bytes of a target of " + std::to_string(targetSize));
  }
  if (BpsCrc32(result.target) != targetCrc) {
    return fail("the target's CRC-32 does not match the bytes the actions wrote");
  }
  return result;
}

}  // namespace tolvarin::testing

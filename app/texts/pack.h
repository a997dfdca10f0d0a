// Decompress, Compress, `pack`, `unpack` and `map`: the words for a pack that cannot be decoded and
// for the image's bytes and addresses those jobs read.
#pragma once

#include <cstdint>
#include <string>

#include "app/texts/mechanics.h"
#include "pack/pack.h"
#include "rom/snes_address.h"

namespace tolvarin::texts {

// What a pack is read from: the loaded image (Decompress, check, repack) or any file (`unpack`).
enum class PackSource { kImage, kFile };

// The one table of the words for a pack that cannot be decoded, which every job uses, so that the
// same fault reads the same wherever it is met. Lower case and without a full stop, for a line's
// label (LineFault) or Sentence to frame. The figures are the pack's offset, its length and the
// size of what it is read from: "пакет начинается за концом образа (смещение 0x080000, длина
// 0x0008, размер образа 0x040000)". kNegativeLength is the range error users know, "Range check
// error"; kOk has no words.
std::string DecodeFailure(DecodeStatus status, std::int64_t offset, std::int64_t length,
                          std::int64_t size, PackSource source);

// `tolvarin map` and `unpack --at`: the address maps before the image's first byte.
std::string AddressBeforeImage(SnesAddress address, std::int64_t offset);

// Load ROM on a file too short to hold the 512-byte copier header it is said to have.
std::string TooShortForCopierHeader(std::int64_t size);

}  // namespace tolvarin::texts

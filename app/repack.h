// Repack: edited pack files back into a new image, with the pointer records rewritten, the
// internal checksum updated and BPS/IPS patches from the old image to the new one.
//
// The rules, in the order the job applies them:
//   - Every pack the image's own table names holds its bytes, whether or not the job's list names
//     its line; the table (its records and the 2-byte end FF FF) and the internal header area
//     0x7FB0-0x7FFF are never written into, except for the records and header fields below.
//   - A line's file is <folder>/<name>.smc. A missing file, or one whose bytes equal the pack's
//     unpacked bytes, leaves the pack unchanged: its packed bytes stay exactly as they are.
//   - A changed file is packed with the program's encoder; its size is the new unpacked length
//     and must be below 0xFFFF (a record length of FF FF would end the table).
//   - The space a pack holds is [offset, groupEnd): every group its length needs, in full.
//   - Lines whose packs start at the same offset share one pack. Their changed files must agree;
//     lines whose files are unchanged or missing keep the old pack, so the changed ones then get
//     a pack of their own.
//   - A changed pack stays where it is when it fits into its space without touching another
//     pack, the pointer table or the internal header area; otherwise it moves to the smallest free
//     piece that holds it (then the lowest offset), inside one 32 KiB bank unless bank crossing is
//     allowed, and always below 0x400000, the end of what banks 80-FF reach. Movers are placed in
//     list order.
//   - Free space is only: the space of a pack that moves, when no other pack overlaps it; the tail
//     a shrunk pack leaves, less any other pack's bytes; the ranges the user names (refused when
//     they touch a pack, the pointer table or 0x7FB0-0x7FFF, or reach 0x400000); and the bytes an
//     expansion adds. Bytes that merely look empty are never used.
//   - Only pack bytes and pointer records are written (and the size byte and checksum of the
//     internal header, each unless a kept pack holds its bytes); freed bytes keep their old
//     contents.
// Every refusal throws a tolvarin::Error before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/file_range.h"
#include "rom/rom_image.h"

namespace tolvarin {

// The checksum pair of the LoROM internal header: `kAuto` recomputes it only when the old image's
// pair was valid, `kFix` always, `kKeep` never.
enum class ChecksumMode { kAuto, kFix, kKeep };

struct RepackOptions {
  std::vector<FileRange> freeRanges;     // room the user gives, besides what the packs free
  std::optional<std::int64_t> expandTo;  // grow the image to this size (padding 00)
  bool allowBankCross = false;
  ChecksumMode checksum = ChecksumMode::kAuto;
};

// "0x1F8000-0x1FFFFF" (file offsets) or "BF:8000-BF:FFFF" (SNES addresses in banks 0x80-0xFF,
// addresses 0x8000-0xFFFF), either form at either end, both ends included. Throws DataError
// saying what is wrong.
FileRange ParseFreeRange(std::string_view text);

// "4194304", "0x400000", "4M", "3072K": a size in bytes. Throws DataError when it is none.
std::int64_t ParseImageSize(std::string_view text);

// One changed pack, as the report tells it.
struct RepackedPack {
  std::string name;       // the first line's name
  std::uint8_t bank = 0;  // the address its record held
  std::uint16_t address = 0;
  std::int64_t oldOffset = 0;  // file offsets
  std::int64_t newOffset = 0;
  std::int64_t oldPackedSize = 0;  // groupEnd - offset
  std::int64_t newPackedSize = 0;
  std::int32_t oldLength = 0;  // unpacked
  std::int32_t newLength = 0;
  bool crossesBank = false;  // moved across the end of a 32 KiB bank (only when allowed)
  bool moved() const { return newOffset != oldOffset; }
};

struct RepackResult {
  std::vector<std::uint8_t> image;  // the new image, without a copier header
  std::vector<RepackedPack> changed;
  std::int64_t freeBytesLeft = 0;
  bool checksumWritten = false;
  std::uint16_t checksum = 0;  // the checksum written, when it was
  // A header field the job would have written but a kept pack holds: the label of that pack; the
  // field and the pack keep their bytes.
  std::optional<std::string> checksumKeptFor;
  std::optional<std::string> sizeByteKeptFor;
  // Set when a changed pack was placed across a bank end: the label of a pack of the old table
  // that already crosses one (the evidence that the game's decoder steps over), or "" for none.
  std::optional<std::string> tableBankCrossing;
};

// The bytes of <folder>/<name>.smc, or nothing when there is no such file.
using PackFileSource = std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>;

// The core of the job, on buffers: `image` without any copier header, `lines` the pointer lines of
// a list, or nothing for the image's own table (read record by record).
RepackResult RepackImage(std::span<const std::uint8_t> image,
                         const std::optional<std::vector<std::string>>& lines,
                         const PackFileSource& files, const RepackOptions& options);

// Where the outputs go. Empty patch paths write no patch.
struct RepackOutputs {
  std::string romPath;   // the image's own file: no output may be it
  std::string listPath;  // the list file, when one was read: no output may be it either
  std::string outPath;
  std::string bpsPath;
  std::string ipsPath;
};

// The whole job: repacks `rom` (its copier header, if any, goes to the new image unchanged) with
// the files of `packsFolder`, writes the new image atomically, then the patches, which describe
// the image without the header. Returns the report, one line per changed pack, then the free
// bytes left and the CRC-32 of the old and the new image. Nothing is written when the job fails
// before the first write.
// `lines` absent: the image's own table.
std::vector<std::string> Repack(const RomImage& rom,
                                const std::optional<std::vector<std::string>>& lines,
                                const std::string& packsFolder, const RepackOutputs& outputs,
                                const RepackOptions& options);

// NAME.bps and NAME.ips beside the image file `outPath` (its extension replaced).
std::string PatchPathBeside(const std::string& outPath, std::string_view extension);

}  // namespace tolvarin

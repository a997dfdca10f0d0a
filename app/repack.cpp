#include "app/repack.h"

#include <algorithm>
#include <bit>
#include <filesystem>
#include <map>

#include "app/jobs.h"
#include "app/read_file.h"
#include "app/texts.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "layout/free_space.h"
#include "layout/placement.h"
#include "pack/pack.h"
#include "patch/patch.h"
#include "rom/internal_header.h"
#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The largest length a record can hold: FF FF would end the table.
constexpr std::size_t kMaxFileSize = 0xFFFE;

// `range` less every range of `holes` (which need not be sorted), appended to `out`.
void AppendDifference(FileRange range, std::vector<FileRange> holes, std::vector<FileRange>& out) {
  std::sort(holes.begin(), holes.end(),
            [](const FileRange& a, const FileRange& b) { return a.start < b.start; });
  std::int64_t at = range.start;
  for (const FileRange& hole : holes) {
    if (hole.end <= at || hole.start >= range.end || hole.size() <= 0) {
      continue;
    }
    if (hole.start > at) {
      out.push_back({at, hole.start});
    }
    at = std::max(at, hole.end);
  }
  if (at < range.end) {
    out.push_back({at, range.end});
  }
}

struct Line {
  std::string text;
  PointerLine parsed;
  std::string label;  // "NAME (BB:AAAA)"
  std::int64_t recordOffset = 0;
  std::int64_t offset = 0;      // the pack's first byte
  std::int64_t groupEnd = 0;    // clipped to the image
  std::optional<Bytes> edited;  // the file's bytes when they differ from the pack's
};

// One pack: every line whose pack starts at one offset.
struct Pack {
  std::vector<std::size_t> lines;  // indices into the lines, in list order
  FileRange space;
  bool overlapsOther = false;
  std::optional<Bytes> edited;  // set when the pack changed: the new unpacked bytes
  ByteBuffer packed;            // the new packed bytes
  std::int64_t newOffset = 0;
  bool moves = false;
};

std::string LabelOf(const PointerLine& line) {
  return texts::LineLabel(line.name, line.Address());
}

std::uint16_t LittleEndian16(std::span<const std::uint8_t> image, std::int64_t at) {
  return static_cast<std::uint16_t>(image[static_cast<std::size_t>(at)] |
                                    image[static_cast<std::size_t>(at) + 1] << 8);
}

std::vector<std::string> TableLines(std::span<const std::uint8_t> image) {
  return tolvarin::TableLines(
      *RomImage::FromFileBytes(Bytes(image.begin(), image.end()), {}, HeaderMode::kNo));
}

// Reads one end of a free range: a file offset "0x1F8000" or a SNES address "BF:8000".
std::optional<std::int64_t> ParseRangeEnd(std::string_view text) {
  auto hexValue = [](std::string_view digits) -> std::optional<std::int64_t> {
    if (digits.empty() || digits.size() > 8) {
      return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : digits) {
      const int d = HexDigitValue(c);
      if (d < 0) {
        return std::nullopt;
      }
      value = value * 16 + d;
    }
    return value;
  };
  if (text.starts_with("0x") || text.starts_with("0X")) {
    return hexValue(text.substr(2));
  }
  const std::size_t colon = text.find(':');
  if (colon == 2 && text.size() == 7) {
    const auto bank = hexValue(text.substr(0, 2));
    const auto address = hexValue(text.substr(3));
    if (!bank || !address || *bank < 0x80 || *address < 0x8000) {
      return std::nullopt;
    }
    return (*bank - 0x80) * kSnesBankSize + (*address - 0x8000);
  }
  return std::nullopt;
}

}  // namespace

FileRange ParseFreeRange(std::string_view text) {
  const std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    const auto first = ParseRangeEnd(text.substr(0, dash));
    const auto last = ParseRangeEnd(text.substr(dash + 1));
    if (first && last && *first <= *last) {
      return {*first, *last + 1};
    }
  }
  throw DataError(texts::BadFreeRange(text));
}

std::int64_t ParseImageSize(std::string_view text) {
  std::int64_t unit = 1;
  std::string_view digits = text;
  int base = 10;
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    digits.remove_prefix(2);
    base = 16;
  } else if (digits.ends_with('K') || digits.ends_with('k')) {
    unit = 1024;
    digits.remove_suffix(1);
  } else if (digits.ends_with('M') || digits.ends_with('m')) {
    unit = 1024 * 1024;
    digits.remove_suffix(1);
  }
  std::int64_t value = 0;
  bool ok = !digits.empty() && digits.size() <= 10;
  for (char c : digits) {
    const int d = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    ok = ok && d >= 0;
    value = value * base + std::max(d, 0);
  }
  if (!ok) {
    throw DataError(texts::BadImageSize(text));
  }
  return value * unit;
}

RepackResult RepackImage(std::span<const std::uint8_t> image, const std::vector<std::string>& lines,
                         const PackFileSource& files, const RepackOptions& options) {
  const std::int64_t imageSize = static_cast<std::int64_t>(image.size());
  const std::int64_t finalSize = options.expandTo.value_or(imageSize);
  if (options.expandTo) {
    if (finalSize > kAddressableEnd) {
      throw DataError(texts::ExpandTooLarge(finalSize, kAddressableEnd));
    }
    if (finalSize < imageSize) {
      throw DataError(texts::ExpandSmaller(finalSize, imageSize));
    }
    if (finalSize % kSnesBankSize != 0) {
      throw DataError(texts::ExpandNotWholeBanks(finalSize));
    }
  }
  if (options.checksum == ChecksumMode::kFix && !HoldsInternalHeader(finalSize)) {
    throw DataError(texts::NoInternalHeader(finalSize));
  }

  // The table as the image holds it: every record a line may name, and the bytes it covers (the
  // end record included), which nothing may be written over.
  const RomImage tableImage =
      *RomImage::FromFileBytes(Bytes(image.begin(), image.end()), {}, HeaderMode::kNo);
  const std::size_t recordCount = tolvarin::TableLines(tableImage).size();
  const FileRange table = *PointerTableExtent(image);
  const FileRange headerArea = kInternalHeaderArea;

  // Lines: parsed, matched with their records, their packs walked and their files compared.
  std::vector<Line> parsed;
  parsed.reserve(lines.size());
  ByteBuffer unpacked;
  for (const std::string& text : lines) {
    Line line;
    line.text = text;
    line.parsed = ParseListLine(text);
    CheckPackName(line.parsed.name, line.parsed.Address());
    line.label = LabelOf(line.parsed);
    const PointerLine& p = line.parsed;
    // The name is the record's offset; the record there must be a table record holding exactly
    // this line's values, or rewriting it would change bytes the user never saw.
    std::int64_t record = -1;
    try {
      record = HexFieldToInt(p.name);
    } catch (const ConvertError&) {
    }
    const bool inTable =
        record >= table.start &&
        record < table.start + kPointerRecordSize * static_cast<std::int64_t>(recordCount) &&
        (record - table.start) % kPointerRecordSize == 0;
    if (!inTable) {
      throw DataError(texts::NotATableRecord(line.label));
    }
    const auto r = static_cast<std::size_t>(record);
    const bool matches = p.length == LittleEndian16(image, record) && p.low == image[r + 2] &&
                         p.high == image[r + 3] && p.bank == image[r + 4];
    if (!matches) {
      throw DataError(texts::RecordDiffers(line.label, FormatPointerLine(tableImage, record)));
    }
    line.recordOffset = record;
    const std::int32_t offset = SnesToFileOffset(p.bank, p.high, p.low);
    line.offset = offset;
    const PackExtentResult extent = PackExtent(image, offset, p.length);
    unpacked.clear();
    if (p.length > 0) {
      DecodeStatus status = extent.status;
      if (status == DecodeStatus::kOk) {
        status = TryDecodePack(image, offset, p.length, unpacked);
      }
      if (status != DecodeStatus::kOk) {
        throw DataError(texts::LineFault(
            line.label,
            texts::DecodeFailure(status, offset, p.length, imageSize, texts::PackSource::kImage)));
      }
    }
    line.groupEnd = std::min(extent.groupEnd, imageSize);
    if (std::optional<Bytes> file = files(p.name)) {
      if (file->size() > kMaxFileSize) {
        throw DataError(
            texts::PackFileTooLarge(line.label, static_cast<std::int64_t>(file->size())));
      }
      if (*file != unpacked) {
        line.edited = std::move(file);
      }
    }
    parsed.push_back(std::move(line));
  }

  // Packs: lines that start at one offset, in the order of their first line.
  std::vector<Pack> packs;
  std::map<std::int64_t, std::size_t> packAt;
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    const Line& line = parsed[i];
    // A pack of length 0 holds no bytes and starts nowhere in particular: it is a pack of its own.
    const bool empty = line.parsed.length == 0;
    auto found = empty ? packAt.end() : packAt.find(line.offset);
    if (found == packAt.end()) {
      Pack pack;
      pack.space = {line.offset, std::max(line.offset, line.groupEnd)};
      pack.edited = line.edited;
      pack.lines.push_back(i);
      if (!empty) {
        packAt.emplace(line.offset, packs.size());
      }
      packs.push_back(std::move(pack));
      continue;
    }
    Pack& pack = packs[found->second];
    const Line& first = parsed[pack.lines.front()];
    if (line.edited != first.edited) {
      throw DataError(texts::SharedPackFilesDiffer(first.label, line.label, line.offset));
    }
    pack.space.end = std::max(pack.space.end, line.groupEnd);
    pack.lines.push_back(i);
  }

  // Which packs overlap another (sorted by start, each compared with those starting inside it).
  std::vector<std::size_t> byStart(packs.size());
  for (std::size_t i = 0; i < packs.size(); ++i) {
    byStart[i] = i;
  }
  std::sort(byStart.begin(), byStart.end(), [&](std::size_t a, std::size_t b) {
    return packs[a].space.start < packs[b].space.start;
  });
  for (std::size_t i = 0; i < byStart.size(); ++i) {
    Pack& a = packs[byStart[i]];
    for (std::size_t j = i + 1; j < byStart.size(); ++j) {
      Pack& b = packs[byStart[j]];
      if (b.space.start >= a.space.end) {
        break;
      }
      if (Overlaps(a.space, b.space)) {
        a.overlapsOther = b.overlapsOther = true;
      }
    }
  }
  auto otherSpaces = [&](const Pack& self) {
    std::vector<FileRange> spaces;
    for (const Pack& other : packs) {
      if (&other != &self && Overlaps(other.space, self.space)) {
        spaces.push_back(other.space);
      }
    }
    return spaces;
  };

  // The room the user names must be clear of every pack, the table and the internal header.
  std::vector<FileRange> free;
  for (const FileRange& range : options.freeRanges) {
    if (range.end > finalSize) {
      throw DataError(texts::FreeRangeOutside(range.start, range.end, finalSize));
    }
    if (Overlaps(range, table)) {
      throw DataError(
          texts::FreeRangeOverlapsTable(range.start, range.end, table.start, table.end));
    }
    if (Overlaps(range, headerArea)) {
      throw DataError(texts::FreeRangeOverlapsHeader(range.start, range.end));
    }
    for (const Pack& pack : packs) {
      if (Overlaps(range, pack.space)) {
        throw DataError(texts::FreeRangeOverlapsPack(range.start, range.end,
                                                     parsed[pack.lines.front()].label,
                                                     pack.space.start, pack.space.end));
      }
    }
    free.push_back(range);
  }
  if (finalSize > imageSize) {
    free.push_back({imageSize, finalSize});
  }

  // Stay or move: a changed pack stays when its new bytes fit its space and touch nothing else.
  const std::vector<FileRange> fixedAreas = {table, headerArea};
  for (Pack& pack : packs) {
    pack.newOffset = pack.space.start;
    if (!pack.edited) {
      continue;
    }
    pack.packed = EncodePack(*pack.edited);
    const FileRange inPlace{pack.space.start,
                            pack.space.start + static_cast<std::int64_t>(pack.packed.size())};
    bool stays = inPlace.end <= pack.space.end && !Overlaps(inPlace, table) &&
                 !Overlaps(inPlace, headerArea);
    std::vector<FileRange> others = otherSpaces(pack);
    for (const FileRange& other : others) {
      stays = stays && !Overlaps(inPlace, other);
    }
    others.insert(others.end(), fixedAreas.begin(), fixedAreas.end());
    if (stays) {
      AppendDifference({inPlace.end, pack.space.end}, others, free);
    } else {
      pack.moves = true;
      if (!pack.overlapsOther) {
        AppendDifference(pack.space, fixedAreas, free);
      }
    }
  }
  // Movers, in list order, into the smallest piece that holds them, then the lowest.
  Placer placer(std::move(free), options.allowBankCross);
  for (Pack& pack : packs) {
    if (!pack.moves) {
      continue;
    }
    const auto need = static_cast<std::int64_t>(pack.packed.size());
    const Placement placement = placer.Place(need);
    if (placement.status != PlacementStatus::kPlaced) {
      throw DataError(
          texts::NoRoomForPack(parsed[pack.lines.front()].label, need, placement.largestFree));
    }
    pack.newOffset = placement.range.start;
  }

  // The new image: the old one (grown if asked), the changed packs and their records.
  RepackResult result;
  result.image.assign(image.begin(), image.end());
  result.image.resize(static_cast<std::size_t>(finalSize), 0);
  for (const Pack& pack : packs) {
    if (!pack.edited) {
      continue;
    }
    std::copy(pack.packed.begin(), pack.packed.end(),
              result.image.begin() + static_cast<std::ptrdiff_t>(pack.newOffset));
    const auto newLength = static_cast<std::uint16_t>(pack.edited->size());
    for (std::size_t index : pack.lines) {
      const std::int64_t record = parsed[index].recordOffset;
      if (WritePointerRecord(result.image, record, pack.newOffset, newLength) !=
          RecordWriteStatus::kOk) {
        throw DataError(texts::NoRoomForPack(parsed[pack.lines.front()].label,
                                             static_cast<std::int64_t>(pack.packed.size()), 0));
      }
    }
    const Line& first = parsed[pack.lines.front()];
    RepackedPack report;
    report.name = first.parsed.name;
    report.bank = static_cast<std::uint8_t>(first.parsed.bank);
    report.address =
        static_cast<std::uint16_t>(((first.parsed.high & 0xFF) << 8) | (first.parsed.low & 0xFF));
    report.oldOffset = pack.space.start;
    report.newOffset = pack.newOffset;
    report.oldPackedSize = pack.space.size();
    report.newPackedSize = static_cast<std::int64_t>(pack.packed.size());
    report.oldLength = first.parsed.length;
    report.newLength = newLength;
    result.changed.push_back(std::move(report));
  }
  result.freeBytesLeft = placer.FreeBytesLeft();

  // The internal header: after a growth its size byte, ceil(log2(size in KiB)) (the size is whole
  // banks, so a whole number of KiB); then the checksum pair.
  if (finalSize > imageSize && HoldsInternalHeader(finalSize)) {
    result.image[kSizeByteOffset] = SizeByteFor(finalSize);
  }
  const bool writeChecksum = options.checksum == ChecksumMode::kFix ||
                             (options.checksum == ChecksumMode::kAuto && ChecksumPairValid(image));
  if (writeChecksum) {
    WriteChecksum(result.image);
    result.checksumWritten = true;
  }
  return result;
}

std::string PatchPathBeside(const std::string& outPath, std::string_view extension) {
  std::filesystem::path path(outPath);
  path.replace_extension(extension);
  return path.string();
}

}  // namespace tolvarin

namespace tolvarin {
namespace {

// Whether writing `output` would touch the file `input`, or the two paths name one file: the same
// file on disk (another spelling, a hard or symbolic link, a device path leading to it), or, for
// files yet to be made, the same absolute path.
bool SameFile(const std::string& output, const std::string& input) {
  if (output.empty() || input.empty()) {
    return false;
  }
  if (IsSameFile(output, input) || WriteWouldReach(output, input)) {
    return true;
  }
  return std::filesystem::absolute(output).lexically_normal() ==
         std::filesystem::absolute(input).lexically_normal();
}

void RefuseOutputOverInput(const RepackOutputs& outputs) {
  const std::string* outs[] = {&outputs.outPath, &outputs.bpsPath, &outputs.ipsPath};
  const std::string* ins[] = {&outputs.romPath, &outputs.listPath};
  for (const std::string* out : outs) {
    for (const std::string* in : ins) {
      if (SameFile(*out, *in)) {
        throw DataError(texts::OutputIsInput(FullPath(*out), FullPath(*in)));
      }
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = i + 1; j < 3; ++j) {
      if (SameFile(*outs[i], *outs[j])) {
        throw DataError(texts::OutputsCoincide(FullPath(*outs[i])));
      }
    }
  }
}

}  // namespace

std::vector<std::string> Repack(const RomImage& rom,
                                const std::optional<std::vector<std::string>>& lines,
                                const std::string& packsFolder, const RepackOutputs& outputs,
                                const RepackOptions& options) {
  RefuseOutputOverInput(outputs);
  const std::vector<std::uint8_t>& copierHeader = rom.CopierHeader();
  const bool hasHeader = rom.HasCopierHeader();
  std::error_code ec;
  if (!std::filesystem::is_directory(PathOf(packsFolder), ec)) {
    throw DataError(texts::NoPacksFolder(FullPath(packsFolder)));
  }
  const PackFileSource files = [&](const std::string& name) -> std::optional<Bytes> {
    const std::string path = PathIn(packsFolder, name + ".smc");
    std::error_code missing;
    if (!std::filesystem::exists(PathOf(path), missing)) {
      return std::nullopt;
    }
    return ReadInputFile(path, texts::FileVoice::kNamedFile);
  };
  const std::span<const std::uint8_t> old(rom.RomBytes());
  RepackResult result = RepackImage(old, lines ? *lines : TableLines(old), files, options);

  // Every output is made in memory before the first is written.
  Bytes bps;
  Bytes ips;
  if (!outputs.bpsPath.empty()) {
    bps = MakeBpsPatch(old, result.image);
  }
  if (!outputs.ipsPath.empty() && MakeIpsPatch(old, result.image, ips) != IpsStatus::kOk) {
    // Unreachable for images the job makes (never shorter, at most 4 MiB), but never silent.
    throw DataError(texts::IpsCannotDescribe(static_cast<std::int64_t>(result.image.size())));
  }
  Bytes out(copierHeader.begin(), copierHeader.end());
  out.insert(out.end(), result.image.begin(), result.image.end());
  WriteFileAtomic(outputs.outPath, out);
  if (!outputs.bpsPath.empty()) {
    WriteFileAtomic(outputs.bpsPath, bps);
  }
  if (!outputs.ipsPath.empty()) {
    WriteFileAtomic(outputs.ipsPath, ips);
  }

  std::vector<std::string> report;
  for (const RepackedPack& pack : result.changed) {
    report.push_back(texts::RepackedPackLine(pack.name, pack.bank, pack.address, pack.oldOffset,
                                             pack.newOffset, pack.oldPackedSize, pack.newPackedSize,
                                             pack.oldLength, pack.newLength));
  }
  report.push_back(
      texts::RepackSummary(static_cast<std::int64_t>(result.changed.size()), result.freeBytesLeft));
  if (result.checksumWritten) {
    report.push_back(texts::ChecksumWritten(StoredChecksum(result.image)));
  }
  report.push_back(texts::ImageCrc(false, Crc32(old), hasHeader));
  report.push_back(texts::ImageCrc(true, Crc32(result.image), hasHeader));
  return report;
}

}  // namespace tolvarin

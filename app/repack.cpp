#include "app/repack.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

#include "app/jobs.h"
#include "app/outputs.h"
#include "app/read_file.h"
#include "app/texts.h"
#include "app/texts/untile.h"
#include "app/untile.h"
#include "base/error.h"
#include "base/files.h"
#include "base/hex.h"
#include "base/paths.h"
#include "layout/free_space.h"
#include "layout/placement.h"
#include "pack/pack.h"
#include "patch/patch.h"
#include "rom/internal_header.h"
#include "rom/pack_name.h"
#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads one end of a free range: a file offset "0x1F8000" or a SNES address "BF:8000".
std::optional<std::int64_t> ParseRangeEnd(std::string_view text) {
  // At most eight significant digits: every offset an image can have.
  auto hexValue = [](std::string_view digits) -> std::optional<std::int64_t> {
    std::uint64_t value = 0;
    if (ReadHex(digits, 8, value) != HexForm::kOk) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
  };
  if (TakeHexPrefix(text)) {
    return hexValue(text);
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
  if (TakeHexPrefix(digits)) {
    std::uint64_t value = 0;
    if (ReadHex(digits, 10, value) != HexForm::kOk) {
      throw DataError(texts::BadImageSize(text));
    }
    return static_cast<std::int64_t>(value);
  }
  if (digits.ends_with('K') || digits.ends_with('k')) {
    unit = 1024;
    digits.remove_suffix(1);
  } else if (digits.ends_with('M') || digits.ends_with('m')) {
    unit = 1024 * 1024;
    digits.remove_suffix(1);
  }
  std::int64_t value = 0;
  bool ok = !digits.empty() && digits.size() <= 10;
  for (char c : digits) {
    const int d = c >= '0' && c <= '9' ? c - '0' : -1;
    ok = ok && d >= 0;
    value = value * 10 + std::max(d, 0);
  }
  if (!ok) {
    throw DataError(texts::BadImageSize(text));
  }
  return value * unit;
}

namespace {

// One record of the image's own table: what it points at and the bytes that pack holds.
struct TableRecord {
  std::int32_t record = 0;  // the record's file offset
  std::int32_t offset = 0;  // the pack's first byte; may lie outside the image
  std::int64_t end = 0;     // one past its last group, clipped to the image; == offset when empty
  PointerRecord values;
  DecodeStatus status = DecodeStatus::kOk;  // whether the pack decodes

  FileRange Space() const { return {offset, std::max<std::int64_t>(offset, end)}; }
};

// Every record of the image's table with its pack's bytes, read straight from the records. Every
// pack the table names holds its bytes, whether or not the job's list names its line: the
// free-space map is built from all of them.
std::vector<TableRecord> ReadTable(std::span<const std::uint8_t> image) {
  const std::optional<FileRange> records = PointerTableRecords(image);
  if (!records) {
    // The table's own words for a table that cannot be read.
    (void)TableLines(
        *RomImage::FromFileBytes(Bytes(image.begin(), image.end()), {}, HeaderMode::kNo));
  }
  std::vector<TableRecord> table;
  table.reserve(static_cast<std::size_t>(records->size() / kPointerRecordSize));
  const auto imageSize = static_cast<std::int64_t>(image.size());
  for (std::int64_t at = records->start; at < records->end; at += kPointerRecordSize) {
    TableRecord entry;
    entry.record = static_cast<std::int32_t>(at);
    entry.values = ReadPointerRecord(image, at);
    entry.offset = SnesToFileOffset(entry.values.address);
    const PackExtentResult extent = PackExtent(image, entry.offset, entry.values.length);
    entry.end = std::min(extent.groupEnd, imageSize);
    entry.status = extent.status;
    table.push_back(entry);
  }
  return table;
}

// One line of the job: a table record, the name its file goes by and, when the file differs from
// the pack, the file's bytes.
struct JobLine {
  std::uint32_t entry = 0;   // index into the table
  std::int32_t edited = -1;  // index into the edited files, or -1 when the pack stays as it is
  // The name as the line writes it (the record's offset in six hex digits, case kept): the parser
  // has read it as a number, so it is six ASCII characters. Held in place, since a table fills
  // an image with hundreds of thousands of lines.
  std::array<char, 6> name{};

  std::string Name() const { return {name.begin(), name.end()}; }
};

JobLine MakeJobLine(std::size_t entry, std::string_view name) {
  JobLine line;
  line.entry = static_cast<std::uint32_t>(entry);
  std::copy_n(name.begin(), std::min(name.size(), line.name.size()), line.name.begin());
  return line;
}

struct JobLines {
  std::vector<JobLine> lines;
  std::vector<Bytes> editedFiles;
};

std::string LabelOf(const JobLine& line, const std::vector<TableRecord>& table) {
  return texts::LineLabel(line.Name(), table[line.entry].values.address);
}

// The list's lines matched with their records: each must name a table record by its offset and
// hold exactly that record's values, or rewriting the record would change bytes the user never
// saw.
std::vector<JobLine> MatchListLines(std::span<const std::uint8_t> image,
                                    const std::vector<TableRecord>& table,
                                    const std::vector<std::string>& lines) {
  std::vector<JobLine> matched;
  matched.reserve(lines.size());
  for (const std::string& text : lines) {
    const PointerLine p = ParseListLine(text);
    CheckPackName(p.name, p.Address());
    const std::string label = texts::LineLabel(p.name, p.Address());
    const std::optional<std::int32_t> record = TryHexFieldToInt(p.name);
    const std::int64_t index =
        record ? (std::int64_t{*record} - kPointerTableOffset) / kPointerRecordSize : -1;
    if (!record || *record < kPointerTableOffset ||
        (*record - kPointerTableOffset) % kPointerRecordSize != 0 ||
        index >= static_cast<std::int64_t>(table.size())) {
      throw DataError(texts::NotATableRecord(label));
    }
    const PointerRecord& values = table[static_cast<std::size_t>(index)].values;
    if (p.length != values.length || p.Address() != values.address) {
      const RomImage tableImage =
          *RomImage::FromFileBytes(Bytes(image.begin(), image.end()), {}, HeaderMode::kNo);
      throw DataError(texts::RecordDiffers(label, FormatPointerLine(tableImage, *record)));
    }
    matched.push_back(MakeJobLine(static_cast<std::size_t>(index), p.name));
  }
  return matched;
}

// Reads each line's file and keeps the ones that differ from their packs. A pack whose line the
// job names must decode, file or not.
void ReadEditedFiles(std::span<const std::uint8_t> image, const std::vector<TableRecord>& table,
                     const PackFileSource& files, JobLines& job) {
  const auto imageSize = static_cast<std::int64_t>(image.size());
  ByteBuffer unpacked;
  for (JobLine& line : job.lines) {
    const TableRecord& entry = table[line.entry];
    const std::int32_t length = entry.values.length;
    const DecodeStatus extent = entry.status;
    if (length > 0 && extent != DecodeStatus::kOk) {
      throw DataError(texts::LineFault(LabelOf(line, table),
                                       texts::DecodeFailure(extent, entry.offset, length, imageSize,
                                                            texts::PackSource::kImage)));
    }
    std::optional<Bytes> file = files(line.Name());
    if (!file) {
      continue;
    }
    if (file->size() > static_cast<std::size_t>(kMaxPackLength)) {
      throw DataError(
          texts::PackFileTooLarge(LabelOf(line, table), static_cast<std::int64_t>(file->size())));
    }
    unpacked.clear();
    if (length > 0) {
      (void)TryDecodePack(image, entry.offset, length, unpacked);
    }
    if (!std::equal(file->begin(), file->end(), unpacked.begin(), unpacked.end())) {
      line.edited = static_cast<std::int32_t>(job.editedFiles.size());
      job.editedFiles.push_back(std::move(*file));
    }
  }
}

// One changed pack: the changed lines whose packs start at one offset (all with the same file).
// Lines of that pack whose files are unchanged or missing keep the old pack where it is.
struct ChangedPack {
  std::vector<std::size_t> lines;  // indices into the job's lines, in list order
  std::int32_t edited = -1;
  FileRange space;  // the old bytes of the changed lines' packs
  ByteBuffer packed;
  std::int64_t newOffset = 0;
  bool moves = false;
  bool crossesBank = false;
  bool overlapsChanged = false;  // its old space shares bytes with another changed pack's
};

// Sets overlapsChanged: sorted by start, a pack overlaps an earlier one when it starts before the
// largest end so far, and a later one when the next start lies before its own end.
void MarkOverlappingChangedPacks(std::vector<ChangedPack>& packs) {
  std::vector<ChangedPack*> order;
  for (ChangedPack& pack : packs) {
    if (!pack.space.empty()) {
      order.push_back(&pack);
    }
  }
  std::sort(order.begin(), order.end(), [](const ChangedPack* a, const ChangedPack* b) {
    return a->space.start < b->space.start;
  });
  std::int64_t maxEnd = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = 0; i < order.size(); ++i) {
    ChangedPack& pack = *order[i];
    pack.overlapsChanged = pack.space.start < maxEnd ||
                           (i + 1 < order.size() && order[i + 1]->space.start < pack.space.end);
    maxEnd = std::max(maxEnd, pack.space.end);
  }
}

// The changed lines grouped into packs, in the order of each pack's first line. Changed lines of
// one pack must carry the same bytes; unchanged ones are left out (they keep the old pack).
std::vector<ChangedPack> GroupChangedPacks(const std::vector<TableRecord>& table,
                                           const JobLines& job) {
  std::vector<ChangedPack> packs;
  std::map<std::int32_t, std::size_t> packAt;
  for (std::size_t i = 0; i < job.lines.size(); ++i) {
    const JobLine& line = job.lines[i];
    if (line.edited < 0) {
      continue;
    }
    const TableRecord& entry = table[line.entry];
    // A pack of length 0 holds no bytes and starts nowhere in particular: a pack of its own.
    const bool empty = entry.values.length == 0;
    const auto found = empty ? packAt.end() : packAt.find(entry.offset);
    if (found == packAt.end()) {
      ChangedPack pack;
      pack.lines.push_back(i);
      pack.edited = line.edited;
      pack.space = entry.Space();
      if (!empty) {
        packAt.emplace(entry.offset, packs.size());
      }
      packs.push_back(std::move(pack));
      continue;
    }
    ChangedPack& pack = packs[found->second];
    const JobLine& first = job.lines[pack.lines.front()];
    if (job.editedFiles[static_cast<std::size_t>(line.edited)] !=
        job.editedFiles[static_cast<std::size_t>(pack.edited)]) {
      throw DataError(
          texts::SharedPackFilesDiffer(LabelOf(first, table), LabelOf(line, table), entry.offset));
    }
    pack.space.end = std::max(pack.space.end, entry.Space().end);
    pack.lines.push_back(i);
  }
  return packs;
}

// The bytes every pack the new image keeps at its old place holds: the packs of all table
// records no changed line rewrites, sorted by start, for "does anything else lie here" questions.
class KeptPacks {
 public:
  KeptPacks(const std::vector<TableRecord>& table, const std::vector<bool>& rewritten) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (!rewritten[i] && !table[i].Space().empty()) {
        spaces_.push_back({table[i].Space(), i});
      }
    }
    std::sort(spaces_.begin(), spaces_.end(),
              [](const Kept& a, const Kept& b) { return a.space.start < b.space.start; });
    maxEnd_.reserve(spaces_.size());
    std::int64_t end = 0;
    for (const Kept& kept : spaces_) {
      end = std::max(end, kept.space.end);
      maxEnd_.push_back(end);
    }
  }

  // A kept pack that shares a byte with `range`, or nothing. Sorted starts and a running maximum
  // of ends answer it with two binary searches: among packs starting before range.end, one
  // overlaps exactly when the largest end so far passes range.start.
  std::optional<std::size_t> FirstOverlapping(const FileRange& range) const {
    if (range.empty()) {
      return std::nullopt;
    }
    const auto before =
        std::lower_bound(spaces_.begin(), spaces_.end(), range.end,
                         [](const Kept& kept, std::int64_t end) { return kept.space.start < end; });
    const auto count = static_cast<std::size_t>(before - spaces_.begin());
    if (count == 0 || maxEnd_[count - 1] <= range.start) {
      return std::nullopt;
    }
    const auto first = static_cast<std::size_t>(
        std::upper_bound(maxEnd_.begin(), maxEnd_.begin() + static_cast<std::ptrdiff_t>(count),
                         range.start) -
        maxEnd_.begin());
    return spaces_[first].record;
  }

  std::vector<FileRange> Spaces() const {
    std::vector<FileRange> spaces;
    spaces.reserve(spaces_.size());
    for (const Kept& kept : spaces_) {
      spaces.push_back(kept.space);
    }
    return spaces;
  }

 private:
  struct Kept {
    FileRange space;
    std::size_t record;
  };
  std::vector<Kept> spaces_;
  std::vector<std::int64_t> maxEnd_;
};

// The image's size after the job; refuses an expansion that is not whole banks within reach.
std::int64_t FinalSize(std::int64_t imageSize, const RepackOptions& options) {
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
  return finalSize;
}

// The room the user names: inside the new image, within what banks reach, clear of every pack
// the table names, the table and the internal header.
void CheckFreeRanges(const RepackOptions& options, std::int64_t finalSize, const FileRange& table,
                     const std::vector<TableRecord>& records, const std::vector<JobLine>& lines) {
  for (const FileRange& range : options.freeRanges) {
    if (range.end > finalSize) {
      throw DataError(texts::FreeRangeOutside(range.start, range.end, finalSize));
    }
    if (range.end > kAddressableEnd) {
      throw DataError(texts::FreeRangeNotAddressable(range.start, range.end, kAddressableEnd));
    }
    if (Overlaps(range, table)) {
      throw DataError(
          texts::FreeRangeOverlapsTable(range.start, range.end, table.start, table.end));
    }
    if (Overlaps(range, kInternalHeaderArea)) {
      throw DataError(texts::FreeRangeOverlapsHeader(range.start, range.end));
    }
  }
  // Any table pack, in table order; the label names the list's line when the list has one.
  for (const FileRange& range : options.freeRanges) {
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (Overlaps(range, records[i].Space())) {
        std::string name = PointerRecordName(records[i].record);
        for (const JobLine& line : lines) {
          if (line.entry == i) {
            name = line.Name();
            break;
          }
        }
        throw DataError(texts::FreeRangeOverlapsPack(
            range.start, range.end, texts::LineLabel(name, records[i].values.address),
            records[i].Space().start, records[i].Space().end));
      }
    }
  }
}

std::string TableLabel(const TableRecord& entry) {
  return texts::LineLabel(PointerRecordName(entry.record), entry.values.address);
}

// The new image: the old one (grown if asked), the changed packs and the records that point at
// them, each written through the table's own record writer.
void WriteNewImage(std::span<const std::uint8_t> image, std::int64_t finalSize,
                   const std::vector<TableRecord>& table, const JobLines& job,
                   const std::vector<ChangedPack>& packs, RepackResult& result) {
  result.image.reserve(static_cast<std::size_t>(finalSize));
  result.image.assign(image.begin(), image.end());
  result.image.resize(static_cast<std::size_t>(finalSize), 0);
  for (const ChangedPack& pack : packs) {
    std::copy(pack.packed.begin(), pack.packed.end(),
              result.image.begin() + static_cast<std::ptrdiff_t>(pack.newOffset));
    const Bytes& file = job.editedFiles[static_cast<std::size_t>(pack.edited)];
    const auto newLength = static_cast<std::int32_t>(file.size());
    const JobLine& first = job.lines[pack.lines.front()];
    for (std::size_t index : pack.lines) {
      const TableRecord& entry = table[job.lines[index].entry];
      if (WritePointerRecord(result.image, entry.record, pack.newOffset, newLength) !=
          RecordWriteStatus::kOk) {
        throw DataError(texts::PackNotAddressable(LabelOf(first, table), pack.newOffset));
      }
    }
    const TableRecord& entry = table[first.entry];
    RepackedPack report;
    report.name = first.Name();
    report.bank = entry.values.address.bank;
    report.address = entry.values.address.address;
    report.oldOffset = pack.space.start;
    report.newOffset = pack.newOffset;
    report.oldPackedSize = pack.space.size();
    report.newPackedSize = static_cast<std::int64_t>(pack.packed.size());
    report.oldLength = entry.values.length;
    report.newLength = newLength;
    report.crossesBank = pack.moves && pack.crossesBank;
    if (report.crossesBank && !result.tableBankCrossing) {
      for (const TableRecord& old : table) {
        const FileRange space = old.Space();
        if (!space.empty() && BankIndexOf(space.start) != BankIndexOf(space.end - 1)) {
          result.tableBankCrossing = TableLabel(old);
          break;
        }
      }
      if (!result.tableBankCrossing) {
        result.tableBankCrossing = std::string();
      }
    }
    result.changed.push_back(std::move(report));
  }
}

// The internal header: after a growth its size byte, then the checksum pair, each only where no
// kept pack holds its bytes: a pack that overlaps the header keeps its bytes, and the report says
// which field was left alone.
void WriteInternalHeader(std::span<const std::uint8_t> image, std::int64_t finalSize,
                         const std::vector<TableRecord>& table, const KeptPacks& kept,
                         const RepackOptions& options, RepackResult& result) {
  const auto imageSize = static_cast<std::int64_t>(image.size());
  if (finalSize > imageSize && HoldsInternalHeader(finalSize)) {
    if (const auto holder = kept.FirstOverlapping({kSizeByteOffset, kSizeByteOffset + 1})) {
      result.sizeByteKeptFor = TableLabel(table[*holder]);
    } else {
      result.image[static_cast<std::size_t>(kSizeByteOffset)] = SizeByteFor(finalSize);
    }
  }
  const bool writeChecksum = options.checksum == ChecksumMode::kFix ||
                             (options.checksum == ChecksumMode::kAuto && ChecksumPairValid(image));
  if (!writeChecksum) {
    return;
  }
  if (const auto holder = kept.FirstOverlapping(kChecksumBytes)) {
    if (options.checksum == ChecksumMode::kFix) {
      throw DataError(texts::ChecksumHeldByPack(TableLabel(table[*holder]), kChecksumBytes.start,
                                                kChecksumBytes.end));
    }
    result.checksumKeptFor = TableLabel(table[*holder]);
    return;
  }
  result.checksum = WriteChecksum(result.image);
  result.checksumWritten = true;
}

}  // namespace

RepackResult RepackImage(std::span<const std::uint8_t> image,
                         const std::optional<std::vector<std::string>>& lines,
                         const PackFileSource& files, const RepackOptions& options) {
  const auto imageSize = static_cast<std::int64_t>(image.size());
  const std::int64_t finalSize = FinalSize(imageSize, options);

  // What the image holds: its table and every pack it names.
  const std::vector<TableRecord> table = ReadTable(image);
  const FileRange tableExtent = *PointerTableExtent(image);

  // What the job was given: lines (the list's, or one per table record) and their files.
  JobLines job;
  if (lines) {
    job.lines = MatchListLines(image, table, *lines);
  } else {
    job.lines.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      job.lines.push_back(MakeJobLine(i, PointerRecordName(table[i].record)));
    }
  }
  CheckFreeRanges(options, finalSize, tableExtent, table, job.lines);
  ReadEditedFiles(image, table, files, job);
  std::vector<ChangedPack> packs = GroupChangedPacks(table, job);

  // Every record a changed pack rewrites; the others keep their packs where they are.
  std::vector<bool> rewritten(table.size(), false);
  for (const ChangedPack& pack : packs) {
    for (std::size_t index : pack.lines) {
      rewritten[job.lines[index].entry] = true;
    }
  }
  const KeptPacks kept(table, rewritten);

  // Stay or move: a changed pack stays when its new bytes fit its old space and touch no kept
  // pack, no other changed pack's old bytes, the table or the header area.
  std::vector<FileRange> taken = {tableExtent, kInternalHeaderArea};
  std::vector<FileRange> freed = options.freeRanges;
  if (finalSize > imageSize) {
    freed.push_back({imageSize, finalSize});
  }
  MarkOverlappingChangedPacks(packs);
  for (ChangedPack& pack : packs) {
    pack.packed = EncodePack(job.editedFiles[static_cast<std::size_t>(pack.edited)]);
    const FileRange inPlace{pack.space.start,
                            pack.space.start + static_cast<std::int64_t>(pack.packed.size())};
    bool stays = inPlace.end <= pack.space.end && !Overlaps(inPlace, tableExtent) &&
                 !Overlaps(inPlace, kInternalHeaderArea) && !kept.FirstOverlapping(inPlace);
    stays = stays && !pack.overlapsChanged;
    pack.newOffset = pack.space.start;
    pack.moves = !stays;
    if (stays) {
      // What its new bytes leave of the old space; no other pack lies there.
      taken.push_back(inPlace);
      freed.push_back(pack.space);
    } else if (!pack.overlapsChanged && !kept.FirstOverlapping(pack.space)) {
      // A mover's old space is free only when no other pack shares any of it.
      freed.push_back(pack.space);
    }
  }

  // Movers, in list order, into the smallest free piece that holds them, then the lowest.
  // Every kept pack is taken too; a job with no room to hand out needs no map at all.
  if (!freed.empty()) {
    const std::vector<FileRange> keptSpaces = kept.Spaces();
    taken.insert(taken.end(), keptSpaces.begin(), keptSpaces.end());
  }
  Placer placer(
      freed.empty() ? std::vector<FileRange>{} : Subtract(std::move(freed), std::move(taken)),
      options.allowBankCross);
  for (ChangedPack& pack : packs) {
    if (!pack.moves) {
      continue;
    }
    const auto need = static_cast<std::int64_t>(pack.packed.size());
    const Placement placement = placer.Place(need);
    if (placement.status != PlacementStatus::kPlaced) {
      throw DataError(texts::NoRoomForPack(LabelOf(job.lines[pack.lines.front()], table), need,
                                           placement.largestFree));
    }
    pack.newOffset = placement.range.start;
    pack.crossesBank = placement.crossesBank;
  }

  RepackResult result;
  result.freeBytesLeft = placer.FreeBytesLeft();
  WriteNewImage(image, finalSize, table, job, packs, result);
  WriteInternalHeader(image, finalSize, table, kept, options, result);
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

// ROM and LIST are inputs; no output may reach one of them or another output (app/outputs).
void RefuseOutputOverInput(const RepackOutputs& outputs) {
  const std::string outs[] = {outputs.outPath, outputs.bpsPath, outputs.ipsPath};
  const std::string ins[] = {outputs.romPath, outputs.listPath};
  RefuseOutputsOverInputs(outs, ins);
}

// The packs folder as the job reads it: listed once, so that a table of many records costs one
// look at the folder rather than one per record, and every file read remembered, since the files
// the job reads are inputs no output may replace.
class PacksFolder {
 public:
  explicit PacksFolder(const std::string& folder) : folder_(folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(PathOf(folder), ec)) {
      throw DataError(texts::NoPacksFolder(FullPath(folder)));
    }
    // Names are compared as Windows compares file names (rom's one case fold): a folder on a
    // system that ignores case finds the file whichever case the list uses, Cyrillic included.
    // The listing only decides which names to ask the file system about.
    for (std::filesystem::directory_iterator it(PathOf(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
      const std::string name = Utf8Of(it->path().filename());
      spelled_[FoldPackName(name)] = name;
    }
    listed_ = !ec;
  }

  // NAME.smc's bytes; with a NAME.png beside it (a sheet tiles drew, edited), those bytes with
  // the PNG imported into them, in memory: the pack files themselves are never written.
  std::optional<Bytes> Read(const std::string& name) {
    const std::string fileName = name + ".smc";
    const std::optional<std::string> png = PngOf(name);
    const bool unlisted = listed_ && !spelled_.contains(FoldPackName(fileName));
    if (unlisted && !png) {
      return std::nullopt;  // most names of a long table: no path to make or ask about
    }
    const std::string path = PathIn(folder_, fileName);
    std::error_code missing;
    if (unlisted || !std::filesystem::exists(PathOf(path), missing)) {
      if (png) {
        throw DataError(texts::PngWithoutPackFile(*png, path));
      }
      return std::nullopt;
    }
    read_.push_back(path);
    Bytes bytes = ReadInputFile(path, texts::FileVoice::kNamedFile);
    if (!png) {
      return bytes;
    }
    read_.push_back(*png);
    if (std::find(fromPng_.begin(), fromPng_.end(), name) == fromPng_.end()) {
      fromPng_.push_back(name);
    }
    return PackFromPng(ReadInputFile(*png, texts::FileVoice::kNamedFile), *png, bytes);
  }

  // The names whose bytes came from a PNG, in the order first read.
  const std::vector<std::string>& FromPng() const { return fromPng_; }

  const std::vector<std::string>& FilesRead() const { return read_; }

 private:
  // NAME.png's path, in the case the folder spells it, or nothing when there is none.
  std::optional<std::string> PngOf(const std::string& name) const {
    std::string path;
    if (listed_) {
      const auto spelled = spelled_.find(FoldPackName(name + ".png"));
      if (spelled == spelled_.end()) {
        return std::nullopt;
      }
      path = PathIn(folder_, spelled->second);
    } else {
      path = PathIn(folder_, name + ".png");
    }
    std::error_code missing;
    if (!std::filesystem::is_regular_file(PathOf(path), missing)) {
      return std::nullopt;
    }
    return path;
  }

  std::string folder_;
  std::map<std::string, std::string> spelled_;  // folded name -> the name as the folder has it
  std::vector<std::string> fromPng_;
  bool listed_ = false;
  std::vector<std::string> read_;
};

// The pack files the job read are inputs as much as the image and the list: no output may be
// one of them. Only files of the output's name (case folded) can be the same file, so each
// output is compared with those alone.
void RefuseOutputsOverPackFiles(const RepackOutputs& outputs,
                                const std::vector<std::string>& packFiles) {
  for (const std::string* out : {&outputs.outPath, &outputs.bpsPath, &outputs.ipsPath}) {
    if (out->empty()) {
      continue;
    }
    // Only a pack file whose name Windows takes for the output's can be the same file; a hard
    // link under another name is left alone, as the output replaces its own name, never the
    // file behind it.
    const std::string outName = FoldPackName(Utf8Of(PathOf(*out).filename()));
    for (const std::string& packFile : packFiles) {
      if (FoldPackName(Utf8Of(PathOf(packFile).filename())) == outName &&
          OutputReaches(*out, packFile)) {
        throw DataError(texts::OutputIsInput(FullPath(*out), FullPath(packFile)));
      }
    }
  }
}

// One output of the job, made whole in memory before any is written.
struct PlannedOutput {
  std::string path;
  Bytes bytes;
};

std::vector<PlannedOutput> MakeOutputs(const RomImage& rom, RepackResult& result,
                                       const RepackOutputs& outputs) {
  const std::span<const std::uint8_t> old(rom.RomBytes());
  std::vector<PlannedOutput> planned;
  if (!outputs.bpsPath.empty()) {
    planned.push_back({outputs.bpsPath, MakeBpsPatch(old, result.image)});
  }
  if (!outputs.ipsPath.empty()) {
    Bytes ips;
    if (MakeIpsPatch(old, result.image, ips) != IpsStatus::kOk) {
      // Unreachable for images the job makes (never shorter, at most 4 MiB), but never silent.
      throw DataError(texts::IpsCannotDescribe(static_cast<std::int64_t>(result.image.size())));
    }
    planned.push_back({outputs.ipsPath, std::move(ips)});
  }
  // The new image is the one buffer of its size: the copier header goes in front of it in place.
  const std::vector<std::uint8_t>& header = rom.CopierHeader();
  result.image.insert(result.image.begin(), header.begin(), header.end());
  planned.insert(planned.begin(), {outputs.outPath, std::move(result.image)});
  result.image.clear();
  return planned;
}

// Every output is opened for writing before any is committed, so an output that cannot be
// written (a folder, a missing folder, no permission) fails the job with nothing replaced. A
// failure while committing, after others were committed, says which outputs were written.
void WriteOutputs(const std::vector<PlannedOutput>& planned) {
  std::vector<std::unique_ptr<FileWriter>> writers;
  for (const PlannedOutput& output : planned) {
    writers.push_back(std::make_unique<FileWriter>(output.path));
    writers.back()->Write(output.bytes);
  }
  for (std::size_t i = 0; i < writers.size(); ++i) {
    try {
      writers[i]->Commit();
    } catch (const Error& failure) {
      if (i == 0) {
        throw;
      }
      std::vector<std::string> written;
      std::vector<std::string> notWritten;
      for (std::size_t k = 0; k < planned.size(); ++k) {
        (k < i ? written : notWritten).push_back(FullPath(planned[k].path));
      }
      throw FileError(texts::OutputsPartlyWritten(written, notWritten, failure.what()));
    }
  }
}

std::vector<std::string> ReportOf(const RomImage& rom, const RepackResult& result,
                                  std::uint32_t oldCrc, std::uint32_t newCrc) {
  std::vector<std::string> report;
  for (const RepackedPack& pack : result.changed) {
    report.push_back(texts::RepackedPackLine(pack.name, pack.bank, pack.address, pack.oldOffset,
                                             pack.newOffset, pack.oldPackedSize, pack.newPackedSize,
                                             pack.oldLength, pack.newLength));
  }
  for (const RepackedPack& pack : result.changed) {
    if (pack.crossesBank) {
      report.push_back(texts::BankCrossWarning(texts::LineLabel(pack.name, pack.bank, pack.address),
                                               pack.newOffset, pack.newOffset + pack.newPackedSize,
                                               result.tableBankCrossing.value_or("")));
    }
  }
  report.push_back(
      texts::RepackSummary(static_cast<std::int64_t>(result.changed.size()), result.freeBytesLeft));
  if (result.sizeByteKeptFor) {
    report.push_back(texts::SizeByteKeptForPack(*result.sizeByteKeptFor));
  }
  if (result.checksumWritten) {
    report.push_back(texts::ChecksumWritten(result.checksum));
  }
  if (result.checksumKeptFor) {
    report.push_back(texts::ChecksumKeptForPack(*result.checksumKeptFor));
  }
  report.push_back(texts::ImageCrc(false, oldCrc, rom.HasCopierHeader()));
  report.push_back(texts::ImageCrc(true, newCrc, rom.HasCopierHeader()));
  return report;
}

}  // namespace

std::vector<std::string> Repack(const RomImage& rom,
                                const std::optional<std::vector<std::string>>& lines,
                                const std::string& packsFolder, const RepackOutputs& outputs,
                                const RepackOptions& options) {
  RefuseOutputOverInput(outputs);
  PacksFolder folder(packsFolder);
  RepackResult result = RepackImage(
      rom.RomBytes(), lines, [&folder](const std::string& name) { return folder.Read(name); },
      options);
  RefuseOutputsOverPackFiles(outputs, folder.FilesRead());
  const std::uint32_t oldCrc = Crc32(rom.RomBytes());
  const std::uint32_t newCrc = Crc32(result.image);
  WriteOutputs(MakeOutputs(rom, result, outputs));
  std::vector<std::string> report = ReportOf(rom, result, oldCrc, newCrc);
  if (!folder.FromPng().empty()) {
    report.insert(report.begin(), texts::RepackFromPng(folder.FromPng()));
  }
  return report;
}

}  // namespace tolvarin

#include "app/jobs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

#include "app/line_faults.h"
#include "app/read_file.h"
#include "app/texts.h"
#include "base/console.h"
#include "base/files.h"
#include "base/paths.h"
#include "pack/pack.h"
#include "rom/list_text.h"
#include "rom/pack_name.h"
#include "rom/pointer_table.h"

namespace tolvarin {
namespace {

// Throws a pack's decode failure in the one table's words: the range error for a negative length,
// else DataError, framed by the line's label when there is a line.
[[noreturn]] void ThrowDecodeFailure(DecodeStatus status, const std::string* label,
                                     std::int64_t offset, std::int64_t length, std::int64_t size,
                                     texts::PackSource source) {
  const std::string words = texts::DecodeFailure(status, offset, length, size, source);
  if (status == DecodeStatus::kNegativeLength) {
    throw RangeError(words);
  }
  throw DataError(label != nullptr ? texts::LineFault(*label, words) : texts::Sentence(words));
}

// Decodes the pack a parsed line names into `out`, or throws the line's message.
void DecodeLinePack(const RomImage& image, const PointerLine& line, ByteBuffer& out) {
  const std::int32_t offset = SnesToFileOffset(line.bank, line.high, line.low);
  const DecodeStatus status = LinePackStatus(image.RomSize(), offset, line.length, [&] {
    return TryDecodePack(image.RomBytes(), offset, line.length, out);
  });
  if (status != DecodeStatus::kOk) {
    const std::string label = texts::LineLabel(line.name, line.Address());
    ThrowDecodeFailure(status, &label, offset, line.length, image.RomSize(),
                       texts::PackSource::kImage);
  }
}

}  // namespace

RomImage LoadRom(const std::string& path, HeaderMode header) {
  std::vector<std::uint8_t> file = ReadInputFile(path, texts::FileVoice::kShortWords);
  const auto fileSize = static_cast<std::int64_t>(file.size());
  std::optional<RomImage> image =
      RomImage::FromFileBytes(std::move(file), RomFolderOf(path), header);
  if (!image) {
    throw DataError(texts::TooShortForCopierHeader(fileSize));
  }
  return std::move(*image);
}

std::vector<std::string> TableLines(const RomImage& image) {
  PointerTableRead table = ReadPointerTable(image);
  switch (table.status) {
    case TableStatus::kOk:
      break;
    case TableStatus::kImageTooShort:
      throw DataError(texts::TableTooShort(image.RomSize(), kPointerTableOffset));
    case TableStatus::kNoEndRecord:
      throw DataError(texts::TableHasNoEnd(table.recordsRead));
  }
  return std::move(table.lines);
}

std::vector<std::string> ListLines(std::string_view text) {
  return SplitListLines(text);
}

std::string PointerListText(const RomImage& image) {
  return JoinListLines(TableLines(image));
}

std::string LoadPointerList(const std::string& path) {
  // Read without filling the buffer first: a list of a table that fills the image is 16 MB.
  const ByteBuffer bytes = ReadInputFileUnfilled(path, texts::FileVoice::kNamedFile);
  // A list is Windows-1251 text. One saved as Unicode would be read as nonsense (or, as UTF-16,
  // as no lines at all); its byte-order mark says so, and nothing else is guessed.
  const auto startsWith = [&bytes](std::initializer_list<std::uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  if (startsWith({0xEF, 0xBB, 0xBF})) {
    throw DataError(texts::ListIsUnicode(FullPath(path), "UTF-8"));
  }
  if (startsWith({0xFF, 0xFE}) || startsWith({0xFE, 0xFF})) {
    throw DataError(texts::ListIsUnicode(FullPath(path), "UTF-16"));
  }
  return ListTextFromFileBytes(bytes);
}

void SavePointerList(const std::string& path, std::string_view text, const std::string& imagePath) {
  RefuseOutputOverInput(path, imagePath);
  const ListFileEncoding file = ListFileBytesFromText(text);
  if (const std::optional<UnencodableCharacter>& refused = file.refused) {
    throw DataError(
        texts::ListCharacterNotSaved(refused->character, refused->codePoint, refused->line));
  }
  WriteFileAtomic(path, file.bytes);
}

std::string PacksFolderOf(const RomImage& image) {
  return PathIn(image.RomFolder(), "packs");
}

std::optional<std::string> PackNameProblem(std::string_view name) {
  if (PackNameStatusOf(name) == PackNameStatus::kOk) {
    return std::nullopt;
  }
  return texts::BadPackName(name);
}

PointerLine ParseListLine(std::string_view text) {
  PointerLineParse parse = TryParsePointerLine(text);
  if (parse.badField) {
    throw ConvertError(texts::NotValidInteger(*parse.badField));
  }
  return std::move(parse.line);
}

void CheckPackName(std::string_view name, SnesAddress address) {
  if (std::optional<std::string> problem = PackNameProblem(name)) {
    throw DataError(texts::LineFault(texts::LineLabel(name, address), *problem));
  }
}

int ExtractPacks(const RomImage& image, const std::vector<std::string>& lines,
                 const std::string& folder, const std::vector<std::string>& inputPaths) {
  // Every pack file a line could write is compared with the inputs before the first is written:
  // the image or the list named like a pack in the folder (or linked there) would be destroyed.
  // A line that fails before its file is written is checked too; refusing it costs nothing.
  if (!inputPaths.empty()) {
    for (const std::string& text : lines) {
      const std::string name = TryParsePointerLine(text).line.name;
      if (PackNameProblem(name)) {
        continue;
      }
      for (const std::string& input : inputPaths) {
        RefuseOutputOverInput(PathIn(folder, name + ".smc"), input);
      }
    }
  }
  // A folder that is a link to nothing cannot be made, and the system's words for that ("Not a
  // directory") send the user looking in the wrong place.
  if (const std::optional<std::string> target = DanglingLinkTarget(folder)) {
    throw DataError(texts::PacksFolderLinkLeadsNowhere(FullPath(folder), *target));
  }
  EnsureFolder(folder);
  // Each name written so far, by its case-folded form, with its line's label.
  std::map<std::string, std::pair<std::string, std::string>> written;
  ByteBuffer unpacked;
  int count = 0;
  for (const std::string& text : lines) {
    // The faults in the order app/line_faults.h gives: the parse, the name, then the pack.
    const PointerLine line = ParseListLine(text);
    const std::string label = texts::LineLabel(line.name, line.Address());
    CheckPackName(line.name, line.Address());
    DecodeLinePack(image, line, unpacked);
    // Names that differ only in case are two files where the folder tells case apart, and one
    // file where it does not (Windows, macOS): there the later pack would silently replace the
    // earlier one while the count said both were written. The folder decides, not the system:
    // the earlier file is looked for under the new spelling.
    const std::string path = PathIn(folder, line.name + ".smc");
    auto [earlier, added] = written.try_emplace(FoldPackName(line.name), line.name, label);
    if (!added && earlier->second.first != line.name &&
        IsSameFile(PathIn(folder, earlier->second.first + ".smc"), path)) {
      throw DataError(texts::LineFault(
          label, texts::NamesShareAFile(line.name, earlier->second.first, earlier->second.second)));
    }
    // Written only now that the whole pack is decoded: a failing line leaves no file of its own.
    // Each file is small and many are written, so they are not flushed to disk one by one.
    WriteFileAtomic(path, unpacked, /*sync=*/false);
    ++count;
  }
  return count;
}

std::vector<std::uint8_t> UnpackLine(const RomImage& image, std::string_view text) {
  ByteBuffer unpacked;
  DecodeLinePack(image, ParseListLine(text), unpacked);
  return {unpacked.begin(), unpacked.end()};
}

namespace {

// DecodePack's and UnpackPack's words for a pack that could not be decoded.
// How much of the file to pack is read, packed and written at a time: a whole number of groups.
constexpr std::size_t kPackPieceBytes = std::size_t{1} << 20;
static_assert(kPackPieceBytes % 8 == 0);

}  // namespace

ByteBuffer DecodePack(std::span<const std::uint8_t> image, std::int32_t offset,
                      std::int32_t length) {
  ByteBuffer out;
  const DecodeStatus status = TryDecodePack(image, offset, length, out);
  if (status != DecodeStatus::kOk) {
    ThrowDecodeFailure(status, nullptr, offset, length, static_cast<std::int64_t>(image.size()),
                       texts::PackSource::kFile);
  }
  return out;
}

int Extract(const RomImage& image, const ExtractOptions& options) {
  return ExtractPacks(image, options.listText ? ListLines(*options.listText) : TableLines(image),
                      options.folder ? *options.folder : PacksFolderOf(image), options.inputPaths);
}

ByteBuffer PackFile(const std::string& inputPath) {
  return EncodePack(ReadInputFileUnfilled(inputPath, texts::FileVoice::kShortWords));
}

void SavePackedFile(const std::string& path, std::span<const std::uint8_t> packed,
                    const std::string& inputPath) {
  RefuseOutputOverInput(path, inputPath);
  WriteFileAtomic(path, packed);
}

void PackFileTo(const std::string& inputPath, const std::string& outputPath) {
  InputFile input(inputPath, texts::FileVoice::kShortWords);
  std::uint64_t left = input.size();
  ByteBuffer piece(static_cast<std::size_t>(std::min<std::uint64_t>(left, kPackPieceBytes)));
  ByteBuffer packed;
  // Made once the first piece is read and packed, so that a file smaller than a piece fails to
  // read before the output is tried, as when the whole file was read first.
  std::optional<FileWriter> output;
  do {
    piece.resize(static_cast<std::size_t>(std::min<std::uint64_t>(left, kPackPieceBytes)));
    input.Read(piece);
    left -= piece.size();
    EncodePackInto(piece, packed);
    if (!output) {
      RefuseOutputOverInput(outputPath, inputPath);
      output.emplace(outputPath);
    }
    output->Write(packed);
  } while (left > 0);
  output->Commit();
}

UnpackResult UnpackPack(const UnpackOptions& options) {
  const std::int32_t offset = options.address ? SnesToFileOffset(*options.address) : options.offset;
  RefuseOutputOverInput(options.outputPath, options.inputPath);
  InputFile input(options.inputPath, texts::FileVoice::kShortWords);
  // As in Decompress, a pack that starts outside the file is refused even when its length asks
  // for nothing. Its very end still holds an empty pack: that is what packing an empty file
  // writes, and unpacking it gives the empty file back.
  const auto size = static_cast<std::int64_t>(input.size());
  if (options.length >= 0 && (offset < 0 || offset > size)) {
    ThrowDecodeFailure(DecodeStatus::kOffsetOutsideImage, nullptr, offset, options.length, size,
                       texts::PackSource::kFile);
  }
  // The file is read from its start: the bytes before the pack are read and dropped.
  std::uint64_t before = offset > 0 ? static_cast<std::uint64_t>(offset) : 0;
  // Made with the first piece of output, so that a request the decoder refuses, or a pack that
  // fails within its first piece, is reported before the output is tried.
  std::optional<FileWriter> output;
  const DecodeStatus status = DecodePackPieces(
      input.size(), offset, options.length,
      [&](std::span<std::uint8_t> into) {
        while (before > 0) {
          const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(before, into.size()));
          input.Read(into.first(count));
          before -= count;
        }
        input.Read(into);
        return into.size();
      },
      [&](std::span<const std::uint8_t> piece) {
        if (!output) {
          output.emplace(options.outputPath);
        }
        output->Write(piece);
      });
  if (status != DecodeStatus::kOk) {
    ThrowDecodeFailure(status, nullptr, offset, options.length,
                       static_cast<std::int64_t>(input.size()), texts::PackSource::kFile);
  }
  if (!output) {
    output.emplace(options.outputPath);
  }
  output->Commit();
  return {offset, options.length};
}

std::int32_t MapAddress(SnesAddress address) {
  const std::int32_t offset = SnesToFileOffset(address);
  if (offset < 0) {
    throw DataError(texts::AddressBeforeImage(address, offset));
  }
  return offset;
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  UseBinaryStandardStreams();
  return ProgramArguments(argc, argv);
}

void WriteToStdout(std::string_view text) {
  if (!WriteText(StandardStream::kOut, text)) {
    throw FileError(texts::StdoutFailure(errno));
  }
}

void WriteToStderr(std::string_view text) {
  WriteText(StandardStream::kErr, text);
}

void FlushStdout() {
  if (std::fflush(stdout) != 0) {
    throw FileError(texts::StdoutFailure(errno));
  }
}

}  // namespace tolvarin

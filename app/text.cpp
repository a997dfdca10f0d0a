/*
 * Loads tables and runs the two text jobs: DumpText reads a slice of an input file and turns it
 * into a script through a table, and Untext reads a script back and writes its text into a copy of
 * the input. Both check their output paths first, then load the table, then read the other files.
 * Every read, parse or insert fault throws DataError, and all of them happen before the single
 * atomic write.
 */
#include "app/text.h"

#include "app/jobs.h"
#include "app/read_file.h"
#include "app/texts/text.h"
#include "base/error.h"
#include "base/files.h"
#include "text/script.h"
#include "text/text_file.h"

namespace tolvarin {

Table LoadTable(const std::string& path) {
  const std::vector<std::uint8_t> file = ReadInputFile(path, texts::FileVoice::kNamedFile);
  TableRead read = ReadTable(file);
  // ReadTable reports failure by leaving `table` empty and filling `fault`.
  if (!read.table) {
    throw DataError(texts::TableFailure(read.fault, FullPath(path)));
  }
  return std::move(*read.table);
}

std::string TextScript(const Table& table, std::span<const std::uint8_t> bytes,
                       std::int64_t baseOffset) {
  return ScriptText(DumpEntries(table, bytes, baseOffset));
}

std::string DumpText(const TextJob& job) {
  if (!job.outputPath.empty()) {
    // An output may not replace the input or the table.
    RefuseOutputOverInput(job.outputPath, job.inputPath);
    RefuseOutputOverInput(job.outputPath, job.tablePath);
  }
  const Table table = LoadTable(job.tablePath);
  const std::vector<std::uint8_t> input =
      ReadInputFile(job.inputPath, texts::FileVoice::kNamedFile);
  const auto size = static_cast<std::int64_t>(input.size());
  // Without a length, the dump runs to the input's end and clamps at 0. For example, size 100 and
  // skip 30 give 70.
  const std::int64_t length = job.length ? *job.length : std::max<std::int64_t>(0, size - job.skip);
  // Skip 30 with length 80 on 100 bytes fails, because 80 > 70. Skip 120 fails even when the
  // length has clamped to 0.
  if (job.skip > size || length > size - job.skip) {
    throw DataError(texts::TextRangeOutside(job.skip, length, size, FullPath(job.inputPath)));
  }
  const std::string script = TextScript(table,
                                        std::span(input).subspan(static_cast<std::size_t>(job.skip),
                                                                 static_cast<std::size_t>(length)),
                                        job.skip);
  if (!job.outputPath.empty()) {
    WriteFileAtomic(job.outputPath,
                    std::span(reinterpret_cast<const std::uint8_t*>(script.data()), script.size()));
  }
  return script;
}

std::optional<std::vector<std::uint8_t>> ParsePad(std::string_view text) {
  return ParseHexBytes(text);
}

UntextResult Untext(const UntextJob& job) {
  // With no output named, the input is replaced, so only the script and the table are refused as
  // outputs.
  const std::string outputPath = job.outputPath.empty() ? job.inputPath : job.outputPath;
  RefuseOutputOverInput(outputPath, job.scriptPath);
  RefuseOutputOverInput(outputPath, job.tablePath);
  const Table table = LoadTable(job.tablePath);
  const std::vector<std::uint8_t> scriptFile =
      ReadInputFile(job.scriptPath, texts::FileVoice::kNamedFile);
  const ScriptRead script = ReadScript(scriptFile);
  if (script.status != ScriptStatus::kOk) {
    throw DataError(texts::ScriptFailure(script.status, script.line, FullPath(job.scriptPath)));
  }
  const std::vector<std::uint8_t> input =
      ReadInputFile(job.inputPath, texts::FileVoice::kNamedFile);
  InsertResult inserted = InsertScript(table, script.blocks, input, {job.resize, job.pad});
  if (inserted.fault) {
    // The fault's block index picks the script block named in the message.
    throw DataError(texts::InsertFailure(*inserted.fault, script.blocks[inserted.fault->block],
                                         FullPath(job.inputPath)));
  }
  WriteFileAtomic(outputPath, inserted.bytes);

  UntextResult result;
  result.outputPath = outputPath;
  for (const BlockMove& move : inserted.blocks) {
    result.changed += move.changed ? 1 : 0;
  }
  result.blocks = std::move(inserted.blocks);
  result.report = texts::UntextReport(static_cast<std::int64_t>(result.blocks.size()),
                                      result.changed, FullPath(outputPath));
  if (job.resize) {
    // Block offsets are listed only with resize, since only then can they differ.
    for (const BlockMove& move : result.blocks) {
      result.report += "\n" + texts::BlockMoved(move.oldOffset, move.newOffset);
    }
  }
  return result;
}

}  // namespace tolvarin

// The extraction command run on any list text against a small image must never create anything
// outside its output folder "packs", and nothing inside it but regular files named
// "<name>.smc": no folders, links or leftover temporary files. It handles the lines in order and
// stops at the first bad one, so the files it leaves are exactly those of the lines before that
// one, each holding the pack of the last line with its name. Its message quotes what the list
// holds without a single control byte (they are shown as \x1B, \n, ...) and with long fields cut,
// so it never steers a terminal and stays short.
//
// Each run gets a fresh scratch folder and extracts into scratch/run/packs; the walk afterwards
// covers the whole scratch folder, so a name that climbs up to two levels out of "packs" (six
// characters allow no more) is seen. A run that breaks a property leaves its folder for a look.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/jobs.h"
#include "base/error.h"
#include "fuzz_support.h"
#include "pack/pack.h"
#include "rom/list_text.h"
#include "rom/pointer_table.h"

namespace fs = std::filesystem;

namespace {

using tolvarin::fuzz::Check;

// A fresh, empty folder for one run; memory-backed when the system has it, as a run writes and
// removes dozens of files and on a disk that costs most of the run's time.
fs::path MakeScratchFolder() {
  std::error_code ec;
  const fs::path base =
      fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string pattern = (base / "tolvarin-fuzz-extract-XXXXXX").string();
  Check(::mkdtemp(pattern.data()) != nullptr, "cannot make the scratch folder");
  return pattern;
}

// The files the command should leave: name -> bytes, from the lines before the first that fails
// to parse, is refused by name, or does not decode. Returns the number of lines handled.
std::size_t ExpectedFiles(const tolvarin::RomImage& image, const std::vector<std::string>& lines,
                          std::map<std::string, std::vector<std::uint8_t>>& files) {
  std::size_t handled = 0;
  for (const std::string& text : lines) {
    try {
      const tolvarin::PointerLine line = tolvarin::ParsePointerLine(text);
      tolvarin::CheckPackName(line.name, line.Address());
      const std::int32_t offset = tolvarin::SnesToFileOffset(line.bank, line.high, line.low);
      if (offset < 0 || offset >= image.RomSize()) {
        break;
      }
      const tolvarin::ByteBuffer bytes =
          tolvarin::DecodePack(image.RomBytes(), offset, line.length);
      files[line.name + ".smc"].assign(bytes.begin(), bytes.end());
    } catch (const tolvarin::Error&) {
      break;
    }
    ++handled;
  }
  return handled;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const tolvarin::RomImage image = tolvarin::fuzz::SmallImage();
  // Long lists only repeat what short ones show, and every line costs a file.
  if (size > 2048) {
    return 0;
  }

  const fs::path scratch = MakeScratchFolder();
  const fs::path run = scratch / "run";
  fs::create_directory(run);
  const fs::path packs = run / "packs";
  const std::vector<std::string> lines =
      tolvarin::SplitListLines(tolvarin::fuzz::AsText(data, size));

  std::map<std::string, std::vector<std::uint8_t>> expected;
  const std::size_t handled = ExpectedFiles(image, lines, expected);
  try {
    const int count = tolvarin::ExtractPacks(image, lines, packs.string());
    Check(static_cast<std::size_t>(count) == lines.size() && handled == lines.size(),
          "the command succeeded but a line should have failed, or the count is wrong");
  } catch (const tolvarin::Error& error) {
    Check(handled < lines.size(), "the command failed on a list of good lines");
    const std::string_view message = error.what();
    for (const char c : message) {
      Check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a message holds a control byte");
    }
    Check(message.size() < 2048, "a message quotes a long field whole");
  }

  for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) {
    Check(entry.path() == run, "something was created beside the run's folder");
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(run)) {
    Check(entry.path() == packs && entry.is_directory() && !entry.is_symlink(),
          "something other than the folder packs was created in the run's folder");
  }
  std::size_t found = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(packs)) {
    Check(entry.is_regular_file() && !entry.is_symlink(), "packs holds a non-file");
    const std::string name = entry.path().filename().string();
    auto wanted = expected.find(name);
    Check(wanted != expected.end(), "packs holds a file no handled line names");
    std::vector<std::uint8_t> bytes(fs::file_size(entry.path()));
    FILE* file = std::fopen(entry.path().c_str(), "rb");
    Check(file != nullptr, "cannot open a written file");
    const std::size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    Check(read == bytes.size() && bytes == wanted->second, "a file holds the wrong bytes");
    ++found;
  }
  Check(found == expected.size(), "a handled line left no file");

  fs::remove_all(scratch);
  return 0;
}

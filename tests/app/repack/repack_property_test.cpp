// Repack over random images, lists, files and room: whatever it is given, it either refuses or
// writes an image in which every record points (by the plain LoROM formula) inside the image at
// the bytes of its pack, every pack the table names decodes to its edited file or to what it was,
// and nothing else changed but records, the header's size byte and checksum, and the new packs.
// And on files: every output is either written whole or left as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

#include "app/repack.h"
#include "base/error.h"
#include "rom/rom_image.h"
#include "tests/app/repack/repack_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using testing::kTableOffset;
using testing::PackData;

struct Scenario {
  testing::TestImage image;
  std::map<std::string, std::optional<Bytes>> before;  // the table's packs, decoded
  std::map<std::string, Bytes> files;                  // the packs folder
  std::optional<std::vector<std::string>> lines;       // a list, or the image's own table
  RepackOptions options;
};

// An image of 4-6 banks' worth of packs: disjoint ones, some lines sharing a pack, one sometimes
// over the internal header; files edited, unchanged or missing; a list of some lines in any order
// or none; room the user names between packs (or over one, to be refused); growth and crossing.
Scenario RandomScenario(std::mt19937& random) {
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  Scenario s;
  const std::size_t size = pick(0, 1) != 0 ? 0x40000 : 0x60000;
  std::vector<testing::PackAt> packs;
  std::vector<FileRange> used = {{0x37000, 0x38000}};  // the table and a margin
  if (pick(0, 3) == 0) {
    packs.push_back({0x7F00, PackData(0x200, 6, 1)});  // over the header area
    used.push_back({0x7F00, 0x8400});
  }
  const int count = pick(3, 14);
  for (int i = 0; i < count; ++i) {
    const std::size_t length = static_cast<std::size_t>(pick(0x10, 0x300));
    const Bytes data = PackData(length, pick(1, 8), static_cast<std::uint8_t>(pick(0, 255)));
    if (!packs.empty() && pick(0, 4) == 0) {
      packs.push_back(packs[static_cast<std::size_t>(pick(0, static_cast<int>(packs.size()) - 1))]);
      continue;  // a second line for one pack
    }
    const std::int64_t start = pick(0x1000, static_cast<int>(size - 0x1000)) & ~0xF;
    const FileRange space{start, start + static_cast<std::int64_t>(length / 8 + 1) * 10};
    if (std::any_of(used.begin(), used.end(), [&](const FileRange& u) {
          return Overlaps(u, {space.start - 16, space.end + 16});
        })) {
      continue;
    }
    used.push_back(space);
    packs.push_back({start, data});
  }
  s.image = testing::MakeTestImage(size, packs);
  s.before = testing::ExtractAllChecked(s.image.bytes);

  std::vector<std::string> names;
  for (const std::string& line : s.image.lines) {
    names.push_back(line.substr(0, 6));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const int what = pick(0, 3);
    if (what == 0) {
      continue;  // missing
    }
    Bytes file = *s.before.at(names[i]);
    if (what >= 2) {
      file = PackData(static_cast<std::size_t>(pick(0, 0x500)), pick(1, 8),
                      static_cast<std::uint8_t>(pick(0, 255)));
    }
    s.files[names[i]] = file;
  }
  if (pick(0, 2) != 0) {
    std::vector<std::string> list = s.image.lines;
    std::shuffle(list.begin(), list.end(), random);
    list.resize(static_cast<std::size_t>(pick(0, static_cast<int>(list.size()))));
    s.lines = list;
  }
  for (int k = pick(0, 3); k > 0; --k) {
    const std::int64_t start = pick(0x8000, static_cast<int>(size - 0x100));
    const std::int64_t end = std::min<std::int64_t>(size, start + pick(0x10, 0x2000));
    s.options.freeRanges.push_back({start, end});
  }
  if (pick(0, 3) == 0) {
    s.options.expandTo = size + 0x8000 * pick(1, 2);
  }
  s.options.allowBankCross = pick(0, 1) != 0;
  s.options.checksum = static_cast<ChecksumMode>(pick(0, 2));
  return s;
}

TEST(RepackProperty, EveryPackComesOutAsItsFileOrAsBeforeAndNothingElseChanges) {
  std::mt19937 random(2026);
  int written = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Scenario s = RandomScenario(random);
    const auto source = [&s](const std::string& name) -> std::optional<Bytes> {
      const auto it = s.files.find(name);
      return it == s.files.end() ? std::nullopt : std::optional<Bytes>(it->second);
    };
    RepackResult result;
    try {
      result = RepackImage(s.image.bytes, s.lines, source, s.options);
    } catch (const DataError&) {
      continue;  // a refusal writes nothing; what it refuses is tested case by case
    }
    ++written;
    const Bytes& out = result.image;
    ASSERT_EQ(out.size(), s.options.expandTo.value_or(s.image.bytes.size()));

    // Which lines the job named, and so which files it may have taken.
    std::set<std::string> named;
    for (const std::string& line : s.lines.value_or(s.image.lines)) {
      named.insert(line.substr(0, 6));
    }
    // (a) and (b): every record of the new table points inside the image, by the plain formula,
    // at its edited file or at what its pack was.
    const auto after = testing::ExtractAllChecked(out);
    ASSERT_EQ(after.size(), s.before.size());
    for (const auto& [name, was] : s.before) {
      ASSERT_TRUE(after.at(name).has_value()) << name << " points outside the image";
      const auto file = s.files.find(name);
      const bool edited = named.contains(name) && file != s.files.end() && file->second != *was;
      EXPECT_TRUE(*after.at(name) == (edited ? file->second : *was)) << name;
    }
    // Nothing else changed: only the records, the header's size byte and checksum pair, and the
    // bytes of the packs written.
    std::vector<bool> mayChange(out.size(), false);
    for (std::size_t i = kTableOffset; i < kTableOffset + 5 * s.before.size(); ++i) {
      mayChange[i] = true;
    }
    for (std::size_t i : {0x7FD7, 0x7FDC, 0x7FDD, 0x7FDE, 0x7FDF}) {
      mayChange[i] = true;
    }
    for (const RepackedPack& pack : result.changed) {
      for (std::int64_t i = 0; i < pack.newPackedSize; ++i) {
        mayChange[static_cast<std::size_t>(pack.newOffset + i)] = true;
      }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::uint8_t old = i < s.image.bytes.size() ? s.image.bytes[i] : 0;
      if (!mayChange[i] && out[i] != old) {
        ADD_FAILURE() << "byte " << i << " changed";
        break;
      }
    }
    // A header field is written only where no pack of the table holds it: a kept pack's bytes
    // are checked above; here, that the job said so.
    if (result.checksumKeptFor) {
      EXPECT_FALSE(result.checksumWritten);
    }
  }
  // The generator must reach the job, not only its refusals.
  EXPECT_GT(written, 100);
}

// On files: every output is either written whole or left as it was, whatever stands at the
// outputs' paths (nothing, an old file, a folder, a path in a folder that does not exist).
TEST(RepackProperty, EveryOutputIsWrittenWholeOrLeftAsItWas) {
  std::mt19937 random(22);
  testing::ScratchFolder folder("tolvarin-repack-prop-");
  int written = 0;
  int refused = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Scenario s = RandomScenario(random);
    const std::filesystem::path dir = folder.path() / std::to_string(round);
    std::filesystem::create_directories(dir / "packs");
    testing::WriteBytes((dir / "rom.smc").string(), s.image.bytes);
    for (const auto& [name, bytes] : s.files) {
      testing::WriteBytes((dir / "packs" / (name + ".smc")).string(), bytes);
    }
    RepackOutputs outputs;
    outputs.romPath = (dir / "rom.smc").string();
    const std::string paths[3] = {(dir / "out.smc").string(), (dir / "out.bps").string(),
                                  (dir / "out.ips").string()};
    std::string* targets[3] = {&outputs.outPath, &outputs.bpsPath, &outputs.ipsPath};
    std::map<std::string, std::optional<Bytes>> old;
    for (int k = 0; k < 3; ++k) {
      *targets[k] = paths[k];
      switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
          testing::WriteBytes(paths[k], {9, 9, 9});
          old[paths[k]] = Bytes{9, 9, 9};
          break;
        case 1:
          std::filesystem::create_directory(paths[k]);
          break;
        case 2:
          *targets[k] = (dir / "missing" / ("x" + std::to_string(k))).string();
          break;
        default:
          break;
      }
    }
    const RomImage rom = *RomImage::FromFileBytes(s.image.bytes, dir.string(), HeaderMode::kNo);
    bool ok = true;
    try {
      Repack(rom, s.lines, (dir / "packs").string(), outputs, s.options);
    } catch (const Error&) {
      ok = false;
    }
    (ok ? written : refused) += 1;
    for (std::string* target : targets) {
      const std::filesystem::path path(*target);
      if (ok) {
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << *target;
        continue;
      }
      // Untouched: as it was, or still absent, or still a folder.
      if (const auto it = old.find(*target); it != old.end()) {
        EXPECT_TRUE(testing::ReadBytes(*target) == *it->second) << *target;
      } else if (!std::filesystem::is_directory(path)) {
        EXPECT_FALSE(std::filesystem::exists(path)) << *target;
      }
    }
    if (ok) {
      const Bytes out = testing::ReadBytes(outputs.outPath);
      EXPECT_TRUE(out.size() >= s.image.bytes.size());
    }
  }
  EXPECT_GT(written, 3);
  EXPECT_GT(refused, 3);
}

}  // namespace
}  // namespace tolvarin

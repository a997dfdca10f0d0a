#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app/jobs.h"
#include "app/texts.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "pack/pack.h"
#include "rom/list_text.h"
#include "tests/support/images.h"
#include "tests/support/rom_image.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system.h"
#include "tests/support/thrown.h"

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using Lines = std::vector<std::string>;

// A small image with a table and three packs in bank 86 (file offset 0x30000 on):
//   86:8000 -> 8 bytes of 0x11;  86:8010 -> 22 00 05 07 (worked example);  86:8020 -> 16 x 0x33.
class ExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bytes image = testing::ImageWithTable({{0x86, 0x80, 0x00, 8}, {0x86, 0x80, 0x10, 8}},
                                          /*extra=*/64);
    auto put = [&image](std::size_t at, Bytes bytes) {
      std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    };
    put(0x30000, {0x00, 0x11});
    put(0x30010, {0x22, 0x00, 0x05, 0x07});
    put(0x30020, {0x00, 0x33, 0x00, 0x33});
    put(image.size() - 2, {0xFF, 0x00});  // 86:F741, a group whose literals are past the end
    testing::WriteBytes(dir / "game.smc", image);
    rom = LoadRom(dir / "game.smc");
    packs = PacksFolderOf(rom);
  }

  int Extract(const Lines& lines) { return ExtractPacks(rom, lines, packs); }
  Bytes Pack(const std::string& name) { return testing::ReadBytes(packs + "/" + name + ".smc"); }
  std::size_t FilesInPacks() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(packs), {}));
  }

  testing::ScratchFolder dir;
  RomImage rom;
  std::string packs;
};

TEST_F(ExtractTest, WritesOneFilePerLine) {
  EXPECT_EQ(packs, (dir / "packs"));
  EXPECT_EQ(Extract(SplitListLines(PointerListText(rom))), 2);
  EXPECT_EQ(Pack("0376F7"), Bytes(8, 0x11));
  EXPECT_EQ(Pack("0376FC"), (Bytes{0, 0, 5, 0, 0, 0, 7, 0}));
  EXPECT_EQ(texts::Extracted(2), "Вынуто 2 пакет(ов)!");

  // Again: the same files with the same contents. A lower-case name stays lower-case; a later
  // line with the same name wins and both lines count; length 0 writes an empty file.
  EXPECT_EQ(Extract({"abcdef:868020|0010", "0376F7:868010|0003", "0376F7:868020|0002",
                     "zero00:868000|0000"}),
            4);
  EXPECT_EQ(Pack("abcdef"), Bytes(16, 0x33));
  EXPECT_EQ(Pack("0376F7"), (Bytes{0x33, 0x33}));
  EXPECT_TRUE(fs::exists(packs + "/zero00.smc"));
  EXPECT_EQ(Pack("zero00"), Bytes{});
  EXPECT_EQ(FilesInPacks(), 4u);  // no temporary files left behind
}

TEST_F(ExtractTest, EmptyListMakesTheFolderAndCountsZero) {
  EXPECT_EQ(Extract({}), 0);
  EXPECT_TRUE(fs::is_directory(packs));
  EXPECT_EQ(texts::Extracted(0), "Вынуто 0 пакет(ов)!");
}

// A `packs` left as a symbolic link to a folder since removed: the words say so, and nothing is
// made, neither the link's target nor a file in its place.
TEST_F(ExtractTest, APacksLinkToNowhereIsNamedAsSuch) {
  for (const std::string target : {"gone", "../elsewhere/packs"}) {
    SCOPED_TRACE(target);
    const std::string noLink = testing::MakeSymbolicLink(target, packs);
    if (!noLink.empty()) {
      GTEST_SKIP() << noLink;
    }
    EXPECT_EQ(testing::MessageOfThrown<DataError>([&] { Extract({"0376F7:868000|0008"}); }),
              "Папка для пакетов \"" + packs +
                  "\" — символическая ссылка на несуществующее место \"" + target +
                  "\". Удалите ссылку или создайте папку, на которую она указывает; ничего не "
                  "записано.");
    EXPECT_TRUE(fs::is_symlink(PathOf(packs)));
    EXPECT_FALSE(fs::exists(PathOf(packs)));
    fs::remove(PathOf(packs));
  }
  // A link to a folder that is there is followed, as before.
  fs::create_directory(dir.path() / "real");
  ASSERT_EQ(testing::MakeSymbolicLink("real", packs), "");
  EXPECT_EQ(Extract({"0376F7:868000|0008"}), 1);
  EXPECT_EQ(testing::ReadBytes(dir / "real/0376F7.smc"), Bytes(8, 0x11));
}

TEST_F(ExtractTest, ImageAtTheRootWritesIntoSlashPacks) {
  const RomImage atRoot = testing::MakeRom(rom.RomBytes(), "/");
  EXPECT_EQ(PacksFolderOf(atRoot), "/packs");
}

// Each bad line stops the command at that line: the good line before it keeps its file, the bad
// line writes nothing, the line after it is never reached.
TEST_F(ExtractTest, BadLinesStopAtTheLine) {
  struct Case {
    std::string line;
    std::string message;  // the whole message, or a part of it after '~'
  };
  const Case cases[] = {
      {"", "'$' is not a valid integer value"},
      {"BADBAD:86800G|0008", "'$0G' is not a valid integer value"},
      {"BADBAD:868000|0008 ", "'$0008 ' is not a valid integer value"},
      {"BADBAD:868000|80000000", "Range check error"},
      {"BADBAD:868000|FFFFFFFF", "Range check error"},
      {"BADBAD:868000|100000000", "'$100000000' is not a valid integer value"},
      // A negative length wins over an address outside the image; an address outside the image
      // wins even for length 0, which the decoder would take anywhere.
      {"BADBAD:008000|80000000", "Range check error"},
      {"BADBAD:008000|0008",
       "Строка BADBAD (00:8000): пакет начинается до начала образа (смещение -0x400000, длина "
       "0x0008, размер образа 0x037743)."},
      {"BADBAD:807FFF|0000",
       "Строка BADBAD (80:7FFF): пакет начинается до начала образа (смещение -0x000001, длина "
       "0x0000, размер образа 0x037743)."},
      {"BADBAD:FF8000|0008",
       "Строка BADBAD (FF:8000): пакет начинается за концом образа (смещение 0x3F8000, длина "
       "0x0008, размер образа 0x037743)."},
      {"BADBAD:868000|7FFFFFFF",
       "Строка BADBAD (86:8000): пакет такой длины не поместится в остаток образа (смещение "
       "0x030000, длина 0x7FFFFFFF, размер образа 0x037743)."},
      {"BADBAD:86F741|0008",
       "Строка BADBAD (86:F741): группы пакета выходят за конец образа (смещение 0x037741, длина "
       "0x0008, размер образа 0x037743)."},
      // Names that would leave "packs" or name a device, named by the line's label like every
      // other fault of a line.
      {"../x/y:868000|0008", "~Строка ../x/y (86:8000): имя «../x/y» не годится"},
      {"../x/y:008000|80000000", "~Строка ../x/y (00:8000): имя «../x/y» не годится"},
      {"..\\..\\:868000|0008", "~не годится"},
      {"C:abcd:868000|0008", "~не годится"},
      {"a*b?c|:868000|0008", "~не годится"},
      {"a<b>c\":868000|0008", "~не годится"},
      {"ab\tcde:868000|0008", "~не годится"},
      {"......:868000|0008", "~не годится"},
      {"CON   :868000|0008", "~имя «CON   » не годится"},
      {"nul...:868000|0008", "~не годится"},
      {"Com1. :868000|0008", "~не годится"},
      {"LPT9  :868000|0008", "~не годится"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    testing::ScratchFolder out;
    packs = out / "packs";
    try {
      Extract({"GOOD01:868000|0008", c.line, "LATER1:868000|0008"});
      ADD_FAILURE() << "no failure";
    } catch (const Error& e) {
      if (c.message.starts_with('~')) {
        EXPECT_NE(std::string(e.what()).find(c.message.substr(1)), std::string::npos) << e.what();
      } else {
        EXPECT_EQ(e.what(), c.message);
      }
    }
    EXPECT_EQ(Pack("GOOD01"), Bytes(8, 0x11));
    EXPECT_EQ(FilesInPacks(), 1u);
    EXPECT_EQ(std::distance(fs::directory_iterator(out.path()), {}), 1);
  }
}

// View pack (UnpackLine) words a line's fault as Decompress does: a long bad field is shortened
// the same way, not quoted whole.
TEST_F(ExtractTest, ViewPackWordsALinesFaultAsDecompressDoes) {
  const std::string longField(218, 'Z');
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"0376F7:868000|" + longField,
       "'$" + std::string(59, 'Z') + "…' is not a valid integer value"},
      {"0376F7:86800G|0008", "'$0G' is not a valid integer value"},
      {"BADBAD:FF8000|0008",
       "Строка BADBAD (FF:8000): пакет начинается за концом образа (смещение 0x3F8000, длина "
       "0x0008, размер образа 0x037743)."},
  };
  for (const auto& testCase : cases) {
    const std::string& line = testCase.first;
    SCOPED_TRACE(line);
    EXPECT_EQ(testing::MessageOfThrown<Error>([&] { UnpackLine(rom, line); }), testCase.second);
    EXPECT_EQ(testing::MessageOfThrown<Error>([&] { Extract({line}); }), testCase.second);
  }
}

TEST_F(ExtractTest, NamesThatAreNotReservedAreUsedAsTheyStand) {
  EXPECT_EQ(Extract({"CONSOL:868000|0008", "COM10 :868000|0008", "a.b c!:868000|0008",
                     "ПАКЕТ1:868000|0008"}),
            4);
  for (const char* name : {"CONSOL", "COM10 ", "a.b c!", "ПАКЕТ1"}) {
    EXPECT_EQ(Pack(name), Bytes(8, 0x11)) << name;
  }
}

TEST_F(ExtractTest, OutputFolderThatCannotBeMadeNamesItsPath) {
  testing::WriteBytes(dir / "file", {});
  for (const std::string& folder : {dir / "file", dir / "no/such/packs"}) {
    try {
      ExtractPacks(rom, {"GOOD01:868000|0008"}, folder);
      ADD_FAILURE();
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("Cannot create folder \"" + FullPath(folder) + "\". "),
                std::string::npos)
          << e.what();
    }
  }
  // A path too long for the system fails with the system's reason and the full path.
  const std::string tooLong = dir / std::string(5000, 'a');
  try {
    ExtractPacks(rom, {"GOOD01:868000|0008"}, tooLong);
    ADD_FAILURE();
  } catch (const FileError& e) {
    // The reason is the system's own; Windows reports a name it cannot take as one not found.
    EXPECT_EQ(std::string(e.what()).find("Cannot create folder \"" + tooLong + "\". "), 0u)
        << e.what();
  }
}

TEST(LoadRom, ReplacesNothingUntilTheFileIsRead) {
  testing::ScratchFolder dir;
  testing::WriteBytes(dir / "game.smc", {1, 2, 3});
  testing::WriteBytes(dir / "empty.smc", {});
  RomImage rom = LoadRom(dir / "game.smc");
  EXPECT_EQ(rom.RomBytes(), (Bytes{1, 2, 3}));
  EXPECT_EQ(rom.RomSize(), 3);
  EXPECT_EQ(rom.RomFolder(), dir.path().string());

  RomImage empty = LoadRom(dir / "empty.smc");
  EXPECT_EQ(empty.RomSize(), 0);
  EXPECT_TRUE(empty.RomBytes().empty());

  try {
    rom = LoadRom(dir / "missing.smc");
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
  EXPECT_EQ(rom.RomSize(), 3);
  EXPECT_EQ(rom.RomFolder(), dir.path().string());
}

TEST(LoadRom, ReadsTablesBehindACopierHeaderAtTheirUsualOffsets) {
  testing::ScratchFolder dir;
  // The same cartridge, bare and behind a copier header: the same lines, the same packs.
  Bytes cartridge = testing::ImageWithTable({{0x86, 0x80, 0x00, 8}});
  cartridge.resize(0x40000);
  cartridge[0x30000] = 0x00;
  cartridge[0x30001] = 0x5A;
  Bytes headered(512, 0xCC);
  headered.insert(headered.end(), cartridge.begin(), cartridge.end());
  testing::WriteBytes(dir / "bare.smc", cartridge);
  testing::WriteBytes(dir / "headered.smc", headered);

  const RomImage bare = LoadRom(dir / "bare.smc");
  const RomImage copied = LoadRom(dir / "headered.smc");
  EXPECT_FALSE(bare.HasCopierHeader());
  EXPECT_EQ(copied.CopierHeader(), Bytes(512, 0xCC));
  EXPECT_EQ(copied.RomBytes(), cartridge);
  EXPECT_EQ(PointerListText(copied), "0376F7:868000|0008\r\n");
  EXPECT_EQ(Extract(copied, {.listText = {}, .folder = dir / "packs", .inputPaths = {}}), 1);
  EXPECT_EQ(testing::ReadBytes(dir / "packs/0376F7.smc"), Bytes(8, 0x5A));

  // Told otherwise, the header is taken as the cartridge's first bytes, and the table moves.
  EXPECT_EQ(LoadRom(dir / "headered.smc", HeaderMode::kNo).RomSize(), 0x40000 + 512);
  EXPECT_EQ(LoadRom(dir / "bare.smc", HeaderMode::kYes).RomSize(), 0x40000 - 512);
  testing::WriteBytes(dir / "tiny.smc", Bytes(100));
  EXPECT_THROW(LoadRom(dir / "tiny.smc", HeaderMode::kYes), DataError);
}

TEST(MapAddress, RefusesAddressesBeforeTheImage) {
  EXPECT_EQ(MapAddress({0xC3, 0xA2B0}), 0x21A2B0);
  EXPECT_EQ(MapAddress({0x80, 0x8000}), 0);
  try {
    MapAddress({0x80, 0x7FFF});
    ADD_FAILURE();
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(), "Адрес 80:7FFF указывает до начала образа (смещение -0x1).");
  }
}

// Read pointers on a file that is not the game's image says why, in words that agree with the
// numbers; so does every job that reads the table.
TEST(TableLines, SaysWhyAnImageHoldsNoTable) {
  const auto message = [](Bytes image) {
    try {
      TableLines(testing::MakeRom(std::move(image)));
    } catch (const DataError& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  const std::string tooShort = "Образ слишком короткий для таблицы указателей: в нём ";
  const std::string tooShortEnd =
      ", а таблица начинается со смещения 0x0376F7. Возможно, выбран не тот файл.";
  EXPECT_EQ(message(Bytes(1)), tooShort + "1 байт" + tooShortEnd);
  EXPECT_EQ(message(Bytes(100)), tooShort + "100 байт" + tooShortEnd);
  EXPECT_EQ(message(Bytes(kPointerTableOffset + 1)), tooShort + "227064 байта" + tooShortEnd);

  // Records without an end record, cut after 0, 1, 2 and 5 whole records and two more bytes.
  const Bytes table =
      testing::ImageWithTable(std::vector<testing::Record>(6, {0x86, 0x80, 0x00, 8}));
  const std::string noEnd = "В таблице указателей нет конечной записи FF FF до конца образа (";
  const std::string noEndEnd = "). Возможно, выбран не тот файл или образ повреждён.";
  const std::pair<int, std::string> cuts[] = {{0, "прочитано 0 записей"},
                                              {1, "прочитана 1 запись"},
                                              {2, "прочитаны 2 записи"},
                                              {5, "прочитано 5 записей"}};
  for (const auto& [records, words] : cuts) {
    const auto cut = static_cast<std::ptrdiff_t>(kPointerTableOffset + records * 5 + 2);
    EXPECT_EQ(message(Bytes(table.begin(), table.begin() + cut)), noEnd + words + noEndEnd);
  }
  EXPECT_EQ(TableLines(testing::MakeRom(table)).size(), 6u);
}

TEST(PackFile, PacksAndSavesWhole) {
  testing::ScratchFolder dir;
  testing::WriteBytes(dir / "in.bin", Bytes(16, 0x42));
  testing::WriteBytes(dir / "empty.bin", {});
  testing::WriteBytes(dir / "out.bin", Bytes(100, 0xEE));
  SavePackedFile(dir / "out.bin", PackFile(dir / "in.bin"));
  EXPECT_EQ(testing::ReadBytes(dir / "out.bin"), (Bytes{0x00, 0x42, 0x00, 0x42}));
  EXPECT_TRUE(PackFile(dir / "empty.bin").empty());
  try {
    PackFile(dir / "missing.bin");
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "File not found");
  }
}

TEST(PackFile, PacksAndUnpacksFilesOfManyPiecesAsWholes) {
  // Over two pieces, with a short last group: pack and unpack read, code and write a piece at a
  // time, and must give exactly what coding the whole file gives.
  testing::ScratchFolder dir;
  Bytes data(2 * (std::size_t{1} << 20) + 8 * 1000 + 5);
  std::uint32_t seed = 1;
  for (std::uint8_t& b : data) {
    seed = seed * 1103515245 + 12345;
    b = (seed >> 16) % 4 == 0 ? static_cast<std::uint8_t>(seed >> 24) : 0;
  }
  testing::WriteBytes(dir / "in.bin", data);
  PackFileTo(dir / "in.bin", dir / "out.pak");
  const ByteBuffer packed = EncodePack(data);
  EXPECT_TRUE(testing::ReadBytes(dir / "out.pak") == packed);

  // The pack between other bytes, found by its offset.
  Bytes image = {0xA1, 0xA2, 0xA3};
  image.insert(image.end(), packed.begin(), packed.end());
  image.insert(image.end(), {0xB1, 0xB2});
  testing::WriteBytes(dir / "image.bin", image);
  UnpackOptions options;
  options.inputPath = dir / "image.bin";
  options.outputPath = dir / "back.bin";
  options.length = static_cast<std::int32_t>(data.size());
  options.offset = 3;
  EXPECT_EQ(UnpackPack(options).length, options.length);
  EXPECT_EQ(testing::ReadBytes(dir / "back.bin"), data);

  // Cut off two thirds of the way: the pieces before the cut were decoded and written before the
  // end was found, yet the output stays as it was and no temporary file is left.
  image.resize(3 + packed.size() * 2 / 3);
  testing::WriteBytes(dir / "cut.bin", image);
  options.inputPath = dir / "cut.bin";
  try {
    UnpackPack(options);
    ADD_FAILURE();
  } catch (const DataError& e) {
    EXPECT_EQ(e.what(), texts::Sentence(texts::DecodeFailure(
                            DecodeStatus::kRunsPastEnd, 3, options.length,
                            static_cast<std::int64_t>(image.size()), texts::PackSource::kFile)));
  }
  EXPECT_EQ(testing::ReadBytes(dir / "back.bin"), data);
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir.path())) {
    names.push_back(Utf8Of(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Lines{"back.bin", "cut.bin", "image.bin", "in.bin", "out.pak"}));
}

}  // namespace
}  // namespace tolvarin

// The text and untext jobs on real files: the script they write, the file they put back, and each
// refusal in the user's words, with nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/text.h"
#include "base/error.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/thrown.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using testing::MessageOfThrown;
using testing::ReadBytes;
using testing::ScratchFolder;
using testing::WriteBytes;

// Keeps the string's bytes as they are, so the Windows-1251 table below reaches the file
// unconverted.
Bytes BytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// "80=А 81=Б 8081=Я /00=<end> *01=|" in Windows-1251 with CR LF, as Russian teams write them.
const char* const kTable = "80=\xC0\r\n81=\xC1\r\n8081=\xDF\r\n/00=<end>\r\n*01=|\r\n";
// Dumps as Я (80 81, the longest key wins), | (01, a line break), Б, <end> (00 closes the block),
// then А <end> as a block at 5, and 99, not in the table, as <$99> in a block at 7.
const Bytes kInput = {0x80, 0x81, 0x01, 0x81, 0x00, 0x80, 0x00, 0x99};

class TextJob : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(folder / "game.tbl", BytesOf(kTable));
    WriteBytes(folder / "pack.bin", kInput);
  }
  // Dumps the whole input from offset 0 with no length limit; given an output path, the script is
  // also written there, as the round-trip test checks.
  std::string Dump(const std::string& output = {}) {
    return DumpText({folder / "pack.bin", folder / "game.tbl", 0, std::nullopt, output});
  }
  // The output goes to out.bin, so pack.bin stays as written unless a test clears outputPath.
  UntextJob Job(const std::string& script) {
    WriteBytes(folder / "script.txt", BytesOf(script));
    UntextJob job;
    job.scriptPath = folder / "script.txt";
    job.inputPath = folder / "pack.bin";
    job.tablePath = folder / "game.tbl";
    job.outputPath = folder / "out.bin";
    return job;
  }
  // Untext that must fail: its message, and nothing written.
  std::string Refusal(const UntextJob& job) {
    const std::string message = MessageOfThrown<DataError>([&] { Untext(job); });
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
    EXPECT_EQ(ReadBytes(folder / "pack.bin"), kInput);
    return message;
  }
  ScratchFolder folder;
};

TEST_F(TextJob, DumpsAndPutsBackTheSameBytes) {
  const std::string script = "@000000\nЯ|\nБ<end>\n@000005\nА<end>\n@000007\n<$99>\n";
  EXPECT_EQ(Dump(folder / "script.txt"), script);
  EXPECT_EQ(ReadBytes(folder / "script.txt"), BytesOf(script));
  UntextJob job = Job(script);
  job.outputPath.clear();  // the input is replaced
  // The script is the unchanged dump, so putting it back rebuilds kInput byte for byte and counts
  // no block as changed; without resize the report has no per-block lines.
  const UntextResult result = Untext(job);
  EXPECT_EQ(ReadBytes(folder / "pack.bin"), kInput);
  EXPECT_EQ(result.report,
            "Записано 3 блока в «" + (folder / "pack.bin") + "» (изменено 0 блоков).");
}

TEST_F(TextJob, ARangeOfTheInput) {
  // Bytes 3 to 5 are 81 00 80: Б and the end close one block, and А begins a block at 5 that the
  // range cuts before its own end, so it gets no <end>.
  EXPECT_EQ(DumpText({folder / "pack.bin", folder / "game.tbl", 3, 3, {}}),
            "@000003\nБ<end>\n@000005\nА\n");
  EXPECT_EQ(MessageOfThrown<DataError>([&] {
              // Offset 6 plus length 3 is 9, one past the 8-byte file.
              DumpText({folder / "pack.bin", folder / "game.tbl", 6, 3, {}});
            }),
            "Участок с 0x000006 длиной 3 байта выходит за конец файла «" + (folder / "pack.bin") +
                "» (8 байт).");
}

TEST_F(TextJob, ResizeReportsEveryBlocksOffsets) {
  UntextJob job = Job("@0\nАБ|Б<end>\n@5\nА<end>\n@7\n<$99>\n");
  // "АБ" has no faithful encoding: 80 81 reads as Я, so the fault is at "Б".
  job.resize = true;
  EXPECT_NE(Refusal(job).find("строке 2 с символа 2 («Б|Б<end>»)"), std::string::npos);
  // Я Я | Б <end> encodes as 80 81 80 81 01 81 00, seven bytes where five stood, so the later
  // blocks move from 5 to 7 and from 7 to 9.
  job = Job("@0\nЯЯ|Б<end>\n@5\nА<end>\n@7\n<$99>\n");
  job.resize = true;
  const UntextResult result = Untext(job);
  EXPECT_EQ(ReadBytes(folder / "out.bin"),
            Bytes({0x80, 0x81, 0x80, 0x81, 0x01, 0x81, 0x00, 0x80, 0x00, 0x99}));
  EXPECT_EQ(result.report, "Записано 3 блока в «" + (folder / "out.bin") +
                               "» (изменено 1 блок).\n"
                               "Блок @000000 → @000000\n"
                               "Блок @000005 → @000007\n"
                               "Блок @000007 → @000009");
}

TEST_F(TextJob, InPlaceFillsWithThePadding) {
  // Б <end> is 81 00, two bytes in the five-byte slot of the first block; the other three take the
  // pad byte.
  UntextJob job = Job("@0\nБ<end>\n@5\nА<end>\n@7\n<$99>\n");
  job.pad = {0xFF};
  Untext(job);
  EXPECT_EQ(ReadBytes(folder / "out.bin"), Bytes({0x81, 0x00, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x99}));
}

TEST_F(TextJob, EachRefusalInTheUsersWords) {
  const std::string script = folder / "script.txt";
  const std::string input = folder / "pack.bin";
  struct Case {
    const char* script;
    std::string message;
  };
  // Script lines count from 1 with headers included: the first case needs 3×2+1+1 = 8 bytes
  // against the 5 before the block at 5, and @8 equals the file size, so it starts past the end.
  const Case cases[] = {
      {"@0\nЯЯЯ|<end>\n@5\nА<end>\n",
       "Блок @000000 (строка 1 скрипта) не помещается на своё место: нужно 8 байт, а места 5 "
       "байт."},
      {"@0\nЯ<end>\n@7\nА<end>\n@5\nА<end>\n",
       "Блок @000005 (строка 5 скрипта) стоит после блока @000007: блоки должны идти по "
       "возрастанию смещений."},
      {"@0\nЯ<end>\n@0\nА<end>\n",
       "Блок @000000 (строка 3 скрипта) начинается там же, где и блок перед ним: блоки не должны "
       "перекрываться."},
      {"@0\nЯ<end>\n@8\nА<end>\n",
       "Блок @000008 (строка 3 скрипта) начинается за концом файла «" + input + "» (8 байт)."},
      {"@0\nЯ\nАБ<end>\n",
       "Блок @000000 (строка 1 скрипта): в строке 3 с символа 2 («Б<end>») текст нельзя "
       "записать байтами, которые читаются обратно тем же текстом."},
      {"@0\nЯx\n",
       "Блок @000000 (строка 1 скрипта): в строке 2 с символа 2 («x») текст нельзя записать "
       "байтами, которые читаются обратно тем же текстом."},
      {"Я\n@0\n", "Скрипт «" + script +
                      "», строка 1: текст стоит до первого заголовка блока "
                      "@СМЕЩЕНИЕ."},
      {"@0\nЯ\n@zz\n",
       "Скрипт «" + script +
           "», строка 3: строка начинается с «@», но это не заголовок блока @СМЕЩЕНИЕ "
           "(шестнадцатеричные цифры, не больше 7FFFFFFF). Строку текста, которая начинается с "
           "«@», пишут как <$XX>."},
  };
  for (const Case& c : cases) {
    // The script is streamed into the failure so that a failing case shows which one it was.
    EXPECT_EQ(Refusal(Job(c.script)), c.message) << c.script;
  }
}

TEST_F(TextJob, EachTableFaultNamesItsLines) {
  const std::string table = folder / "bad.tbl";
  const std::string head = "Таблица «" + table + "», строка ";
  // A blank line is allowed but spaces around = are not; a / prefix does not make key 80 new, and
  // the comment line still counts toward line numbers.
  const std::pair<const char*, std::string> cases[] = {
      {"80=A\r\n\r\n80 = B\r\n",
       head + "3: это не запись HEX=текст, /HEX=текст (конец) или *HEX=текст (перенос строки) с "
              "чётным числом шестнадцатеричных цифр и непустым текстом, не примечание «#…» и не "
              "пустая строка."},
      {"80=A\n# note\n/80=B\n", head + "3: этот ключ уже задан в строке 1."},
      {"80=<$80>\n", head + "1: текст содержит «<$», а так дамп пишет байты, которых нет в "
                            "таблице."},
  };
  // Each faulty table must give the same message whether loaded alone, by untext or by the dump,
  // and the dump must leave no output file behind.
  for (const auto& [file, message] : cases) {
    WriteBytes(table, BytesOf(file));
    EXPECT_EQ(MessageOfThrown<DataError>([&] { LoadTable(table); }), message);
    UntextJob job = Job("@0\nЯ\n");
    job.tablePath = table;
    EXPECT_EQ(Refusal(job), message);
    EXPECT_EQ(MessageOfThrown<DataError>([&] {
                DumpText({folder / "pack.bin", table, 0, std::nullopt, folder / "out.bin"});
              }),
              message);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.bin"));
  }
}

TEST_F(TextJob, NeverWritesOverTheScriptOrTheTable) {
  const std::string input = folder / "pack.bin";
  // A dump whose output is the input file itself, or the table, is refused and names that file;
  // the table's bytes are checked unchanged afterwards.
  EXPECT_NE(MessageOfThrown<DataError>([&] { Dump(input); }).find(input), std::string::npos);
  EXPECT_NE(MessageOfThrown<DataError>([&] { Dump(folder / "game.tbl"); }).find("game.tbl"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(folder / "game.tbl"), BytesOf(kTable));
  UntextJob job = Job("@0\nЯ|Б<end>\n");
  // Untext must likewise refuse to write its result over the script or the table.
  job.outputPath = job.scriptPath;
  EXPECT_NE(Refusal(job).find("script.txt"), std::string::npos);
  job.outputPath = job.tablePath;
  EXPECT_NE(Refusal(job).find("game.tbl"), std::string::npos);
  EXPECT_EQ(ReadBytes(folder / "game.tbl"), BytesOf(kTable));
}

}  // namespace
}  // namespace tolvarin

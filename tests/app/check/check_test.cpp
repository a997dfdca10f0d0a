#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/check.h"
#include "app/jobs.h"
#include "app/texts/check.h"
#include "base/error.h"
#include "pack/pack.h"
#include "rom/pointer_table.h"
#include "tests/app/check/check_fixture.h"
#include "tests/support/rom_image.h"
#include "tests/support/scratch_folder.h"

namespace tolvarin {
namespace {

using testing::Bytes;
using Lines = std::vector<std::string>;
using Codes = std::vector<CheckCode>;
using testing::EveryCodeImage;
using testing::kEveryCodeCodes;
using testing::kEveryCodeList;
using testing::kImageSize;
using testing::Put;

TEST(Check, OneImageWithEveryCode) {
  const RomImage rom = testing::MakeRom(EveryCodeImage());
  const CheckReport report = CheckPointerList(rom, kEveryCodeList);
  ASSERT_EQ(report.lines.size(), kEveryCodeList.size());
  for (std::size_t i = 0; i < kEveryCodeList.size(); ++i) {
    EXPECT_EQ(report.lines[i].codes.List(), kEveryCodeCodes[i]) << kEveryCodeList[i];
  }
  EXPECT_TRUE(report.HasError());

  // Every finding in list order, as the command prints it, then the summary.
  EXPECT_EQ(
      CheckReportText(report),
      "error line 0376FC (строка 2): '$ZZ' is not a valid integer value\n"
      "error name a/b000 (82:8100): имя «a/b000» не годится для файла пакета. Имя не может "
      "содержать / \\ : < > \" | ? * и управляющие символы, состоять из одних точек или быть "
      "именем устройства (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9).\n"
      "error outside OUTSDE (90:8000): пакет начинается за концом образа (смещение 0x080000, "
      "длина 0x0010, размер образа 0x040000)\n"
      "error past-end PAST00 (87:FFFE): группы пакета выходят за конец образа (смещение "
      "0x03FFFE, длина 0x0008, размер образа 0x040000)\n"
      "warning duplicate-name 0376F7 (82:8200): то же имя, что у строки 0376F7 (82:8000) выше: "
      "распаковка запишет 0376F7.smc поверх файла той строки\n"
      "warning overlap OVER01 (82:8300): байты 0x010300–0x010303 пересекаются с пакетом OVER02 "
      "(82:8302) (байты 0x010302–0x010303)\n"
      "warning overlap OVER02 (82:8302): байты 0x010302–0x010303 пересекаются с пакетом OVER01 "
      "(82:8300) (байты 0x010300–0x010303)\n"
      "info shared SHARE1 (82:8000): пакет начинается там же, где пакет строки 0376F7 (82:8000) "
      "выше (смещение 0x010000)\n"
      "warning shared SHARE2 (82:8000): пакет начинается там же, где пакет строки 0376F7 "
      "(82:8000) выше (смещение 0x010000), но длина другая: 0x0008 против 0x0010\n"
      "warning table TABLE1 (80:FFAE): байты 0x007FAE–0x007FB1 задевают внутренний заголовок "
      "образа (0x007FB0–0x007FFF)\n"
      "warning table TABLE2 (86:F6F5): байты 0x0376F5–0x0376F7 задевают таблицу указателей "
      "(0x0376F7–0x0376FD)\n"
      "info reencode REENC1 (82:8400): повторная упаковка даёт 2 байта вместо 10, первое "
      "отличие по смещению 0x010400\n"
      "info bank-cross BANKX1 (82:FFFE): байты 0x017FFE–0x018001 пересекают границу банка "
      "0x018000\n"
      "Итого: 14 строк, 9 пакетов, 39 байт в упакованном виде; между началом первого пакета и "
      "концом последнего не покрыто пакетами: 194341 байт.\n");

  // One row per line; the columns a line could not get stay empty.
  EXPECT_EQ(CheckReportTsv(report),
            "name\taddress\toffset\tlength\tpacked\tgroup_end\tstatus\tcodes\n"
            "0376F7\t82:8000\t0x010000\t16\t4\t0x010004\tok\t\n"
            "0376FC\t\t\t\t\t\terror\tline\n"
            "a/b000\t82:8100\t0x010100\t16\t4\t0x010104\terror\tname\n"
            "OUTSDE\t90:8000\t0x080000\t16\t\t\terror\toutside\n"
            "PAST00\t87:FFFE\t0x03FFFE\t8\t\t\terror\tpast-end\n"
            "0376F7\t82:8200\t0x010200\t16\t4\t0x010204\twarning\tduplicate-name\n"
            "OVER01\t82:8300\t0x010300\t16\t4\t0x010304\twarning\toverlap\n"
            "OVER02\t82:8302\t0x010302\t8\t2\t0x010304\twarning\toverlap\n"
            "SHARE1\t82:8000\t0x010000\t16\t4\t0x010004\tinfo\tshared\n"
            "SHARE2\t82:8000\t0x010000\t8\t2\t0x010002\twarning\tshared\n"
            "TABLE1\t80:FFAE\t0x007FAE\t16\t4\t0x007FB2\twarning\ttable\n"
            "TABLE2\t86:F6F5\t0x0376F5\t8\t3\t0x0376F8\twarning\ttable\n"
            "REENC1\t82:8400\t0x010400\t8\t10\t0x01040A\tinfo\treencode\n"
            "BANKX1\t82:FFFE\t0x017FFE\t16\t4\t0x018002\tinfo\tbank-cross\n");

  // The list as a text, its lines ended every way a list file may end them, checked in place:
  // the same findings handed out one by one, and the same lines.
  std::string text;
  const char* const ends[] = {"\r\n", "\n", "\r"};
  for (std::size_t i = 0; i < kEveryCodeList.size(); ++i) {
    text += kEveryCodeList[i] + ends[i % 3];
  }
  std::string printed;
  const CheckReport inPlace = CheckPointerListText(
      rom, text, [&printed](const CheckReport& held, const CheckFinding& finding) {
        AppendCheckFindingText(printed, held, finding);
        printed += '\n';
      });
  EXPECT_EQ(printed + CheckSummaryText(inPlace.summary) + '\n', CheckReportText(report));
  EXPECT_EQ(CheckReportTsv(inPlace), CheckReportTsv(report));
}

// The same cartridge with a copier header before it: the same findings, names and offsets, with
// `header` first; the header skipped by force says that the size did not suggest one.
TEST(Check, HeaderedImageGivesTheSameFindingsPlusHeader) {
  const Bytes raw = EveryCodeImage();
  Bytes file(512, 0x55);
  file.insert(file.end(), raw.begin(), raw.end());
  const RomImage headered = *RomImage::FromFileBytes(file, "/x", HeaderMode::kAuto);
  ASSERT_TRUE(headered.HasCopierHeader());

  const CheckReport plain = CheckPointerList(testing::MakeRom(raw), kEveryCodeList);
  const CheckReport report = CheckPointerList(headered, kEveryCodeList);
  ASSERT_EQ(report.findings.size(), plain.findings.size() + 1);
  EXPECT_EQ(report.findings[0].code, CheckCode::kHeader);
  EXPECT_EQ(report.findings[0].level, CheckLevel::kInfo);
  EXPECT_EQ(CheckFindingText(report, report.findings[0]),
            "info header: в начале файла заголовок копировщика (512 байт): он пропущен, смещения "
            "и имена строк считаются как в образе без него");
  for (std::size_t i = 0; i < plain.findings.size(); ++i) {
    EXPECT_EQ(CheckFindingText(report, report.findings[i + 1]),
              CheckFindingText(plain, plain.findings[i]));
  }
  EXPECT_EQ(CheckReportTsv(report), CheckReportTsv(plain));
  EXPECT_EQ(CheckSummaryText(report.summary), CheckSummaryText(plain.summary));
  // The image's own table reads the same through the header.
  EXPECT_EQ(CheckReportTsv(CheckPointerTable(headered)),
            CheckReportTsv(CheckPointerTable(testing::MakeRom(raw))));

  const RomImage forced = *RomImage::FromFileBytes(raw, "/x", HeaderMode::kYes);
  const CheckReport forcedReport = CheckPointerTable(forced);
  ASSERT_FALSE(forcedReport.findings.empty());
  EXPECT_EQ(CheckFindingText(forcedReport, forcedReport.findings[0]),
            "info header: первые 512 байт файла пропущены как заголовок копировщика, хотя размер "
            "файла на него не указывает; смещения и имена строк считаются без них");
}

// The check's errors are exactly extraction's refusals: a line with no error extracts, a line
// with one fails, for the fixture's lines and for many random lines around its packs and ends.
TEST(Check, ErrorsAreWhatExtractionRefuses) {
  const RomImage rom = testing::MakeRom(EveryCodeImage());
  Lines lines = kEveryCodeList;
  std::mt19937 rng(12);
  const char* names[] = {"AAAAAA", "con   ", "x:y000", "......", "bbbbbb"};
  const int banks[] = {0x00, 0x7F, 0x80, 0x82, 0x86, 0x87, 0x88, 0xFF};
  char text[64];
  for (int n = 0; n < 300; ++n) {
    const int bank = banks[rng() % std::size(banks)];
    const int address =
        rng() % 3 == 0 ? 0xFFF0 + static_cast<int>(rng() % 16) : static_cast<int>(rng() % 0x10000);
    const unsigned length = rng() % 5 == 0 ? 0x80000000u + rng() % 16 : rng() % 0x400;
    std::snprintf(text, sizeof text, "%s:%02X%04X|%04X", names[rng() % std::size(names)], bank,
                  address, length);
    lines.push_back(text);
  }
  lines.push_back("");
  lines.push_back("AAAAAA:808000|0800 ");

  const CheckReport report = CheckPointerList(rom, lines);
  testing::ScratchFolder dir;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool extracted = true;
    std::string refusal;
    try {
      ExtractPacks(rom, {lines[i]}, dir / "packs");
    } catch (const Error& e) {
      extracted = false;
      refusal = e.what();
    }
    EXPECT_EQ(report.lines[i].worst == CheckLevel::kError, !extracted) << lines[i];
    if (extracted) {
      continue;
    }
    // Extraction names the fault in the words of one of the check's errors for that line.
    bool sameWords = false;
    for (const CheckFinding& finding : report.findings) {
      sameWords = sameWords ||
                  (finding.line == static_cast<int>(i) && finding.level == CheckLevel::kError &&
                   refusal.find(texts::CheckFindingWords(report, finding)) != std::string::npos);
    }
    EXPECT_TRUE(sameWords) << lines[i] << ": " << refusal;
  }
}

TEST(Check, CleanTableHasNothingAboveInfo) {
  Bytes image = testing::ImageWithTable(
      {{0x82, 0x80, 0x00, 0x0010}, {0x82, 0x80, 0x04, 0x0009}, {0x82, 0x80, 0x00, 0x0010}});
  image.resize(kImageSize, 0x00);
  Put(image, 0x10000, {0x00, 0xAA, 0x00, 0xAA, 0x00, 0x11, 0x80, 0x11, 0x22});
  const CheckReport report = CheckPointerTable(testing::MakeRom(image));
  EXPECT_FALSE(report.HasAboveInfo()) << CheckReportText(report);
  ASSERT_EQ(report.lines.size(), 3u);
  EXPECT_EQ(report.lines[2].codes.List(), Codes{CheckCode::kShared});  // the same pack listed twice
  EXPECT_EQ(report.summary.lines, 3);
  EXPECT_EQ(report.summary.packs, 2);
  EXPECT_EQ(report.summary.packedBytes, 4 + 5);
  EXPECT_EQ(report.summary.uncoveredBytes, 0);
}

// A record holds a length in two bytes, and FF FF there ends the table: a list line of length
// FFFF or more extracts, but no record can hold it, so the check is what tells.
TEST(Check, LengthsNoRecordCanHold) {
  const RomImage rom = testing::MakeRom(EveryCodeImage());  // zeros from 0x20000: 00 00 groups
  const Lines lines = {"LONG01:848000|10000", "LONG02:848000|FFFF", "LONG03:848000|FFFE",
                       "LONG04:848000|7FFFFFFF"};
  const CheckReport report = CheckPointerList(rom, lines);
  EXPECT_EQ(report.lines[0].codes.List(), Codes{CheckCode::kLength});
  EXPECT_EQ(report.lines[1].codes.List(), (Codes{CheckCode::kLength, CheckCode::kShared}));
  EXPECT_EQ(report.lines[2].codes.List(), Codes{CheckCode::kShared});
  EXPECT_EQ(report.lines[3].codes.List(),
            (Codes{CheckCode::kPastEnd, CheckCode::kLength, CheckCode::kShared}));
  EXPECT_EQ(report.lines[0].worst, CheckLevel::kError);
  EXPECT_EQ(report.lines[1].worst, CheckLevel::kError);
  EXPECT_EQ(report.lines[2].worst, CheckLevel::kWarning);
  const std::string text = CheckReportText(report);
  EXPECT_NE(text.find("error length LONG01 (84:8000): длина 0x10000 не поместится в запись "
                      "таблицы: в записи на длину два байта, наибольшая длина — 0xFFFE\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("error length LONG02 (84:8000): длина 0xFFFF не годится для записи "
                      "таблицы: байты FF FF в её начале игра примет за конец таблицы (наибольшая "
                      "длина записи — 0xFFFE)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(CheckReportTsv(report).find("LONG01\t84:8000\t0x020000\t65536\t16384\t0x024000\terror"
                                        "\tlength\n"),
            std::string::npos);
  // Extraction takes the first three: the fault is the record's, not the pack's.
  testing::ScratchFolder dir;
  EXPECT_EQ(ExtractPacks(rom, {lines[0], lines[1], lines[2]}, dir / "packs"), 3);
}

// The uncovered bytes run from the first pack's start to the last pack's end; a pack of length 0
// has no bytes but is a start and an end all the same.
TEST(Check, EmptyPacksBoundTheUncoveredBytes) {
  const RomImage rom = testing::MakeRom(EveryCodeImage());
  struct Case {
    Lines lines;
    int packs;
    std::int64_t uncovered;
  };
  const Case cases[] = {
      {{"EMPTY0:81F000|0000", "0376F7:828000|0010"}, 2, 0x1000},  // the gap after it
      {{"0376F7:828000|0010", "EMPTY1:82A000|0000"}, 2, 0x1FFC},  // the gap before it
      {{"EMPTY0:81F000|0000"}, 1, 0},
      {{"EMPTY0:81F000|0000", "EMPTY1:82A000|0000"}, 2, 0x3000},
      {{"0376F7:828000|0010", "0376F7:828100|0010"}, 2, 0xFC},
  };
  for (const Case& c : cases) {
    const CheckReport report = CheckPointerList(rom, c.lines);
    EXPECT_EQ(report.summary.packs, c.packs) << c.lines[0];
    EXPECT_EQ(report.summary.uncoveredBytes, c.uncovered) << c.lines[0];
  }
}

// The table is its records and the two bytes FF FF: a pack may start right after them, as repack
// and --free count it.
TEST(Check, TableEndsWithItsEndMarker) {
  Bytes image = testing::ImageWithTable({{0x86, 0xF6, 0xFE, 0x0008}});  // FF FF at 0x376FC
  image.resize(kImageSize, 0x00);
  Put(image, 0x376FE, {0x00, 0x11});
  const RomImage rom = testing::MakeRom(image);
  const CheckReport own = CheckPointerTable(rom);
  EXPECT_EQ(own.findings.size(), 0u) << CheckReportText(own);
  // Each line alone, so that they do not overlap each other.
  const auto codes = [&rom](const std::string& line) {
    return CheckPointerList(rom, {line}).lines[0].codes.List();
  };
  EXPECT_EQ(codes("AFTER0:86F6FE|0008"), Codes{});
  EXPECT_EQ(codes("ONFF00:86F6FD|0008")[0], CheckCode::kTable);  // then reencode: 8 literals
  EXPECT_EQ(codes("ONFF01:86F6FC|0008")[0], CheckCode::kTable);
  const CheckReport onMarker = CheckPointerList(rom, {"ONFF00:86F6FD|0008"});
  EXPECT_NE(CheckReportText(onMarker).find("задевают таблицу указателей (0x0376F7–0x0376FD)"),
            std::string::npos)
      << CheckReportText(onMarker);
}

// The image's own table gives the findings of the list Read pointers makes of it, record by
// record, for random tables over a random image.
TEST(Check, OwnTableIsTheListOfItsLines) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<testing::Record> records;
    const int count = static_cast<int>(rng() % 40);
    for (int k = 0; k < count; ++k) {
      const int bank = rng() % 4 == 0 ? 0x7F + static_cast<int>(rng() % 3) : 0x80 + rng() % 9;
      records.push_back(
          {static_cast<std::uint8_t>(bank), static_cast<std::uint8_t>(rng()),
           static_cast<std::uint8_t>(rng()),
           static_cast<std::uint16_t>(rng() % 3 == 0 ? rng() % 0x40 : rng() % 0x800)});
    }
    Bytes image = testing::ImageWithTable(records);
    const std::size_t tableEnd = image.size();
    image.resize(kImageSize);
    std::generate(image.begin() + static_cast<std::ptrdiff_t>(tableEnd), image.end(),
                  [&rng] { return static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() : 0); });
    const RomImage rom = testing::MakeRom(image);
    const CheckReport own = CheckPointerTable(rom);
    const CheckReport listed = CheckPointerList(rom, ReadPointerTable(rom).lines);
    EXPECT_EQ(CheckReportText(own), CheckReportText(listed));
    EXPECT_EQ(CheckReportTsv(own), CheckReportTsv(listed));
    EXPECT_EQ(own.findings, listed.findings);
  }
}

TEST(Check, TableWithoutEnd) {
  // No lines to check from the image itself; a given list is still checked, with the same error.
  for (const Bytes& image : {Bytes(0x1000, 0x00), Bytes(kPointerTableOffset + 11, 0x00)}) {
    const RomImage rom = testing::MakeRom(image);
    const CheckReport own = CheckPointerTable(rom);
    EXPECT_TRUE(own.lines.empty());
    ASSERT_EQ(own.findings.size(), 1u);
    EXPECT_EQ(own.findings[0].code, CheckCode::kNoEnd);
    EXPECT_EQ(own.findings[0].level, CheckLevel::kError);
    EXPECT_TRUE(CheckFindingText(own, own.findings[0]).starts_with("error no-end: "));

    const CheckReport listed = CheckPointerList(rom, {"000000:808000|0008"});
    ASSERT_EQ(listed.findings.size(), 1u);
    EXPECT_EQ(listed.findings[0].code, CheckCode::kNoEnd);
    EXPECT_EQ(listed.lines[0].worst, std::nullopt);
  }
  EXPECT_NE(CheckReportText(CheckPointerTable(testing::MakeRom(Bytes(0x1000, 0))))
                .find("образ слишком короткий для таблицы указателей: в нём 4096 байт"),
            std::string::npos);
  EXPECT_NE(CheckReportText(CheckPointerTable(testing::MakeRom(Bytes(0x40000, 0))))
                .find("нет конечной записи FF FF до конца образа (размер образа 0x040000)"),
            std::string::npos);
}

TEST(Check, NamesDifferingInCaseAreOneFileOnWindows) {
  Bytes image = EveryCodeImage();
  const CheckReport report =
      CheckPointerList(testing::MakeRom(image), {"abcdef:828000|0010", "ABCDEF:828100|0010"});
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].code, CheckCode::kDuplicateName);
  EXPECT_NE(texts::CheckFindingWords(report, report.findings[0]).find("только регистром"),
            std::string::npos);

  // Cyrillic letters fold as Windows folds them: extraction would write both to one file there.
  const CheckReport cyrillic = CheckPointerList(
      testing::MakeRom(image), {"Аbcdef:828000|0010", "аbcdef:828100|0010", "Abcdef:828200|0010",
                                "ёжикЯ1:828000|0010", "ЁЖИКя1:828100|0010"});
  ASSERT_EQ(cyrillic.lines.size(), 5u);
  EXPECT_EQ(cyrillic.lines[1].codes.List(), Codes{CheckCode::kDuplicateName});
  EXPECT_EQ(cyrillic.lines[2].codes.List(), Codes{});  // Latin A is another letter
  EXPECT_EQ(cyrillic.lines[4].codes.List(), (Codes{CheckCode::kDuplicateName, CheckCode::kShared}));
  EXPECT_EQ(CheckReportText(cyrillic),
            "warning duplicate-name аbcdef (82:8100): то же имя, что у строки Аbcdef (82:8000) "
            "выше: распаковка запишет аbcdef.smc поверх файла той строки (имена различаются "
            "только регистром букв, а в Windows это один файл)\n"
            "info shared ёжикЯ1 (82:8000): пакет начинается там же, где пакет строки Аbcdef "
            "(82:8000) выше (смещение 0x010000)\n"
            "warning duplicate-name ЁЖИКя1 (82:8100): то же имя, что у строки ёжикЯ1 (82:8000) "
            "выше: распаковка запишет ЁЖИКя1.smc поверх файла той строки (имена различаются "
            "только регистром букв, а в Windows это один файл)\n"
            "info shared ЁЖИКя1 (82:8100): пакет начинается там же, где пакет строки аbcdef "
            "(82:8100) выше (смещение 0x010100)\n"
            "Итого: 5 строк, 3 пакета, 12 байт в упакованном виде; между началом первого пакета "
            "и концом последнего не покрыто пакетами: 504 байта.\n");

  // The widest name a line can have, six four-byte characters, is kept whole.
  const std::string widest = "\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";
  const CheckReport wide =
      CheckPointerList(testing::MakeRom(image), {widest + ":828000|0010", widest + ":828100|0010"});
  ASSERT_EQ(wide.findings.size(), 1u);
  EXPECT_EQ(CheckFindingText(wide, wide.findings[0]),
            "warning duplicate-name " + widest + " (82:8100): то же имя, что у строки " + widest +
                " (82:8000) выше: распаковка запишет " + widest + ".smc поверх файла той строки");
}

TEST(Check, OverlapNamesAPackItReallyOverlaps) {
  // Nested and chained packs: one long pack and short ones inside it, then one that starts
  // where the long one ends (touching is no overlap). Each overlap names a pack whose bytes
  // really meet its own.
  Bytes image = EveryCodeImage();
  Put(image, 0x11000, {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04});
  Put(image, 0x11008, {0x00, 0x05});
  const Lines lines = {"LONG00:829000|0020", "IN0001:829002|0010", "IN0002:829004|0008",
                       "NEXT00:829008|0008", "IN0003:829006|0008"};
  const CheckReport report = CheckPointerList(testing::MakeRom(image), lines);
  const std::vector<bool> overlapping = {true, true, true, false, true};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool has = report.lines[i].codes.Has(CheckCode::kOverlap);
    EXPECT_EQ(has, overlapping[i]) << lines[i];
  }
  for (const CheckFinding& finding : report.findings) {
    if (finding.code != CheckCode::kOverlap) {
      continue;
    }
    // The other pack is named by its line's label; its bytes must meet this line's bytes.
    const CheckedLine& self = report.lines[static_cast<std::size_t>(finding.line)];
    bool named = false;
    for (std::size_t j = 0; j < report.lines.size(); ++j) {
      const CheckedLine& other = report.lines[j];
      if (static_cast<int>(j) != finding.line &&
          texts::CheckFindingWords(report, finding)
                  .find(CheckedLineLabel(report, static_cast<int>(j))) != std::string::npos) {
        named = true;
        EXPECT_TRUE(*other.offset < self.groupEnd && *self.offset < other.groupEnd)
            << texts::CheckFindingWords(report, finding);
      }
    }
    EXPECT_TRUE(named) << texts::CheckFindingWords(report, finding);
  }
}

TEST(Check, ControlCharactersAreShownNotPrinted) {
  const CheckReport report =
      CheckPointerList(testing::MakeRom(EveryCodeImage()), {"a\tb\x1B"
                                                            "00:828000|0010"});
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(CheckFindingText(report, report.findings[0]).substr(0, 28),
            "error name a\\tb\\x1B00 (82:80");
  EXPECT_EQ(CheckReportTsv(report).substr(CheckReportTsv(report).find('\n') + 1, 12),
            "a\\tb\\x1B00\t8");
}

}  // namespace
}  // namespace tolvarin

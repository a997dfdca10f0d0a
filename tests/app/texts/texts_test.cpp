#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "app/texts.h"

namespace tolvarin::texts {
namespace {

TEST(PluralForm, AgreesWithTheCount) {
  struct Case {
    std::int64_t count;
    const char* records;
    const char* bytes;
  };
  const Case cases[] = {
      {0, "0 записей", "0 байт"},
      {1, "1 запись", "1 байт"},
      {2, "2 записи", "2 байта"},
      {5, "5 записей", "5 байт"},
      {11, "11 записей", "11 байт"},
      {12, "12 записей", "12 байт"},
      {14, "14 записей", "14 байт"},
      {21, "21 запись", "21 байт"},
      {22, "22 записи", "22 байта"},
      {25, "25 записей", "25 байт"},
      {101, "101 запись", "101 байт"},
      {111, "111 записей", "111 байт"},
      {227064, "227064 записи", "227064 байта"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountOf(c.count, kRecords), c.records) << c.count;
    EXPECT_EQ(CountOf(c.count, kBytes), c.bytes) << c.count;
  }
}

TEST(PluralForm, NegativeAndExtremeCountsAgreeAsTheirSize) {
  EXPECT_EQ(PluralForm(-1, kPacks), "пакет");
  EXPECT_EQ(PluralForm(-12, kPacks), "пакетов");
  EXPECT_EQ(PluralForm(std::numeric_limits<std::int64_t>::min(), kPacks), "пакетов");  // …808
  EXPECT_EQ(PluralForm(std::numeric_limits<std::int64_t>::max(), kPacks), "пакетов");  // …807
}

// One table words every decode failure, for a line of the image and for any file alike.
TEST(DecodeFailure, OneWordingPerStatus) {
  struct Case {
    DecodeStatus status;
    std::int64_t offset, length, size;
    PackSource source;
    const char* words;
  };
  const Case cases[] = {
      {DecodeStatus::kOffsetOutsideImage, -0x3F8001, 8, 0x40000, PackSource::kImage,
       "пакет начинается до начала образа (смещение -0x3F8001, длина 0x0008, размер образа "
       "0x040000)"},
      {DecodeStatus::kOffsetOutsideImage, 0x40000, 0x800, 0x40000, PackSource::kFile,
       "пакет начинается за концом файла (смещение 0x040000, длина 0x0800, размер файла "
       "0x040000)"},
      {DecodeStatus::kLengthTooLong, 0, 0x7FFFFFFF, 2, PackSource::kImage,
       "пакет такой длины не поместится в остаток образа (смещение 0x000000, длина 0x7FFFFFFF, "
       "размер образа 0x000002)"},
      {DecodeStatus::kRunsPastEnd, 0x3FFFE, 8, 0x40000, PackSource::kFile,
       "группы пакета выходят за конец файла (смещение 0x03FFFE, длина 0x0008, размер файла "
       "0x040000)"},
      {DecodeStatus::kNegativeLength, 0, -1, 2, PackSource::kImage, "Range check error"},
      {DecodeStatus::kOk, 0, 8, 2, PackSource::kImage, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeFailure(c.status, c.offset, c.length, c.size, c.source), c.words);
  }
}

TEST(LineFault, NamesTheLineByItsLabel) {
  const std::string label = LineLabel("0376F7", SnesAddress{0xC3, 0x8000});
  EXPECT_EQ(label, "0376F7 (C3:8000)");
  EXPECT_EQ(LineLabel("abc", 0x80, 0x00FF), "abc (80:00FF)");
  EXPECT_EQ(UnparsedLineLabel("0376FC", 2), "0376FC (строка 2)");
  EXPECT_EQ(LineFault(label, "пакет начинается за концом образа"),
            "Строка 0376F7 (C3:8000): пакет начинается за концом образа.");
  // Words that end a sentence of their own keep their one full stop.
  EXPECT_EQ(LineFault(label, BadPackName("a/b")),
            "Строка 0376F7 (C3:8000): имя «a/b» не годится для файла пакета. Имя не может "
            "содержать / \\ : < > \" | ? * и управляющие символы, состоять из одних точек или "
            "быть именем устройства (CON, PRN, AUX, NUL, COM1–COM9, LPT1–LPT9).");
}

TEST(Sentence, OpensWithACapitalLetter) {
  EXPECT_EQ(Sentence("пакет начинается"), "Пакет начинается.");
  EXPECT_EQ(Sentence("группы"), "Группы.");
  EXPECT_EQ(Sentence("ёж"), "Ёж.");
  EXPECT_EQ(Sentence("яма."), "Яма.");
  EXPECT_EQ(Sentence("abc"), "Abc.");
  EXPECT_EQ(Sentence("Уже"), "Уже.");
  EXPECT_EQ(Sentence("0x10"), "0x10.");
  EXPECT_EQ(Sentence(""), ".");
}

TEST(FileOffsetText, SixDigitsInMessagesAndAsFewAsNeededForScripts) {
  EXPECT_EQ(FileOffsetText(0x21A2B0), "0x21A2B0");
  EXPECT_EQ(FileOffsetText(0x8000), "0x008000");
  EXPECT_EQ(FileOffsetText(0x1000000), "0x1000000");
  EXPECT_EQ(FileOffsetText(-0x3F8001), "-0x3F8001");
  EXPECT_EQ(FileOffsetText(-1), "-0x000001");
  EXPECT_EQ(FileOffsetText(0, 1), "0x0");
  EXPECT_EQ(FileOffsetText(0x21A2B0, 1), "0x21A2B0");
  EXPECT_EQ(FileOffsetText(-0x10000, 1), "-0x10000");
  EXPECT_EQ(FileOffsetText(std::numeric_limits<std::int64_t>::min(), 1), "-0x8000000000000000");
  // Padding wider than any value's digits, and a value with all sixteen.
  EXPECT_EQ(FileOffsetText(0x10, 20), "0x00000000000000000010");
  EXPECT_EQ(HexDigits(std::numeric_limits<std::uint64_t>::max(), 4), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(RangeText(0x10, 0x20), "0x000010–0x00001F");
}

// The user's bytes in a message: shown, never obeyed, and never a megabyte long.
TEST(Field, ControlBytesShowAndLongFieldsShortenAroundTheFault) {
  const std::string sixty(60, 'a');
  struct Case {
    std::string text;
    std::size_t focus;
    std::string shown;
  };
  const Case cases[] = {
      {"ABCDE\x7F", 0, "ABCDE\\x7F"},
      {"\x1B]0;x\x07\x1B[2J", 0, "\\x1B]0;x\\x07\\x1B[2J"},
      {"a\nb\rc\td", 0, "a\\nb\\rc\\td"},
      {std::string("nul\0", 4), 0, "nul\\x00"},
      {"Тест «x»", 0, "Тест «x»"},  // UTF-8 as it is
      {sixty, 59, sixty},           // 60 characters: whole
      // 61 and more: 60 characters around the focus, "…" where text is left out.
      {sixty + "b", 0, sixty + "…"},
      {sixty + "b", 60, "…" + std::string(59, 'a') + "b"},
      {std::string(1000, '0') + "G" + std::string(1000, '0'), 1000,
       "…" + std::string(30, '0') + "G" + std::string(29, '0') + "…"},
      {std::string(100, 'x') + "\x1B" + std::string(100, 'x'), 100,
       "…" + std::string(30, 'x') + "\\x1B" + std::string(29, 'x') + "…"},
      // A character is never cut: 70 two-byte letters, the focus on the first byte of one.
      {[] {
         std::string text;
         for (int i = 0; i < 70; ++i) {
           text += "Ж";
         }
         return text;
       }(),
       2 * 69,
       [] {
         std::string text = "…";
         for (int i = 0; i < 60; ++i) {
           text += "Ж";
         }
         return text;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(Field(c.text, c.focus), c.shown);
  }
  EXPECT_EQ(Visible(sixty + "\x1B"), sixty + "\\x1B");  // Visible never shortens
}

// Every byte value at every place of a text long enough to be tested eight bytes at a time: only
// the bytes below 0x20 and 0x7F are shown as escapes, wherever they stand.
TEST(Visible, EscapesExactlyTheControlBytesWhereverTheyStand) {
  const auto escaped = [](unsigned char byte) -> std::string {
    switch (byte) {
      case '\t':
        return "\\t";
      case '\n':
        return "\\n";
      case '\r':
        return "\\r";
      default: {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        return {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xF]};
      }
    }
  };
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<unsigned char>(value);
    const bool control = byte < 0x20 || byte == 0x7F;
    for (std::size_t at = 0; at < 19; ++at) {
      std::string text(19, 'a');
      text[at] = static_cast<char>(byte);
      std::string expected = text;
      if (control) {
        expected = std::string(at, 'a') + escaped(byte) + std::string(18 - at, 'a');
      }
      ASSERT_EQ(Visible(text), expected) << "byte " << value << " at " << at;
      std::string tail = "ab" + text;
      MakeVisibleFrom(tail, 2);
      ASSERT_EQ(tail, "ab" + expected) << "byte " << value << " at " << at;
    }
  }
  // Neighbours of the limits in every byte of a word at once, and a word of letters above 0x7F.
  EXPECT_EQ(Visible("\x20\x20\x20\x20\x20\x20\x20\x20"), "        ");
  EXPECT_EQ(Visible("\x7E\x80\x7E\x80\x7E\x80\x7E\x80"), "\x7E\x80\x7E\x80\x7E\x80\x7E\x80");
  EXPECT_EQ(Visible("ЖЖЖЖЖЖЖЖ"), "ЖЖЖЖЖЖЖЖ");
}

TEST(Field, AFieldThatIsNoNumberIsQuotedAroundItsFirstWrongCharacter) {
  EXPECT_EQ(NotValidInteger("$0010 "), "'$0010 ' is not a valid integer value");
  EXPECT_EQ(NotValidInteger("$\x1B[2J"), "'$\\x1B[2J' is not a valid integer value");
  // A megabyte of zeros and the wrong character at its end: the end is what shows.
  EXPECT_EQ(NotValidInteger("$" + std::string(1'000'000, '0') + "G"),
            "'…" + std::string(59, '0') + "G' is not a valid integer value");
  // Too many digits: the significant ones show.
  EXPECT_EQ(NotValidInteger("$" + std::string(100, '0') + std::string(100, '1')),
            "'…" + std::string(30, '0') + std::string(30, '1') + "…' is not a valid integer value");
}
}  // namespace
}  // namespace tolvarin::texts

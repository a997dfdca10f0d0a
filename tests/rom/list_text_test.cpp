/*
 * Checks how list files become editor text and back. Loading turns CR, LF and CRLF line ends into
 * CRLF and stops at the first NUL. Saving writes Windows-1251 bytes with CRLF line ends, or
 * refuses a character it cannot encode and reports it. SplitListLines and JoinListLines turn text
 * into lines and back. The file cases round-trip through SavePointerList and LoadPointerList in a
 * scratch folder. They also check the messages for a missing file, a missing folder, a FIFO and an
 * unencodable character, and that a refused save leaves the old file untouched.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "app/jobs.h"
#include "base/error.h"
#include "base/files.h"
#include "base/paths.h"
#include "rom/list_text.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/system.h"

namespace tolvarin {
namespace {

using testing::Bytes;

// Copies the text's bytes unchanged, so a case can spell a file as a string literal, NULs included
// when the string_view is given its length.
Bytes B(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

TEST(ListText, LineEndsAndNul) {
  struct Case {
    std::string_view file;
    std::string_view text;
  };
  // Each case pairs a file's bytes with the text loading must give; a lone CR or a lone LF each
  // count as one line end, so LF CR and CR CRLF both turn into two CRLFs.
  const Case cases[] = {
      {"A\r\nB\r\n", "A\r\nB\r\n"},
      {"A\nB\n", "A\r\nB\r\n"},
      {"A\rB\r", "A\r\nB\r\n"},
      {"A\n\rB", "A\r\n\r\nB"},  // LF CR is two line ends
      {"A\r\r\nB", "A\r\n\r\nB"},
      {std::string_view("A\r\nB\0C\r\n", 8), "A\r\nB"},  // the text ends before the first NUL
      {std::string_view("\0AB", 3), ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ListTextFromFileBytes(B(c.file)), c.text);
  }
}

TEST(ListText, EveryByteFrom1To255SurvivesLoadAndSave) {
  Bytes file;
  // CR and LF are left out because loading would rewrite a lone one into CRLF and the bytes would
  // not come back equal; the single CRLF at the end survives as it is.
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != '\n') {
      file.push_back(static_cast<std::uint8_t>(b));
    }
  }
  file.push_back('\r');
  file.push_back('\n');
  std::string text = ListTextFromFileBytes(file);
  EXPECT_NE(text.find("АБВ"), std::string::npos);  // shown as Windows-1251 characters
  EXPECT_NE(text.find("Ё"), std::string::npos);
  // Every character must encode back to the byte it came from, so the 253 bytes plus CR LF return
  // unchanged.
  EXPECT_EQ(ListFileBytesFromText(text).bytes, file);
}

TEST(ListText, SavingWritesCrLfAfterEveryLineEnd) {
  // A lone LF, a lone CR and a CRLF each become one CRLF, and a last line without a line end gets
  // none added.
  EXPECT_EQ(ListFileBytesFromText("A\nB\rC\r\nD").bytes, B("A\r\nB\r\nC\r\nD"));
  // Six Cyrillic letters, each several UTF-8 bytes in the text, become six single bytes followed
  // by CR LF.
  EXPECT_EQ(ListFileBytesFromText("Привет\n").bytes,
            (Bytes{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, '\r', '\n'}));
}

TEST(ListText, CharacterWithoutWindows1251ByteIsRefused) {
  // The refusal carries the character, its code point and its line counted from 1, and bytes stay
  // empty so nothing partial can be written.
  const ListFileEncoding encoding = ListFileBytesFromText("0376F7:C3A2B0|0800\n日本\n");
  ASSERT_TRUE(encoding.refused);
  EXPECT_EQ(encoding.refused->character, "日");
  EXPECT_EQ(encoding.refused->codePoint, U'\u65E5');
  EXPECT_EQ(encoding.refused->line, 2);
  EXPECT_TRUE(encoding.bytes.empty());
  // A byte that is not UTF-8 is refused as U+FFFD and shown as "?".
  const ListFileEncoding broken = ListFileBytesFromText("A\r\nB\xFF");
  ASSERT_TRUE(broken.refused);
  EXPECT_EQ(broken.refused->character, "?");
  EXPECT_EQ(broken.refused->codePoint, U'\uFFFD');
  EXPECT_EQ(broken.refused->line, 2);
}

TEST(SplitListLines, LinesByLineBreaks) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitListLines(""), Lines{});
  EXPECT_EQ(SplitListLines("A\r\n"), Lines{"A"});            // a final line end adds no line
  EXPECT_EQ(SplitListLines("A\r\n\r\n"), (Lines{"A", ""}));  // an empty last line is a line
  EXPECT_EQ(SplitListLines("A\nB\rC\r\nD"), (Lines{"A", "B", "C", "D"}));
  EXPECT_EQ(SplitListLines("\r\n"), Lines{""});
  // A long line stays one line however the window wraps it.
  EXPECT_EQ(SplitListLines(std::string(100, 'x')), Lines{std::string(100, 'x')});
  // Every line, the last too, is ended with CRLF, so splitting the joined text gives the same
  // lines.
  EXPECT_EQ(JoinListLines({"A", "B"}), "A\r\nB\r\n");
}

TEST(PointerListFile, SaveThenLoadGivesTheSameText) {
  testing::ScratchFolder dir;
  const std::string path = dir / "list.txt";
  testing::WriteBytes(path, B("old contents"));
  // Each pointer line is 18 characters plus CRLF, 20 bytes, and привет is six Windows-1251 bytes
  // plus CRLF, 8, which is the size checked below.
  const std::string text = "0376F7:C3A2B0|0800\r\n0376FC:C3A2B0|0800\r\nпривет\r\n";
  SavePointerList(path, text);  // replaces the existing file without asking
  EXPECT_EQ(testing::ReadBytes(path).size(), 20u + 20u + 8u);
  EXPECT_EQ(LoadPointerList(path), text);
}

TEST(PointerListFile, NameNearTheSystemLimitCanBeSaved) {
  testing::ScratchFolder dir;
  const std::string path = dir / std::string(255, 'n');
  SavePointerList(path, "A\r\n");
  EXPECT_EQ(testing::ReadBytes(path), B("A\r\n"));
  // One entry in the folder afterwards shows that saving left no other file beside the list.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(PointerListFile, FailuresNameTheFileAndKeepTheOldOne) {
  testing::ScratchFolder dir;
  try {
    LoadPointerList(dir / "missing.txt");
    ADD_FAILURE();
  } catch (const FileError& e) {
    // The open message quotes the path as given, while the create message below quotes its
    // FullPath; both end with the system's text for ENOENT.
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + (dir / "missing.txt") + "\". " + SystemReason(ENOENT));
  }
  try {
    SavePointerList(dir / "no/such/folder/list.txt", "A\r\n");
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file \"" +
                                         FullPath(dir / "no/such/folder/list.txt") + "\". " +
                                         SystemReason(ENOENT));
  }
  // A FIFO is refused at once instead of waiting for a writer.
  if (const std::string noFifo = testing::MakeFifo(dir / "fifo"); noFifo.empty()) {
    try {
      LoadPointerList(dir / "fifo");
      ADD_FAILURE();
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Cannot open file \"" + (dir / "fifo") + "\". Not a regular file");
    }
    // Removing the FIFO leaves only list.txt for the entry count at the end.
    std::filesystem::remove(PathOf(dir / "fifo"));
  } else {
    std::printf("[ SKIPPED  ] the FIFO case: %s\n", noFifo.c_str());
  }

  const std::string path = dir / "list.txt";
  testing::WriteBytes(path, B("kept\r\n"));
  try {
    // 日 sits on the second line, so the encoding refusal comes back as a DataError naming the
    // character, its code point and the line.
    SavePointerList(path, "A\r\n日\r\n");
    ADD_FAILURE();
  } catch (const DataError& e) {
    EXPECT_STREQ(e.what(),
                 "Список не сохранён: символ «日» (U+65E5) в строке 2 нельзя записать в файл "
                 "списка, в кодировке Windows-1251 его нет.");
  }
  // The refused save kept the old bytes and created no other file in the folder.
  EXPECT_EQ(testing::ReadBytes(path), B("kept\r\n"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace tolvarin

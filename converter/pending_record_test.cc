#include "converter/pending_record.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/abi_inform_reader.h"

namespace zelk::converter {
namespace {

// n words "w0000001" .. joined by single blanks (each word 8 bytes, stride 9).
std::string Words(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    if (!text.empty()) text += ' ';
    char word[16];
    std::snprintf(word, sizeof word, "w%07d", i);
    text += word;
  }
  return text;
}

TEST(AddAuthorTextTest, TargetJoinAndHyphens) {
  struct Step {
    std::string piece;
    std::string separator;
    std::size_t line_length;
    bool hyphens;
    std::string a1, a2;
  } steps[] = {
      {" Smith, J.", " ", 13, true, " Smith, J.", ""},
      {" Jones-Li, K.", " ", 16, true, " Smith, J.  Jones Li, K.", ""},
      // 24 + 47 > 70: to A2, however short A2's own text is.
      {std::string(44, 'a'), " ", 47, true, " Smith, J.  Jones Li, K.", std::string(44, 'a')},
      {std::string(40, 'b'), "; ", 50, false, " Smith, J.  Jones Li, K.",
       std::string(44, 'a') + "; " + std::string(24, 'b')},  // cut at 70
      {"Doe-X", "; ", 8, false, " Smith, J.  Jones Li, K.; Doe-X",
       std::string(44, 'a') + "; " + std::string(24, 'b')},  // a short line goes to A1 again
      {"Roe-Y", "; ", 8, true, " Smith, J.  Jones Li, K.; Doe X; Roe Y",
       std::string(44, 'a') + "; " + std::string(24, 'b')},  // hyphens go in both fields
  };
  PendingRecord record;
  for (const Step& s : steps) {
    AddAuthorText(record, s.piece, s.separator, s.line_length, s.hyphens);
    EXPECT_EQ(record.a1.str(), s.a1) << s.piece;
    EXPECT_EQ(record.a2.str(), s.a2) << s.piece;
  }
}

TEST(AddAuthorTextTest, ALongFirstLineGoesToA2CutAt70) {
  PendingRecord record;
  std::string piece(80, 'z');
  AddAuthorText(record, piece, " ", 90, true);
  EXPECT_TRUE(record.a1.empty());
  EXPECT_EQ(record.a2.str(), std::string(70, 'z'));
}

TEST(SetTitleTest, FillsThreeLinesAtWordsAndDropsTheRest) {
  PendingRecord record;
  SetTitle(record, Words(0, 28));  // 251 bytes
  EXPECT_EQ(record.t1.str(), Words(0, 7));
  EXPECT_EQ(record.t2.str(), Words(7, 7));
  EXPECT_EQ(record.t3.str(), Words(14, 7));
  EXPECT_TRUE(record.CarryText.empty());
  EXPECT_TRUE(record.TitleSeen);
}

TEST(SetTitleTest, KeepsT2AndT3WhenNothingReachesThem) {
  PendingRecord record;
  record.t2 = "old two";
  record.t3 = "old three";
  SetTitle(record, Words(0, 10));
  EXPECT_EQ(record.t1.str(), Words(0, 7));
  EXPECT_EQ(record.t2.str(), Words(7, 3));
  EXPECT_EQ(record.t3.str(), "old three");
}

TEST(SetSourceTest, FillsPbAndTheStartOfTheRestIntoP2) {
  PendingRecord record;
  SetSource(record, std::string(60, 'A') + " " + std::string(39, 'B'));
  EXPECT_EQ(record.pb.str(), std::string(60, 'A'));
  EXPECT_EQ(record.p2.str(), std::string(39, 'B'));

  SetSource(record, std::string(10, 'a') + " " + std::string(100, 'b'));
  EXPECT_EQ(record.pb.str(), std::string(10, 'a'));
  EXPECT_EQ(record.p2.str(), std::string(70, 'b'));
  EXPECT_EQ(record.CarryText.str(), std::string(100, 'b'));  // kept for the caller

  record.CarryText.clear();
  SetSource(record, "short");
  EXPECT_EQ(record.pb.str(), "short");
  EXPECT_EQ(record.p2.str(), std::string(70, 'b'));  // left as it was
}

TEST(SetDescriptorsTest, ReplacesAndKeepsSixty) {
  PendingRecord record;
  record.de = " older";
  SetDescriptors(record, Words(0, 9));  // 80 bytes
  EXPECT_EQ(record.de.str(), Words(0, 6));
  EXPECT_TRUE(record.CarryText.empty());
}

TEST(FillNotesTest, ShortLineReplacesAllSix) {
  PendingRecord record;
  for (auto& note : record.notes) note = "stale";
  FillNotesFromLongLine(record, "IS: hello world");
  EXPECT_EQ(record.notes[0].str(), "hello world");
  for (std::size_t k = 1; k < 6; ++k) EXPECT_TRUE(record.notes[k].empty()) << k;
  FillNotesFromLongLine(record, "abc");
  EXPECT_TRUE(record.notes[0].empty());
}

TEST(FillNotesTest, TextEndsAtTheFirstZeroByte) {
  PendingRecord record;
  const char line[] = "AB: abc\0def";
  FillNotesFromLongLine(record, line);
  EXPECT_EQ(record.notes[0].str(), "abc");
}

TEST(FillNotesTest, ChunksJoinAgainAcrossTheirBoundary) {
  PendingRecord record;
  // The word "abcdefghij" straddles bytes 80 and 81 of the text.
  std::string line = "XX: " + std::string(75, 'x') + " abcdefghij tail";
  FillNotesFromLongLine(record, line.c_str());
  EXPECT_EQ(record.notes[0].str(), std::string(70, 'x'));  // a hard cut
  EXPECT_EQ(record.notes[1].str(), "xxxxx abcdefghij tail");
  EXPECT_TRUE(record.notes[2].empty());
}

TEST(FillNotesTest, KeepsAtMost480BytesAndWhatFitsIntoSixFields) {
  PendingRecord record;
  std::string text;
  for (int i = 0; i < 48; ++i) text += "abcdefghi ";  // 480 bytes, a blank every tenth
  std::string line = "AB: " + text + std::string(100, 'Z');
  FillNotesFromLongLine(record, line.c_str());
  std::string seven_words;
  for (int i = 0; i < 7; ++i) seven_words += (i ? " " : "") + std::string("abcdefghi");
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(record.notes[k].str(), seven_words) << k;
  EXPECT_TRUE(record.CarryText.empty());
}

TEST(RewrapNotesTest, ShortensBlankRunsAndJoinsWithOneBlank) {
  PendingRecord record;
  record.notes[0] = "first  line   of text";
  record.notes[1] = std::string(60, 'a') + " " + std::string(15, 'b');
  record.notes[2] = "ccc";
  RewrapNotes(record);
  EXPECT_EQ(record.notes[0].str(), "first line of text");
  EXPECT_EQ(record.notes[1].str(), std::string(60, 'a'));
  EXPECT_EQ(record.notes[2].str(), std::string(15, 'b') + " ccc");
  EXPECT_TRUE(record.notes[3].empty());
}

TEST(RewrapNotesTest, ARestCarriedIntoAnEmptyFieldKeepsItsJoiningBlank) {
  PendingRecord record;
  record.notes[0] = std::string(60, 'a') + " " + std::string(15, 'b');
  RewrapNotes(record);
  EXPECT_EQ(record.notes[0].str(), std::string(60, 'a'));
  EXPECT_EQ(record.notes[1].str(), std::string(15, 'b') + " ");
}

TEST(RewrapNotesTest, KeepsAtMostSixFieldsOfSeventy) {
  PendingRecord record;
  // 500 bytes over six lines, words of 9 bytes.
  std::string all;
  for (int i = 0; i < 50; ++i) all += "abcdefghi ";
  for (std::size_t k = 0; k < 6; ++k) record.notes[k] = all.substr(k * 84, 84);
  RewrapNotes(record);
  std::size_t kept = 0;
  for (const auto& note : record.notes) {
    EXPECT_LE(note.size(), 70u);
    kept += note.size();
  }
  EXPECT_LE(kept, 420u);
  EXPECT_EQ(record.notes[0].view().substr(0, 19), "abcdefghi abcdefghi");
}

TEST(ResetRecordTest, EmptiesEverything) {
  PendingRecord record;
  record.a1 = "a";
  record.a2 = "b";
  record.t1 = record.t2 = record.t3 = "t";
  record.pb = record.p2 = record.cl = record.de = record.CarryText = "x";
  for (auto& note : record.notes) note = "n";
  record.TitleSeen = record.TitleLine2Taken = record.TitleLine3Taken = true;
  record.previous_line_was_title = record.previous_line_was_title2 = true;
  ResetRecord(record);
  EXPECT_TRUE(record.a1.empty() && record.a2.empty() && record.t1.empty() && record.t2.empty() &&
              record.t3.empty() && record.pb.empty() && record.p2.empty() && record.cl.empty() &&
              record.de.empty() && record.CarryText.empty());
  for (auto& note : record.notes) EXPECT_TRUE(note.empty());
  EXPECT_FALSE(record.TitleSeen || record.TitleLine2Taken || record.TitleLine3Taken ||
               record.previous_line_was_title || record.previous_line_was_title2);
}

}  // namespace
}  // namespace zelk::converter

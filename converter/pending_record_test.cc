/*
 * Checks how the functions that fill a PendingRecord cut, join and drop text, one test to a rule.
 * Each test builds a fresh record, runs one function on it, sometimes several times in a row, and
 * compares the fields it touched. CarryText is often checked too, because the functions use it for
 * the rest of a cut and mostly have to leave it empty. Input is built from words or letter runs of
 * known width, so that the place of each cut can be worked out by hand.
 */
#include "converter/pending_record.h"

#include <gtest/gtest.h>

#include <string>

#include "common/file_seam.h"
#include "common/line_reader.h"
#include "converter/abi_inform_reader.h"

namespace zelk::converter {
namespace {

// n words "w0000001" .. joined by single blanks (each word 8 bytes, stride 9).
std::string Words(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) {
    // The blank goes in front of each word but the first, so n words take 9 * n - 1 bytes and none
    // trails.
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
    // The length of the whole input line, not of the piece, decides between A1 and A2. With 10
    // bytes in A1, 10 + 16 = 26 keeps the second author there; 24 + 47 = 71 sends the third to A2,
    // although 24 + 1 + 44 = 69 bytes would have fitted.
    std::size_t line_length;
    // True turns hyphens into blanks ("Jones-Li" becomes "Jones Li"); false keeps them, as "Doe-X"
    // shows.
    bool hyphens;
    std::string a1, a2;
  } steps[] = {
      {" Smith, J.", " ", 13, true, " Smith, J.", ""},
      {" Jones-Li, K.", " ", 16, true, " Smith, J.  Jones Li, K.", ""},
      // 24 + 47 > 70: to A2, however short A2's own text is.
      {std::string(44, 'a'), " ", 47, true, " Smith, J.  Jones Li, K.", std::string(44, 'a')},
      {std::string(16, 'b'), "; ", 22, false, " Smith, J.  Jones Li, K.",
       std::string(44, 'a') + "; " + std::string(16, 'b')},  // 62: fits whole
      // A short line would fit into A1, but the authors keep their order: A2 (69 bytes).
      {"Doe-X", "; ", 8, false, " Smith, J.  Jones Li, K.",
       std::string(44, 'a') + "; " + std::string(16, 'b') + "; Doe-X"},
      // 69 + 7 > 70: left out; "; et al." fits once the last author is taken off, whole.
      {"Roe-Y", "; ", 8, true, " Smith, J.  Jones Li, K.",
       std::string(44, 'a') + "; " + std::string(16, 'b') + "; et al."},
      // Closed: no later author is added anywhere.
      {"Poe", "; ", 4, true, " Smith, J.  Jones Li, K.",
       std::string(44, 'a') + "; " + std::string(16, 'b') + "; et al."},
  };
  // One record runs through all the steps, so each row expects what the rows before it left; rows
  // cannot be moved or removed alone.
  PendingRecord record;
  for (const Step& s : steps) {
    AddAuthorText(record, s.piece, s.separator, s.line_length, s.hyphens);
    EXPECT_EQ(record.A1.str(), s.a1) << s.piece;
    EXPECT_EQ(record.A2.str(), s.a2) << s.piece;
  }
}

TEST(AddAuthorTextTest, ALongFirstLineGoesToA2CutAt70) {
  PendingRecord record;
  std::string piece(80, 'z');
  // A line length of 90 is over 70 even while A1 is empty, so the first author goes to A2, without
  // a separator before it.
  AddAuthorText(record, piece, " ", 90, true);
  EXPECT_TRUE(record.A1.empty());
  EXPECT_EQ(record.A2.str(), std::string(70, 'z'));
}

TEST(SetTitleTest, FillsThreeLinesAtWordsAndDropsTheRest) {
  PendingRecord record;
  // Seven words take 62 bytes and eight take 71, one too many for a 70-byte line. Three lines hold
  // 21 of the 28 words, and the last seven are dropped rather than left in CarryText.
  SetTitle(record, Words(0, 28));  // 251 bytes
  EXPECT_EQ(record.T1.str(), Words(0, 7));
  EXPECT_EQ(record.T2.str(), Words(7, 7));
  EXPECT_EQ(record.T3.str(), Words(14, 7));
  EXPECT_TRUE(record.CarryText.empty());
  EXPECT_TRUE(record.TitleSeen);
}

TEST(SetTitleTest, KeepsT2AndT3WhenNothingReachesThem) {
  PendingRecord record;
  record.T2 = "old two";
  record.T3 = "old three";
  // Ten words fill T1 with seven and T2 with three. T2 loses its old text because a rest reaches
  // it, while T3 is not emptied.
  SetTitle(record, Words(0, 10));
  EXPECT_EQ(record.T1.str(), Words(0, 7));
  EXPECT_EQ(record.T2.str(), Words(7, 3));
  EXPECT_EQ(record.T3.str(), "old three");
}

TEST(SetSourceTest, FillsPbAndTheStartOfTheRestIntoP2) {
  PendingRecord record;
  // The blank at the cut goes into neither field: 60 + 1 + 39 bytes become 60 and 39.
  SetSource(record, std::string(60, 'A') + " " + std::string(39, 'B'));
  EXPECT_EQ(record.PB.str(), std::string(60, 'A'));
  EXPECT_EQ(record.P2.str(), std::string(39, 'B'));

  // The second word does not fit behind the ten bytes, so PB ends at the blank. P2 gets the first
  // 70 of the 100 remaining bytes, while CarryText holds all 100, including those already in P2.
  SetSource(record, std::string(10, 'a') + " " + std::string(100, 'b'));
  EXPECT_EQ(record.PB.str(), std::string(10, 'a'));
  EXPECT_EQ(record.P2.str(), std::string(70, 'b'));
  EXPECT_EQ(record.CarryText.str(), std::string(100, 'b'));  // kept for the caller

  // SetSource can leave its rest behind, so CarryText is emptied between two calls, as the readers
  // do after theirs.
  record.CarryText.clear();
  SetSource(record, "short");
  EXPECT_EQ(record.PB.str(), "short");
  EXPECT_EQ(record.P2.str(), std::string(70, 'b'));  // left as it was
}

TEST(SetDescriptorsTest, ReplacesAndKeepsSixty) {
  PendingRecord record;
  record.DE = " older";
  // Six words take 53 bytes and a seventh would make 62, over the limit of 60. The old " older" is
  // replaced, not added to.
  SetDescriptors(record, Words(0, 9));  // 80 bytes
  EXPECT_EQ(record.DE.str(), Words(0, 6));
  EXPECT_TRUE(record.CarryText.empty());
}

TEST(FillNotesTest, ShortLineReplacesAllSix) {
  PendingRecord record;
  // Old text in all six notes shows that a short line also empties the notes it does not reach.
  for (auto& note : record.notes) note = "stale";
  FillNotesFromLongLine(record, "IS: hello world");
  EXPECT_EQ(record.notes[0].str(), "hello world");
  for (std::size_t k = 1; k < 6; ++k) EXPECT_TRUE(record.notes[k].empty()) << k;
  // Three bytes are fewer than the four of a label and its blank, so no text is left and the first
  // note becomes empty.
  FillNotesFromLongLine(record, "abc");
  EXPECT_TRUE(record.notes[0].empty());
}

TEST(FillNotesTest, TextEndsAtTheFirstZeroByte) {
  PendingRecord record;
  // The array holds a zero byte in the middle, and the function gets only a pointer, so "def" must
  // not show up.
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
  // The five bytes left of the long run and the next words make 5 + 1 + 10 + 1 + 4 = 21 bytes,
  // with no blank or break inside "abcdefghij".
  EXPECT_EQ(record.notes[1].str(), "xxxxx abcdefghij tail");
  EXPECT_TRUE(record.notes[2].empty());
}

TEST(FillNotesTest, KeepsAtMost480BytesAndWhatFitsIntoSixFields) {
  PendingRecord record;
  std::string text;
  for (int i = 0; i < 48; ++i) text += "abcdefghi ";  // 480 bytes, a blank every tenth
  // The Z bytes start after the 480 bytes that are kept. Seven words of nine letters take 69
  // bytes, so six notes hold 42 of the 48 words and the last six are dropped as well.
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
  // 60 + 1 + 15 = 76 bytes do not fit into 70, so the b's move to the front of the next note and
  // its "ccc" follows after one blank.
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
  // The joining blank is added although the next note has no text, so this note is 16 bytes long
  // and ends in a blank.
  EXPECT_EQ(record.notes[1].str(), std::string(15, 'b') + " ");
}

TEST(RewrapNotesTest, KeepsAtMostSixFieldsOfSeventy) {
  PendingRecord record;
  // 500 bytes over six lines, words of 9 bytes.
  std::string all;
  for (int i = 0; i < 50; ++i) all += "abcdefghi ";
  // The notes start out longer than the 70 bytes allowed after rewrapping: five of 84 bytes and a
  // last one of 500 - 420 = 80. As 84 is no multiple of ten, the pieces also break inside words.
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
  // Texts, flags, the counter and two sets of marks get values other than their empty ones first,
  // so that a reset which skips one of them fails below.
  PendingRecord record;
  record.A1 = "a";
  record.A2 = "b";
  record.T1 = record.T2 = record.T3 = "t";
  record.PB = record.P2 = record.CL = record.DE = record.CarryText = "x";
  for (auto& note : record.notes) note = "n";
  record.TitleSeen = record.TitleLine2Taken = record.TitleLine3Taken = true;
  record.previous_line_was_title = record.previous_line_was_title2 = true;
  record.title_rest_in_t2 = record.title_rest_in_t3 = true;
  record.authors_in_a2 = record.authors_closed = true;
  record.a2_join_count = 3;
  // Only the reader's address matters here; the test reads nothing through it.
  InputFile never_opened;
  const LineReader reader(never_opened);
  record.marks.reader = &reader;
  ChangeMarks marks;
  marks.set(0);
  record.marks.Set(zex::kT1, marks);
  record.marks.Set(RecordMarks::kCarry, marks);
  ResetRecord(record);
  EXPECT_TRUE(record.A1.empty() && record.A2.empty() && record.T1.empty() && record.T2.empty() &&
              record.T3.empty() && record.PB.empty() && record.P2.empty() && record.CL.empty() &&
              record.DE.empty() && record.CarryText.empty());
  for (auto& note : record.notes) EXPECT_TRUE(note.empty());
  EXPECT_FALSE(record.TitleSeen || record.TitleLine2Taken || record.TitleLine3Taken ||
               record.previous_line_was_title || record.previous_line_was_title2 ||
               record.title_rest_in_t2 || record.title_rest_in_t3 || record.authors_in_a2 ||
               record.authors_closed);
  EXPECT_EQ(record.a2_join_count, 0);
  // The marks are cleared, but the reader they are made from stays for the next record.
  EXPECT_FALSE(record.marks.any);
  EXPECT_EQ(record.marks.marked, 0u);
  EXPECT_TRUE(record.marks[zex::kT1].none() && record.marks[RecordMarks::kCarry].none());
  EXPECT_EQ(record.marks.reader, &reader);
}

}  // namespace
}  // namespace zelk::converter

#include "converter/medline_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::Lines;
using testing::Words;

TEST(MedlineReaderTest, TitleWithTwoContinuationLines) {
  Lines zex = Convert("MEDLINE", {"TI  - " + Words(0, 11), "      " + Words(11, 4),
                                  "      " + Words(15, 2), "      " + Words(17, 2)});
  EXPECT_EQ(zex,
            (Lines{"**", "T1: " + Words(0, 7), "T2: " + Words(7, 7), "T3: " + Words(14, 3), "**"}));
}

TEST(MedlineReaderTest, ContinuationsOfOtherFieldsAreNotTitleText) {
  Lines zex = Convert(
      "MEDLINE", {"TI  - Short title.", "AB  - Abstract first line", "      abstract continuation",
                  "AD  - Somewhere,", "      street", "SO  - J 1990;1:2."});
  EXPECT_EQ(zex, (Lines{"**", "T1: Short title.", "PB: J 1990;1:2.", "**"}));

  // After one title continuation, a later field's continuation does not become T3.
  zex = Convert("MEDLINE", {"TI  - " + Words(0, 9), "      " + Words(9, 1),
                            "AB  - Abstract first line", "      abstract continuation"});
  EXPECT_EQ(zex, (Lines{"**", "T1: " + Words(0, 7), "T2: " + Words(7, 3), "**"}));
}

TEST(MedlineReaderTest, EachRecordGetsItsContinuation) {
  Lines zex = Convert("MEDLINE", {"TI  - " + Words(0, 9), "      more one", "",
                                  "TI  - " + Words(20, 9), "      more two"});
  EXPECT_EQ(zex, (Lines{"**", "T1: " + Words(0, 7), "T2: " + Words(7, 2) + " more one", "**",
                        "T1: " + Words(20, 7), "T2: " + Words(27, 2) + " more two", "**"}));
}

TEST(MedlineReaderTest, AOneByteCarryIsDropped) {
  // 69 bytes, a blank, "z": T1 takes the 69, CarryText holds "z".
  std::string title = std::string(69, 't') + " z";
  Lines zex = Convert("MEDLINE", {"TI  - " + title, "      next"});
  EXPECT_EQ(zex, (Lines{"**", "T1: " + std::string(69, 't'), "T2: next", "**"}));
}

TEST(MedlineReaderTest, HeadingsJoinWhileTheyFit) {
  Lines zex = Convert("MEDLINE", {"MH  - *Computational Biology", "MH  - Humans", "", "AU  - X Y",
                                  "MH  - " + std::string(30, 'a'), "MH  - " + std::string(30, 'b'),
                                  "MH  - " + std::string(28, 'c'), "MH  - x"});
  EXPECT_EQ(zex, (Lines{"**", "DE: *Computational-Biology Humans", "**", "A1: X Y",
                        "DE: " + std::string(30, 'a') + " " + std::string(28, 'c'), "**"}));
}

TEST(MedlineReaderTest, AuthorsKeepHyphensAndJoinWithSemicolons) {
  Lines zex = Convert("MEDLINE", {"AU  - Smith-Jones A", "AU  - Doe K", "FAU - Doe, Kim"});
  EXPECT_EQ(zex, (Lines{"**", "A1: Smith-Jones A; Doe K", "**"}));
}

TEST(MedlineReaderTest, LongSourceFillsPbAndP2) {
  std::string source = Words(0, 11) + " 12";  // 101 bytes
  Lines zex = Convert("MEDLINE", {"SO  - " + source});
  EXPECT_EQ(zex, (Lines{"**", "PB: " + Words(0, 7), "P2: " + Words(7, 4) + " 12", "**"}));
}

TEST(MedlineReaderTest, LabelPrecedenceFollowsTheTable) {
  // "AU  -" decides although "SO  -" comes first in the line.
  Lines zex = Convert("MEDLINE", {"SO  - x AU  - y"});
  EXPECT_EQ(zex, (Lines{"**", "A1: x AU  - y", "**"}));
}

TEST(MedlineReaderTest, TagsAreFoundAnywhereInLinesOfAnyLength) {
  // Every position of "SO  -" (and one near miss, "SO -") in lines of 5 to 60 bytes.
  for (std::size_t length = 5; length <= 60; ++length) {
    for (std::size_t at = 0; at + 5 <= length; ++at) {
      std::string line(length, 'x');
      line.replace(at, 5, "SO  -");
      std::string expected_pb = length > 6 ? line.substr(6) : "";
      Lines zex = Convert("MEDLINE", {line});
      Lines expected = {"**"};
      if (expected_pb.size() >= 2) expected = {"**", "PB: " + expected_pb, "**"};
      if (expected_pb.size() == 1) expected = {"**", "**"};  // PB of one byte: not written
      EXPECT_EQ(zex, expected) << "length " << length << " at " << at;

      line.replace(at, 5, "SO -x");
      EXPECT_EQ(Convert("MEDLINE", {line}), Lines{"**"}) << "length " << length << " at " << at;
    }
  }
}

}  // namespace
}  // namespace zelk::converter

namespace zelk::converter {
namespace {

TEST(MedlineReaderTest, TheSecondContinuationIsNotWrappedAndItsLineIsCutAt255) {
  // T2 leaves one word in CarryText; T3 is that word, a blank and the whole 245-byte text.
  Lines zex = Convert("MEDLINE", {"TI  - " + Words(0, 9), "      " + Words(9, 6),
                                  "      " + std::string(245, 'z')});
  EXPECT_EQ(zex, (Lines{"**", "T1: " + Words(0, 7), "T2: " + Words(7, 7),
                        "T3: " + Words(14, 1) + " " + std::string(242, 'z'), "**"}));
}

TEST(MedlineReaderTest, HeadingLengthTestUsesTheLineAsReceived) {
  // After the title rule the heading test sees the shortened line, but the room test counts
  // the 38 bytes of the line as received: 38 - 7 + 31 is not below 60, so nothing is added.
  Lines zex = Convert("MEDLINE",
                      {"MH  - " + std::string(30, 'a'), "TI  - T MH  - " + std::string(24, 'h')});
  EXPECT_EQ(zex, (Lines{"**", "T1: T MH  - " + std::string(24, 'h'), "DE: " + std::string(30, 'a'),
                        "**"}));
}

}  // namespace
}  // namespace zelk::converter

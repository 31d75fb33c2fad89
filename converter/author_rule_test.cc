// Authors through every reader: they keep their order (once one has gone to A2, all later
// ones do), A2 takes only whole authors, and "et al." marks the authors left out.

#include <gtest/gtest.h>

#include <string>

#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::ConvertToLines;
using testing::Lines;

TEST(AuthorRuleTest, EveryReaderKeepsTheOrderAndStartsAfreshWithTheNextRecord) {
  const std::string x50(50, 'x'), y30(30, 'y');
  // The third author would fit into A1 (50 + its line length <= 70), but the second one went
  // to A2, so it follows it there. After the blank line, a new record: A1 again.
  struct Case {
    const char* type;
    const char* label;
    Lines zex;
  } cases[] = {
      {"MEDLINE",
       "AU  - ",
       {"**", "A1: " + x50, "A2: " + y30 + "; Roe-Li K", "**", "A1: Roe-Li K", "**"}},
      {"PSYCHINFO",
       "AU: ",
       {"**", "A1: " + x50, "A2: " + y30 + ";  Roe Li K", "**", "A1: Roe Li K", "**"}},
      {"ERIC",
       "AU: ",
       {"**", "A1: " + x50, "A2: " + y30 + "  Roe Li K", "**", "A1: Roe Li K", "**"}},
      {"ABI-INFORM",
       "Authors:  ",
       {"**", "A1: " + x50, "A2: " + y30 + " Roe Li K", "**", "A1: Roe Li K", "**"}},
  };
  for (const Case& c : cases) {
    const std::string label = c.label;
    EXPECT_EQ(
        Convert(c.type, {label + x50, label + y30, label + "Roe-Li K", "", label + "Roe-Li K"}),
        c.zex)
        << c.type;
  }
}

// 52 authors: seven fill A1, the eighth does not fit, so it and all later ones go to A2;
// A2 is full after "Segato F", so the rest are left out, and "; Segato F" makes room for the
// mark. Short later authors ("Li X" would fit into A1) stay left out.
TEST(AuthorRuleTest, FiftyTwoAuthorsEndWithTheMark) {
  Lines input;
  for (const char* name :
       {"Smith J", "Jones K", "Brown L", "Green M", "White N", "Black O", "Gray P", "Corona RI",
        "Rodriguez-Malave NI", "Seo JH", "Adler E", "Coetzee SG", "Segato F"}) {
    input.push_back(std::string("AU  - ") + name);
  }
  for (int i = 0; i < 39; ++i)
    input.push_back(i % 2 ? "AU  - Li X" : "AU  - Author " + std::to_string(i));
  ASSERT_EQ(input.size(), 52u);
  input.push_back("TI  - A title.");
  EXPECT_EQ(Convert("MEDLINE", input),
            (Lines{"**", "A1: Smith J; Jones K; Brown L; Green M; White N; Black O; Gray P",
                   "A2: Corona RI; Rodriguez-Malave NI; Seo JH; Adler E; Coetzee SG; et al.",
                   "T1: A title.", "**"}));
}

TEST(AuthorRuleTest, NamesStayWholeInA2) {
  const std::string a1 = "Smith J; Jones K; Brown L; Green M; White N; Black O; Gray P";   // 60
  const std::string a2 = "Garcia-Lopez MA; Fernandez-Gomez AB; Martinez-Ruiz CD; Diaz E";  // 61
  const std::string long65(65, 'L');
  struct Case {
    const char* what;
    Lines input;
    Lines zex;
  } cases[] = {
      // Joined and cut at 70, the next author would be "P\x82rez-d".
      {"a name that does not fit whole is left out, with the mark",
       {"AU  - Smith J", "AU  - Jones K", "AU  - Brown L", "AU  - Green M", "AU  - White N",
        "AU  - Black O", "AU  - Gray P", "AU  - Garcia-Lopez MA", "AU  - Fernandez-Gomez AB",
        "AU  - Martinez-Ruiz CD", "AU  - Diaz E", "AU  - P\x82rez-de la Cruz M", "AU  - Wu Y"},
       {"**", "A1: " + a1, "A2: " + a2 + "; et al.", "**"}},
      {"an author that fits exactly is joined",
       {"AU  - " + a1, "AU  - " + std::string(61, 'a'), "AU  - bbbbbbb"},
       {"**", "A1: " + a1, "A2: " + std::string(61, 'a') + "; bbbbbbb", "**"}},
      {"the mark does not fit even after A2's first author alone: A2 stays",
       {"AU  - " + long65, "AU  - Doe J", "AU  - Roe K", "TI  - T."},
       {"**", "A2: " + long65, "T1: T.", "**"}},
      {"an author that starts A2 is cut at 70; no mark fits after it",
       {"AU  - " + std::string(80, 'z'), "AU  - Doe J", "TI  - T."},
       {"**", "A2: " + std::string(70, 'z'), "T1: T.", "**"}},
      // "AU  - Do" would fit into the empty A1, but the authors before it are in A2.
      {"A1 stays empty once an author went to A2",
       {"AU  - " + std::string(50, 'q') + " " + std::string(15, 'r'), "AU  - Do", "TI  - T."},
       {"**", "A2: " + std::string(50, 'q') + " " + std::string(15, 'r') + "; Do", "T1: T.", "**"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert("MEDLINE", c.input), c.zex) << c.what;
}

TEST(AuthorRuleTest, AuthorsLeftOutAreTakenOffWholeAsTheyWereAdded) {
  // ABI-INFORM keeps all authors of a line together: the piece taken off for the mark is the
  // whole third line, not its last name. Hyphens become blanks, the mark's own text stays.
  const std::string first(55, 'f');
  const std::string third = "Green-Hill M White N Black O Gray P Roe Q";  // 41
  EXPECT_EQ(Convert("ABI-INFORM", {"Authors:  " + first, "Authors:  Smith J Jones K Brown L",
                                   "Authors:  " + third, "Authors:  Late A", "Authors:  Later B"}),
            (Lines{"**", "A1: " + first, "A2: Smith J Jones K Brown L et al.", "**"}));
  // ERIC: the same with its own separator, one blank.
  EXPECT_EQ(Convert("ERIC", {"AU: " + std::string(60, 'e'), "AU: Rutten-van Molken MP",
                             "AU: " + std::string(42, 'g'), "AU: Late A"}),
            (Lines{"**", "A1: " + std::string(60, 'e'), "A2: Rutten van Molken MP et al.", "**"}));
}

TEST(AuthorRuleTest, TheLineLengthIsCountedInThePcSet) {
  // "P\xC3\xA9rez J" is 8 bytes in UTF-8 and 7 characters in the PC set: its line of 13
  // characters fits after 57 in A1.
  const std::string a1 = "Smith J; Jones K; Brown L; Green M; White N; Black O; G P";  // 57
  std::string download;
  for (const char* name : {"Smith J", "Jones K", "Brown L", "Green M", "White N", "Black O", "G P",
                           "P\xC3\xA9rez J"}) {
    download += std::string("AU  - ") + name + "\n";
  }
  EXPECT_EQ(ConvertToLines("MEDLINE", download), (Lines{"**", "A1: " + a1 + "; P\x82rez J", "**"}));
}

TEST(AuthorRuleTest, TenThousandAuthors) {
  Lines input{"TI  - Many authors."};
  for (int i = 0; i < 10000; ++i) input.push_back("AU  - Author " + std::to_string(i) + " X");
  ConversionResult result{};
  Lines zex = Convert("MEDLINE", input, "", &result);
  EXPECT_EQ(result.line_count, 10001);
  EXPECT_EQ(result.records_written, 1u);
  ASSERT_EQ(zex.size(), 5u);
  EXPECT_EQ(zex[1].substr(0, 22), "A1: Author 0 X; Author");
  EXPECT_EQ(zex[2].substr(zex[2].size() - 8), "; et al.");
  EXPECT_LE(zex[2].size(), 4u + 70u);
}

}  // namespace
}  // namespace zelk::converter

// RIS, the fifth input type: tag lines by their rules, every other line ignored, records
// between TY and ER (either may be missing), the source put together at the record's end.

#include "converter/ris_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::Lines;

using Case = testing::RulesCase;

// Parameterized over a RulesCase, which holds a description, the download's lines and the ZEX
// lines expected. The fixture keeps no state, so a new rule needs only a new Case in one of the
// two lists below, which share the single test body.
class RisRulesTest : public ::testing::TestWithParam<Case> {};

// Convert joins the input with CR LF, runs the whole conversion in memory and splits the ZEX
// again. The complete line lists are compared, so a surplus field, a wrong field order or a
// missing "**" fails as well as a wrong text. Output bytes without a final CR LF show up as an
// extra "<no CR LF>" entry and fail too.
TEST_P(RisRulesTest, ConvertsAsTheRulesSay) {
  const Case& c = GetParam();
  EXPECT_EQ(Convert("RIS", c.input), c.zex) << c.what;
}

// Where records begin and end. The expected lists open with one "**" and have one more after each
// written record, so two records give three separators. In the ignored-lines case "T   - short"
// fails on its second character, "TIX - long" has a letter where a blank must stand, and the
// indented line is not joined to the title. "PY -2020" shows that the blank after the hyphen may
// be missing.
INSTANTIATE_TEST_SUITE_P(
    Records, RisRulesTest,
    ::testing::Values(
        Case{"a whole record",
             {"TY  - JOUR", "AU  - Corona, Rosa I.", "AU  - Seo, Jin H.",
              "TI  - Why authors matter", "JO  - Psychological Bulletin", "PY  - 2019", "VL  - 145",
              "IS  - 3", "SP  - 245", "EP  - 267", "KW  - *Citation", "KW  - Order",
              "AB  - An abstract.", "DO  - https://doi.org/10.1037/bul0000181", "ER  - "},
             {"**", "A1: Corona, Rosa I.; Seo, Jin H.", "T1: Why authors matter",
              "PB: Psychological Bulletin. 2019;145(3):245-267", "CL: 10.1037/bul0000181",
              "DE: Citation; Order", "N1: An abstract.", "**"}},
        Case{"records without ER end at the next TY and at the end",
             {"TY  - JOUR", "TI  - One", "TY  - JOUR", "TI  - Two"},
             {"**", "T1: One", "**", "T1: Two", "**"}},
        Case{"records without TY end at ER",
             {"TI  - One", "ER  -", "TI  - Two", "ER  -"},
             {"**", "T1: One", "**", "T1: Two", "**"}},
        Case{"neither TY nor ER: one record at the end",
             {"TI  - Only", "AU  - Alone, A."},
             {"**", "A1: Alone, A.", "T1: Only", "**"}},
        Case{"empty records write nothing",
             {"TY  - JOUR", "ER  - ", "ER  - ", "TY  - BOOK", "TI  - Book", "ER  - "},
             {"**", "T1: Book", "**"}},
        Case{"blank and short lines do not end records",
             {"TY  - JOUR", "TI  - Kept", "", "ab", "AU  - Same, R.", "ER  -"},
             {"**", "A1: Same, R.", "T1: Kept", "**"}},
        Case{"lines without a tag are ignored",
             {"Provider: American Psychological Association", "1. ", "TY  - JOUR",
              "TI  - First line", "      of a title", "Link to the Ovid Full Text", "ti  - lower",
              "T   - short", "TIX - long", "ER  -"},
             {"**", "T1: First line", "**"}},
        Case{"one blank before the hyphen is a tag line too",
             {"TY - JOUR", "TI - One blank", "PY -2020", "ER -"},
             {"**", "T1: One blank", "PB: 2020", "**"}},
        Case{"a CL-only or notes-only record is written",
             {"TY  - JOUR", "AN  - 2019-12345-001", "ER  -", "TY  - JOUR", "N2  - Notes only",
              "ER  -"},
             {"**", "CL: 2019-12345-001", "**", "N1: Notes only", "**"}}),
    [](const ::testing::TestParamInfo<Case>& param) {
      // Test names may hold only letters, digits and underscores, which the descriptions do not
      // keep to, so the index is used. Inserting a case in the middle therefore renames those
      // after it; add at the end if names are used in filters.
      return "Case" + std::to_string(param.index);
    });

// How single fields are chosen and put together. A tag without usable text does not use up its
// turn: "PY  - n.d." has no four digits, so the later "2018/05/01" still gives 2018, and a DO
// holding only a resolver prefix leaves CL to the accession number 789. In the ", London" case the
// two adjacent "**" are a record that was written with no field lines. The long source would be 71
// bytes on one line (56 up to the full stop, 15 for the rest), and its year part stands in P2.
INSTANTIATE_TEST_SUITE_P(
    Fields, RisRulesTest,
    ::testing::Values(
        Case{"the journal: the first tag of JF, JO, T2, JA, J2 wins whatever the order",
             {"JA  - Abbrev", "J2  - Other", "JF  - Full Name", "JO  - Second", "PY  - 2001"},
             {"**", "PB: Full Name. 2001", "**"}},
        Case{"T2 wins over JA; each tag's first text counts",
             {"JA  - Abbrev", "T2  -", "T2  - Secondary", "T2  - Later"},
             {"**", "PB: Secondary", "**"}},
        Case{"the publisher up to its first comma when there is no journal",
             {"PB  - Sage, London, 25 GBP", "PY  - 2020"},
             {"**", "PB: Sage. 2020", "**"}},
        Case{"a publisher without a name before its comma is remembered, but names nothing",
             {"TY  - JOUR", "PB  - , London", "ER  -", "TY  - JOUR", "PB  - , Paris", "PY  - 1999",
              "ER  -"},
             {"**", "**", "PB: 1999", "**"}},
        Case{"the publisher is no name beside a journal",
             {"PB  - Sage, London", "JF  - Journal", "VL  - 13"},
             {"**", "PB: Journal;13", "**"}},
        Case{"the year: four digits in a row; PY over Y1 over DA",
             {"DA  - 20200115", "Y1  - 2019//", "PY  - n.d.", "PY  - 2018/05/01"},
             {"**", "PB: 2018", "**"}},
        Case{"Y1 over DA when PY has no year",
             {"DA  - 20200115", "PY  - n.d.", "Y1  - 2019//"},
             {"**", "PB: 2019", "**"}},
        Case{"DA alone gives its first four digits", {"DA  - 20200115"}, {"**", "PB: 2020", "**"}},
        Case{"pages only when they hold a digit; the first such line counts",
             {"JF  - J", "SP  - No", "EP  - Specified", "SP  - 12", "SP  - 99"},
             {"**", "PB: J:12", "**"}},
        Case{"pages alone", {"SP  - 12", "EP  - 30"}, {"**", "PB: 12-30", "**"}},
        Case{"end page alone after a name", {"JF  - J", "EP  - 30"}, {"**", "PB: J:30", "**"}},
        Case{"year and issue", {"PY  - 1999", "IS  - 2"}, {"**", "PB: 1999(2)", "**"}},
        Case{
            "issue first keeps its parentheses", {"IS  - 2", "SP  - 5"}, {"**", "PB: (2):5", "**"}},
        Case{"a long source goes on in P2",
             {"JF  - Proceedings of the Royal Society B. Biological Sciences", "PY  - 2020",
              "VL  - 287", "IS  - 1918"},
             {"**", "PB: Proceedings of the Royal Society B. Biological Sciences.",
              "P2: 2020;287(1918)", "**"}},
        Case{"a record of only a year is written",
             {"TY  - JOUR", "PY  - 2001", "ER  -"},
             {"**", "PB: 2001", "**"}},
        Case{"the first title with text; later ones ignored",
             {"T1  -", "TI  - Real title", "T1  - Second title"},
             {"**", "T1: Real title", "**"}},
        Case{
            "editors and cited authors are ignored; hyphens stay",
            {"A1  - Perez-Diaz, Ana", "A2  - Editor, E.", "A3  - X", "A4  - Y", "AU  - Second, B."},
            {"**", "A1: Perez-Diaz, Ana; Second, B.", "**"}},
        Case{"descriptors: stars and blanks go, an empty one adds nothing",
             {"KW  - * *Major", "KW  - *", "KW  - Minor"},
             {"**", "DE: Major; Minor", "**"}},
        Case{"the first abstract with text wins, AB or N2",
             {"TI  - Tt", "AB  -", "N2  - First", "AB  - Copyright notice"},
             {"**", "T1: Tt", "N1: First", "**"}},
        Case{
            "DOI prefixes of any case go, then leading blanks",
            {"TY  - JOUR", "DO  - doi: 10.1/x", "ER  -", "TY  - JOUR",
             "DO  - HTTP://DX.DOI.ORG/10.2/y", "ER  -", "TY  - JOUR",
             "DO  - https://dx.doi.org/10.3/z", "ER  -", "TY  - JOUR",
             "DO  - http://doi.org/10.4/w", "ER  -"},
            {"**", "CL: 10.1/x", "**", "CL: 10.2/y", "**", "CL: 10.3/z", "**", "CL: 10.4/w", "**"}},
        Case{"a DOI wins over an accession number in either order",
             {"TY  - JOUR", "AN  - 123", "DO  - 10.5/a", "AN  - 456", "ER  -", "TY  - JOUR",
              "DO  - https://doi.org/", "AN  - 789", "ER  -"},
             {"**", "CL: 10.5/a", "**", "CL: 789", "**"}},
        Case{"only one prefix is removed",
             {"DO  - doi:doi:10.6/b"},
             {"**", "CL: doi:10.6/b", "**"}}),
    [](const ::testing::TestParamInfo<Case>& param) {
      // The same names as in the other list do not clash, because the prefixes Records and Fields
      // are part of the full test name.
      return "Case" + std::to_string(param.index);
    });

TEST(RisReaderTest, EveryLineIsCountedAndRecordsAreTrue) {
  ConversionResult result{};
  // The empty subject is passed only to reach the result parameter behind it.
  Lines zex = Convert("RIS",
                      {"", "1. ", "TY  - JOUR", "TI  - One", "ER  -", "", "TY  - JOUR", "ER  -",
                       "2. ", "TY  - JOUR", "AU  - Two, T.", "ER  -"},
                      "", &result);
  EXPECT_EQ(zex, (Lines{"**", "T1: One", "**", "A1: Two, T.", "**"}));
  // Blank lines, the "1. " and "2. " lines and the lines of the empty record all count, though
  // none of them writes anything.
  EXPECT_EQ(result.line_count, 12);
  // Three TY lines but two records: the middle one goes straight from TY to ER and holds no text.
  EXPECT_EQ(result.records_written, 2u);
}

TEST(RisReaderTest, TheAbstractKeepsTheLinesFirst1024Bytes) {
  // Ten-byte words and blanks: six notes of seven words take the first 420 bytes.
  std::string words;
  // Adding 100000 and dropping the first digit pads the number to five places: k = 7 gives
  // "word00007". The 150 words make 1500 bytes, well past both the 255 and the 1024 byte limits.
  for (int k = 0; k < 150; ++k) words += "word" + std::to_string(100000 + k).substr(1) + " ";
  const std::string line = "AB  - " + words;
  Lines zex = Convert("RIS", {"TY  - JOUR", line, "ER  -"});
  // Two separators and N1 to N6. It must be an ASSERT, since the lines below index up to zex[6].
  ASSERT_EQ(zex.size(), 8u);
  std::string joined;
  // zex[0] is the opening "**", so zex[k] is the line of note k.
  for (std::size_t k = 1; k < 7; ++k) {
    EXPECT_EQ(zex[k].substr(0, 4), "N" + std::to_string(k) + ": ");
    // Four bytes of "N1: " and at most 70 of text.
    EXPECT_LE(zex[k].size(), 74u);
    // The wrap drops the blank it breaks at, so one is put back between notes; without it the
    // comparison below would fail from the second note on.
    joined += (k > 1 ? " " : "") + zex[k].substr(4);
  }
  // The notes together must be an unbroken beginning of the text, with no word lost or repeated
  // where one note passes to the next.
  EXPECT_EQ(words.substr(0, joined.size()), joined);
  // Seven words and their six blanks are 69 bytes, and an eighth would make 79. Five notes use
  // words 0 to 34, so N6 holds 35 to 41. A text cut at 255 bytes would have run out during N4.
  EXPECT_EQ(zex[6], "N6: word00035 word00036 word00037 word00038 word00039 word00040 word00041");
}

TEST(RisReaderTest, TheAbstractIsOneChainUpToColumn1024) {
  // Blank runs show where the cuts fall: "second" ends at column 1017, "third" starts after 1024.
  std::string line = "AB  - first" + std::string(1000, ' ');
  line += "second";
  // "third" starts at offset 1037, so only blanks lie between "second" and the cut at 1024.
  line += std::string(20, ' ') + "third";
  // Guards the lengths above: 11 bytes of "AB  - first", 1000 blanks and 6 of "second" make 1017.
  // If someone edits the strings, this fails before the conversions are judged.
  ASSERT_EQ(line.find("second") + 6, 1017u);
  Lines zex = Convert("RIS", {line});
  // No N3 may appear: what follows the cut is dropped, not carried on into the next note.
  EXPECT_EQ(zex, (Lines{"**", "N1: first", "N2: second", "**"}));
  // The same line as an ERIC download must give the same notes, as both layouts share the abstract
  // rule.
  Lines eric = Convert("ERIC", {"TI  - Tt", line});
  EXPECT_EQ(eric, (Lines{"**", "T1: Tt", "N1: first", "N2: second", "**"}));
}

TEST(RisReaderTest, RulesOtherThanTheAbstractSeeTheFirst255Bytes) {
  const std::string title(300, 't');
  // The tag takes 6 of the 255 bytes, which leaves 249 of each text. For KW that is more than the
  // 60 bytes DE has room for, and a descriptor that does not fit is left out whole, so no DE line
  // is expected.
  Lines zex = Convert("RIS", {"TI  - " + title, "KW  - " + std::string(300, 'k')});
  // SetTitle of the first 249 bytes of the text: T1 to T3 take 70 each.
  EXPECT_EQ(zex, (Lines{"**", "T1: " + std::string(70, 't'), "T2: " + std::string(70, 't'),
                        "T3: " + std::string(70, 't'), "**"}));
}

// Authors past A1's room go to A2, which is cut at 70 today. The whole-name rule for A2
// (authors added whole, in order, marked "et al." when some are left out) changes this case's
// A2 to "Fourth-Author-With-A-Long-Name, D.; et al." or similar: update it with that rule.
TEST(RisReaderTest, AuthorsOverflowingA2KeepTheirOrderAndAreMarked) {
  Lines zex = Convert(
      "RIS",
      {"AU  - First-Author-With-A-Long-Name, A.", "AU  - Second-Author-With-A-Long-Name, B.",
       "AU  - Third-Author-With-A-Long-Name, C.", "AU  - Fourth-Author-With-A-Long-Name, D."});
  // The separators around A1 and A2; a fifth line would mean that authors ran on into another
  // field. It is an ASSERT because zex[1] and zex[2] are read next.
  ASSERT_EQ(zex.size(), 4u);
  EXPECT_EQ(zex[1], "A1: First-Author-With-A-Long-Name, A.");
  // The third does not fit whole: it and the fourth are left out, and A2 says so.
  EXPECT_EQ(zex[2], "A2: Second-Author-With-A-Long-Name, B.; et al.");
}

}  // namespace
}  // namespace zelk::converter

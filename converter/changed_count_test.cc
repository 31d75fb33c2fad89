// The count of characters changed to fit the PC set is the count of those the ZEX file
// holds: a character that the readers drop (a line no field takes, text past a field's room,
// the part of a wrap that no field gets) is not counted.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "converter/conversion.h"
#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::ConvertToLines;
using testing::Dos;
using testing::Lines;
using testing::SeedWords;

// An ideograph: replaced by "?", which the downloads below hold nowhere else.
const std::string kIdeograph = "\xE4\xB8\xAD";

struct Layout {
  const char* type;
  std::size_t label;  // bytes of each line that the ideographs keep clear of
  Lines record;
};

std::vector<Layout> Layouts() {
  return {
      {"MEDLINE",
       6,
       {"PMID- 1", "FAU - Mueller, Hans", "AU  - Mueller H", "AU  - " + SeedWords("Jones", 30),
        "AU  - " + SeedWords("Brown", 40), "AU  - " + SeedWords("Smith", 30),
        "TI  - " + SeedWords("title", 100), "      " + SeedWords("second", 90),
        "      " + SeedWords("third", 120), "AB  - " + SeedWords("abstract", 200),
        "MH  - " + SeedWords("Heart", 25), "MH  - " + SeedWords("Lung", 30),
        "MH  - " + SeedWords("Liver", 30), "SO  - " + SeedWords("Journal", 190),
        "AD  - " + SeedWords("Address", 80), "CI  - " + SeedWords("Copyright", 60), ""}},
      {"ERIC",
       4,
       {"AU: " + SeedWords("Smith-Jones", 40), "AU: " + SeedWords("Doe", 50),
        "TI: " + SeedWords("Title", 230),
        "JN: " + SeedWords("journal-of", 40) + "; " + SeedWords("V12", 150),
        "AN: EJ" + SeedWords("123", 60) + " DE: " + SeedWords("*Teaching; Learning", 120),
        "DE: " + SeedWords("*Reading; *Writing", 120), "IS: RIEJAN91",
        "AB: " + SeedWords("abstract", 700), "DTN: 143", ""}},
      {"PSYCHINFO",
       4,
       {"AU: " + SeedWords("Smith", 40), "AU: " + SeedWords("Roe", 50),
        "TI: " + SeedWords("Title", 200), "JN: " + SeedWords("journal-of", 60) + " Vol 12(3)",
        "DE: " + SeedWords("Anxiety; Coping", 120), "PY: 1991", "AB: " + SeedWords("abstract", 600),
        ""}},
      {"ABI-INFORM",
       10,
       {"Authors:  " + SeedWords("Smith", 40), "Authors:  " + SeedWords("Roe", 50),
        "Title:    " + SeedWords("Title", 200),
        "Journal:  " + SeedWords("Journal", 50) + "  Vol: 12  Iss: 3  Date: Spring 1991  pp: 45-67",
        "Terms:    " + SeedWords("Strategic planning; Case", 120),
        "Abstract: " + SeedWords("The  first", 100), "  " + SeedWords("second   line", 90),
        "  " + SeedWords("third", 95), "  " + SeedWords("fourth  ", 99),
        "  " + SeedWords("fifth", 80), "  " + SeedWords("sixth", 90), ""}},
  };
}

TEST(ChangedCountTest, CountsExactlyTheReplacedCharactersTheZexFileHolds) {
  std::mt19937 random(11);
  std::size_t all_put = 0, all_written = 0;
  for (const Layout& layout : Layouts()) {
    for (int variant = 0; variant < 60; ++variant) {
      // Up to three ideographs in each line, at random places after its label.
      Lines download = layout.record;
      std::size_t put = 0;
      for (std::string& line : download) {
        if (line.size() <= layout.label) continue;
        const int count = static_cast<int>(random() % 4);
        for (int k = 0; k < count; ++k) {
          // Between two characters, never inside an ideograph already put.
          std::size_t at = layout.label + random() % (line.size() - layout.label);
          while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
          line.insert(at, kIdeograph);
          ++put;
        }
      }
      ConversionResult result{};
      const Lines zex = Convert(layout.type, download, "", &result);
      std::size_t written = 0;
      for (const std::string& line : zex) {
        written += static_cast<std::size_t>(std::count(line.begin(), line.end(), '?'));
      }
      ASSERT_EQ(result.characters_changed, written)
          << layout.type << " variant " << variant << " (" << put << " put)";
      all_put += put;
      all_written += written;
    }
  }
  // Both kinds occur: ideographs that reach the ZEX file and ideographs that do not.
  EXPECT_GT(all_written, 100u);
  EXPECT_GT(all_put, all_written + 100);
}

TEST(ChangedCountTest, MedlineRecordWhoseReplacedCharactersAreInLinesNeverStored) {
  const Lines download = {
      "PMID- 1\xE2\x80\x93"
      "2",
      "FAU - M\xC3\xBCller, \xC5\x81ucja",
      "AU  - Muller L",
      "TI  - A title.",
      "AB  - An abstract \xE2\x80\x94 never written \xEF\xAC\x81.",
      "AD  - Krak\xC3\xB3w \xE2\x80\x93 Poland.",
      "CI  - \xC2\xA9 2020 \xE2\x80\x9CPublisher\xE2\x80\x9D.",
      "SO  - J Test. 2001;1:1-2.",
      ""};
  ConversionResult result{};
  const Lines zex = Convert("MEDLINE", download, "", &result);
  EXPECT_EQ(zex, (Lines{"**", "A1: Muller L", "T1: A title.", "PB: J Test. 2001;1:1-2.", "**"}));
  EXPECT_EQ(result.characters_changed, 0u);
}

TEST(ChangedCountTest, TextCutOrWrappedAwayTakesItsReplacedCharactersWithIt) {
  struct Case {
    const char* what;
    const char* type;
    Lines download;
    std::uint64_t changed;
  };
  const std::string dash = "\xE2\x80\x93";  // an en dash: "-"
  const Case cases[] = {
      // T1 to T3 hold 210 bytes of a title: the rest of a longer one is dropped.
      {"MEDLINE title past T3", "MEDLINE", {"TI  - " + SeedWords("word", 240) + dash}, 0},
      {"MEDLINE title rest placed in T2",
       "MEDLINE",
       {"TI  - " + SeedWords("word", 66) + " last" + dash},
       1},
      {"MEDLINE title rest taken by a continuation",
       "MEDLINE",
       {"TI  - " + SeedWords("word", 66) + " last" + dash, "      more"},
       1},
      // A source of more than 140 bytes: PB and P2 take 70 each.
      {"MEDLINE source past P2", "MEDLINE", {"SO  - " + SeedWords("src", 150) + dash}, 0},
      {"MEDLINE source in P2", "MEDLINE", {"SO  - " + SeedWords("src", 80) + dash}, 1},
      // A heading after DE has no room any more.
      {"MEDLINE heading without room",
       "MEDLINE",
       {"MH  - " + SeedWords("h", 58), "MH  - x" + dash},
       0},
      {"MEDLINE heading with room",
       "MEDLINE",
       {"MH  - " + SeedWords("h", 20), "MH  - x" + dash},
       1},
      {"author past A1 and A2's 70 bytes",
       "PSYCHINFO",
       {"AU: " + SeedWords("a", 60), "AU: " + SeedWords("b", 69) + dash},
       0},
      // A2 closed with "et al.": the last authors are taken off whole to make room for it.
      {"an author taken off A2 for the et al. mark",
       "MEDLINE",
       {"AU  - " + std::string(64, 'a'), "AU  - " + std::string(30, 'x'), "AU  - zzzz",
        "AU  - y" + dash + std::string(28, 'y'), "AU  - " + std::string(10, 'w'), "TI  - t"},
       0},
      {"an author that A2 keeps before the et al. mark",
       "MEDLINE",
       {"AU  - " + std::string(64, 'a'), "AU  - " + std::string(30, 'x'),
        "AU  - y" + dash + std::string(28, 'y'), "AU  - zzzz", "AU  - " + std::string(10, 'w'),
        "TI  - t"},
       1},
      {"descriptors past DE's 60 bytes", "ERIC", {"DE: " + SeedWords("d", 65) + dash}, 0},
      {"ERIC abstract past the notes' 484 bytes",
       "ERIC",
       {"TI: t", "IS: x", "AB: " + SeedWords("w", 600) + dash},
       0},
      {"ERIC abstract in the notes",
       "ERIC",
       {"TI: t", "IS: x", "AB: " + dash + SeedWords("w", 60)},
       1},
      {"ERIC classification", "ERIC", {"TI: t", "AN: EJ1" + dash + "2"}, 1},
      {"a record without main text is never written", "ERIC", {"AN: EJ1" + dash + "2"}, 0},
      {"ABI journal through its rewrite",
       "ABI-INFORM",
       {"Journal:  Jour" + dash + "nal  Vol: 12  Iss: 3  Date: Spring 1991  pp: 45" + dash + "67"},
       2},
  };
  for (const Case& c : cases) {
    ConversionResult result{};
    Convert(c.type, c.download, "", &result);
    EXPECT_EQ(result.characters_changed, c.changed) << c.what;
  }
}

}  // namespace
}  // namespace zelk::converter

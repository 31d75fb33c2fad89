// The end of a MEDLINE title: the rest that T1 (or the first continuation) leaves is placed
// into the free title lines when the title ends, whatever ends it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testing/file_contents.h"
#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Convert;
using testing::Lines;
using testing::Words;

// 76 characters: T1 takes "... a review of 17", the rest is "cases.".
const std::string kBrucella =
    "Vertebral spondylodiscitis caused by Brucella species: a review of 17 cases.";
const std::string kBrucellaT1 =
    "Vertebral spondylodiscitis caused by Brucella species: a review of 17";

TEST(TitleEndTest, TheRestGoesIntoTheFreeTitleLines) {
  const std::string t69(69, 't');
  struct Case {
    const char* what;
    Lines input;
    Lines zex;
  } cases[] = {
      {"a one-line title of 76 characters, then another tag",
       {"TI  - " + kBrucella, "PG  - 12-19", "SO  - J 2020;1:2."},
       {"**", "T1: " + kBrucellaT1, "T2: cases.", "PB: J 2020;1:2.", "**"}},
      {"the title line is the last line of the input",
       {"AU  - Smith J", "TI  - " + kBrucella},
       {"**", "A1: Smith J", "T1: " + kBrucellaT1, "T2: cases.", "**"}},
      {"a blank line ends the record right after the title line",
       {"TI  - " + kBrucella, "", "TI  - Next"},
       {"**", "T1: " + kBrucellaT1, "T2: cases.", "**", "T1: Next", "**"}},
      {"a long rest fills T2 and T3, and what is left after T3 is dropped",
       {"TI  - " + Words(0, 25), "LA  - eng"},
       {"**", "T1: " + Words(0, 7), "T2: " + Words(7, 7), "T3: " + Words(14, 7), "**"}},
      {"the rest of the first continuation goes to T3",
       {"TI  - " + Words(0, 9), "      " + Words(9, 9), "AB  - Abstract."},
       {"**", "T1: " + Words(0, 7), "T2: " + Words(7, 7), "T3: " + Words(14, 4), "**"}},
      {"... also when the first continuation is the last line",
       {"TI  - " + Words(0, 9), "      " + Words(9, 9)},
       {"**", "T1: " + Words(0, 7), "T2: " + Words(7, 7), "T3: " + Words(14, 4), "**"}},
      {"a continuation still takes the rest first",
       {"TI  - " + kBrucella, "      and more"},
       {"**", "T1: " + kBrucellaT1, "T2: cases. and more", "**"}},
      {"a title of 70 characters leaves no rest",
       {"TI  - " + std::string(70, 'x'), "PG  - 1"},
       {"**", "T1: " + std::string(70, 'x'), "**"}},
      // The writer drops the one-character T2, but T2 is taken: the next title's rest
      // goes to T3.
      {"a one-character rest is placed and takes T2",
       {"TI  - " + t69 + " z", "TI  - " + kBrucella},
       {"**", "T1: " + kBrucellaT1, "T3: cases.", "**"}},
      {"a one-character rest alone",
       {"TI  - " + t69 + " z", "PG  - 1"},
       {"**", "T1: " + t69, "**"}},
      {"a second TI line right after the title: the first rest, then the new T1",
       {"TI  - " + kBrucella, "TI  - " + Words(0, 8)},
       {"**", "T1: " + Words(0, 7), "T2: cases.", "T3: " + Words(7, 1), "**"}},
      {"while T2 is taken, a blank-led line after a second TI line is no continuation",
       {"TI  - " + Words(0, 9), "      more", "TI  - " + kBrucella, "      lost words", "SO  - J."},
       {"**", "T1: " + kBrucellaT1, "T2: " + Words(7, 2) + " more", "T3: cases.", "PB: J.", "**"}},
      {"a blank-led line holding an author tag ends the title",
       {"TI  - " + kBrucella, "  AU  - Smith J"},
       {"**", "A1: - Smith J", "T1: " + kBrucellaT1, "T2: cases.", "**"}},
      {"a later blank-led line of another field is still no title text",
       {"TI  - " + kBrucella, "AB  - Abstract", "      goes on"},
       {"**", "T1: " + kBrucellaT1, "T2: cases.", "**"}},
      {"the title lines of the next record are free again",
       {"TI  - " + kBrucella, "", "TI  - " + Words(0, 9), "      more"},
       {"**", "T1: " + kBrucellaT1, "T2: cases.", "**", "T1: " + Words(0, 7),
        "T2: " + Words(7, 2) + " more", "**"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Convert("MEDLINE", c.input), c.zex) << c.what;
  }
}

// --- Every PubMed sample title that fits in three lines of 70 arrives whole.

// Blank runs shortened to one blank, no blank at either end.
std::string Normalised(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Whether the words of `text` fill at most three lines of 70 when each line takes as many
// whole words as fit.
bool FitsInThreeLines(const std::string& text) {
  std::istringstream words(text);
  int lines = 0;
  std::size_t used = 0;
  for (std::string word; words >> word;) {
    if (word.size() > 70) return false;
    if (used != 0 && used + 1 + word.size() <= 70) {
      used += 1 + word.size();
    } else {
      ++lines;
      used = word.size();
    }
  }
  return lines <= 3;
}

// The title of each reference of a PubMed file, read here on its own: a reference is a run
// of lines between lines of fewer than four characters; its title is the text of its one
// "TI  - " line and of the lines right after it that begin with a blank. References with no
// title, with more than one, or with bytes outside ASCII (which the converter changes into
// the PC set) give none.
std::vector<std::string> IndependentTitles(const std::string& download) {
  std::vector<std::string> lines;
  std::istringstream in(download);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<std::string> titles;
  std::string title;
  int title_lines = 0;
  bool ascii = true;
  bool in_title = false;
  auto end_reference = [&] {
    if (title_lines == 1 && ascii) titles.push_back(Normalised(title));
    title.clear();
    title_lines = 0;
    ascii = true;
    in_title = false;
  };
  for (const std::string& line : lines) {
    if (line.size() < 4) {
      end_reference();
      continue;
    }
    if (line.rfind("TI  - ", 0) == 0) {
      ++title_lines;
      title = line.substr(6);
      in_title = true;
    } else if (in_title && line[0] == ' ') {
      title += " " + line;
    } else {
      in_title = false;
      continue;
    }
    for (char c : line) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  end_reference();
  return titles;
}

// T1, T2 and T3 of every record of a ZEX text, joined by blanks and normalised.
std::vector<std::string> ConvertedTitles(const std::string& zex) {
  std::vector<std::string> titles;
  std::string title;
  bool in_record = false;
  for (const std::string& line : testing::SplitZex(zex)) {
    if (line == "**") {
      if (in_record) titles.push_back(Normalised(title));
      title.clear();
      in_record = true;
    } else if (line.rfind("T1: ", 0) == 0 || line.rfind("T2: ", 0) == 0 ||
               line.rfind("T3: ", 0) == 0) {
      title += " " + line.substr(4);
    }
  }
  return titles;
}

TEST(TitleEndTest, EverySampleTitleThatFitsInThreeLinesArrivesWhole) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path own =
      std::filesystem::path(ZELK_SOURCE_DIR) / "converter" / "testdata" / "fixtures";
  for (const auto& entry : std::filesystem::directory_iterator(own)) {
    if (entry.path().extension() == ".nbib") files.push_back(entry.path());
  }
  // The PubMed downloads kept beside their goldens (each golden is NAME.zex).
  const std::filesystem::path medline = own.parent_path() / "medline";
  for (const auto& entry : std::filesystem::directory_iterator(medline)) {
    if (entry.path().extension() != ".zex" && entry.path().extension() != ".md") {
      files.push_back(entry.path());
    }
  }
  const std::filesystem::path shared =
      std::filesystem::path(ZELK_SHARED_TESTDATA) / "external" / "medline";
  const bool have_shared = std::filesystem::is_directory(shared);
  if (have_shared) {
    for (const auto& entry : std::filesystem::directory_iterator(shared)) {
      files.push_back(entry.path());
    }
  }
  int checked = 0, too_long = 0;
  for (const std::filesystem::path& file : files) {
    const std::string download = zelk::testing::ReadFileBytes(file);
    std::vector<std::string> converted = ConvertedTitles(ConvertBytes(download, "MEDLINE", ""));
    for (const std::string& title : IndependentTitles(download)) {
      if (!FitsInThreeLines(title)) {
        ++too_long;
        continue;
      }
      ++checked;
      auto found = std::find(converted.begin(), converted.end(), title);
      if (found == converted.end()) {
        ADD_FAILURE() << file.filename() << ": not whole in T1 to T3: " << title;
      } else {
        converted.erase(found);  // each record's title counts once
      }
    }
  }
  if (!have_shared && checked == 0) GTEST_SKIP() << "no shared sample downloads";
  EXPECT_GT(checked, 0);
  std::printf("titles checked: %d, longer than three lines: %d%s\n", checked, too_long,
              have_shared ? "" : " (no shared sample downloads)");
}

}  // namespace
}  // namespace zelk::converter

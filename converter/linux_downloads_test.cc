// Downloads saved on Linux today: LF line ends, a byte-order mark, UTF-8 text. They convert
// as their DOS forms do, with UTF-8 put into the PC set before any cut.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testing/file_contents.h"
#include "converter/conversion.h"
#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Lines;
using testing::SplitZex;

using zelk::testing::ReadFileBytes;

// Every LF gets a CR before it (the bytes of a DOS download).
std::string CrLf(const std::string& text) {
  std::string dos;
  for (char c : text) {
    if (c == '\n') dos += '\r';
    dos += c;
  }
  return dos;
}

TEST(LinuxDownloadsTest, LineEndTableReadByTheConverter) {
  std::string e150;  // a 300-byte UTF-8 line: 150 characters
  for (int i = 0; i < 150; ++i) e150 += "\xC3\xA9";
  // ... converts as the same title in the PC set does.
  const Lines e150_zex =
      SplitZex(ConvertBytes("TI  - " + std::string(150, '\x82') + "\r\n", "MEDLINE", ""));
  // The title has no blank: T1 and T2 are cut hard, and T3 takes the last ten.
  ASSERT_EQ(e150_zex,
            (Lines{"**", "T1: " + std::string(70, '\x82'), "T2: " + std::string(70, '\x82'),
                   "T3: " + std::string(10, '\x82'), "**"}));
  struct Case {
    const char* what;
    std::string download;
    Lines zex;
  } cases[] = {
      {"CR", "AU  - Smith J\rTI  - Title\r", {"**", "A1: Smith J", "T1: Title", "**"}},
      {"CR LF", "AU  - Smith J\r\nTI  - Title\r\n", {"**", "A1: Smith J", "T1: Title", "**"}},
      {"LF", "AU  - Smith J\nTI  - Title\n", {"**", "A1: Smith J", "T1: Title", "**"}},
      {"LF with CR before it",
       "AU  - Smith J\nTI  - Title\r\n\r\nAU  - Doe K\r\nTI  - Two\n",
       {"**", "A1: Smith J", "T1: Title", "**", "A1: Doe K", "T1: Two", "**"}},
      // The tag is found anywhere in a line: the CR before it moves the text by one.
      {"LF CR: the CR is data of the next line",
       "AU  - Smith J\n\rTI  - Title\n",
       {"**", "A1: Smith J", "T1:  Title", "**"}},
      // ... and written as a blank: a CR in a ZEX line would end it for every reader.
      {"first line end LF: a later CR is data",
       "AU  - Smith J\nTI  - A\rB\n",
       {"**", "A1: Smith J", "T1: A B", "**"}},
      {"first line end CR: a later LF is data",
       "AU  - Smith J\rTI  - A\nB\r",
       {"**", "A1: Smith J", "T1: A\nB", "**"}},
      {"Ctrl-Z",
       "AU  - Smith J\nTI  - Cut\x1AHERE\nSO  - lost\n",
       {"**", "A1: Smith J", "T1: Cut", "**"}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "AU  - Smith J\n",
       {"**", "A1: Smith J", "**"}},
      {"a 300-byte UTF-8 line", "TI  - " + e150 + "\n", e150_zex},
  };
  for (const Case& c : cases) {
    ConversionResult whole{};
    std::string zex = ConvertBytes(c.download, "MEDLINE", "", &whole);
    EXPECT_EQ(SplitZex(zex), c.zex) << c.what;
    for (std::size_t piece : {1u, 2u, 3u, 5u, 32u}) {
      EXPECT_EQ(ConvertBytes(c.download, "MEDLINE", "", nullptr, piece), zex)
          << c.what << ", pieces of " << piece;
    }
  }
}

TEST(LinuxDownloadsTest, CountsReplacedCharactersOfEveryLine) {
  ConversionResult result{};
  // ü and é are in the PC set; the dashes, the ł and the ideograph are replaced, also on the
  // PMID line that no field takes.
  ConvertBytes(
      "PMID- 1\xE2\x80\x93"
      "2\nAU  - M\xC3\xBCller \xC5\x81\nTI  - Caf\xC3\xA9 \xE4\xB8\xAD"
      " \xE2\x80\x94\n",
      "MEDLINE", "", &result);
  EXPECT_EQ(result.characters_changed, 4u);
  ConvertBytes("AU  - M\x81ller\r\n", "MEDLINE", "", &result);
  EXPECT_EQ(result.characters_changed, 0u);  // a new run counts from 0; PC text changes nothing
}

TEST(LinuxDownloadsTest, PubMedStyleDownloadWithUtf8Authors) {
  const std::filesystem::path dir =
      std::filesystem::path(ZELK_SOURCE_DIR) / "converter" / "testdata" / "fixtures";
  const std::string download = ReadFileBytes(dir / "pubmed_utf8_lf.nbib");
  ASSERT_FALSE(download.empty());
  ConversionResult result{};
  const std::string zex = ConvertBytes(download, "MEDLINE", "", &result);
  EXPECT_EQ(zex, ReadFileBytes(dir / "pubmed_utf8_lf.nbib.zex"));
  EXPECT_EQ(result.records_written, 2u);
  EXPECT_EQ(result.line_count, 20);
  // ' - (line 1 of the title); n L on each of two lines; O; e; - in SO; 1 fi -- in the second
  // title; the ideograph; r; (c).
  EXPECT_EQ(result.characters_changed, 15u);
  // The same download saved on DOS, and read in pieces, gives the same bytes.
  ConversionResult dos{};
  EXPECT_EQ(ConvertBytes(CrLf(download), "MEDLINE", "", &dos), zex);
  EXPECT_EQ(dos.characters_changed, 15u);
  for (std::size_t piece = 1; piece <= 32; ++piece) {
    EXPECT_EQ(ConvertBytes(download, "MEDLINE", "", nullptr, piece), zex) << piece;
  }
}

}  // namespace
}  // namespace zelk::converter

// The count of characters changed to fit the PC set for today's tagged exports (RIS, ERIC's
// .nbib tag lines): the replaced characters the ZEX file holds, and no others, whichever
// field takes them (authors, title, the source put together from remembered parts,
// descriptors, the abstract wrapped into the notes, CL).
//
// What the ZEX file really holds is found with a twin of the download: every character that
// the line reader replaces becomes the pound sign (a character of the PC set, kept as it is)
// followed by the rest of its replacement. Both downloads then convert to the same bytes in
// the same places, but for the first byte of each replaced character's text, which in the
// twin's ZEX file is the pound sign (or another marker the download lacks). The markers there
// are the replaced characters written.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/testing/file_contents.h"
#include "common/utf8_to_cp437.h"
#include "converter/conversion.h"
#include "converter/testing/convert_bytes.h"
#include "converter/testing/convert_for_test.h"

namespace zelk::converter {
namespace {

using testing::Dos;
using testing::Lines;
using testing::SeedWords;

// A character of the PC set that marks the replaced characters in the twin: its UTF-8 bytes
// and its byte in the PC set.
struct Marker {
  std::string_view utf8;
  char pc;
};
constexpr Marker kMarkers[] = {{"\xC2\xA3", '\x9C'}, {"\xC2\xA5", '\x9D'}, {"\xC6\x92", '\x9F'}};

// The code points of `text` when it is well-formed UTF-8 (shortest forms, no surrogates,
// nothing above U+10FFFF), each with its bytes; false otherwise.
bool DecodeUtf8(std::string_view text, std::vector<std::pair<char32_t, std::string_view>>* out) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                   ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                         : lead >= 0xF0 && lead < 0xF5 ? 4
                                                       : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return false;
    out->emplace_back(code, text.substr(i, length));
    i += length;
  }
  return true;
}

// The twin of `download` (see above), with the first marker the download does not hold (the
// pound sign, else the yen sign or the florin). Fails the test when a replaced character's
// text cannot be twinned (empty, or with a byte of 128 or more after its first).
std::string Twin(const std::string& download, Marker* marker) {
  const Marker* unused = std::begin(kMarkers);
  while (unused != std::end(kMarkers) && download.find(unused->utf8) != std::string::npos) {
    ++unused;
  }
  if (unused == std::end(kMarkers)) {
    ADD_FAILURE() << "the download holds every marker";
    return download;
  }
  *marker = *unused;
  std::string twin;
  std::size_t start = 0;
  if (download.starts_with("\xEF\xBB\xBF")) {  // the byte-order mark stays
    twin = download.substr(0, 3);
    start = 3;
  }
  while (start < download.size()) {
    std::size_t end = download.find('\n', start);
    end = end == std::string::npos ? download.size() : end + 1;
    const std::string_view line(download.data() + start, end - start);
    std::vector<std::pair<char32_t, std::string_view>> characters;
    // A line that is not UTF-8 is taken byte for byte: nothing in it is replaced.
    if (!DecodeUtf8(line, &characters)) {
      twin += line;
    } else {
      for (const auto& [code, bytes] : characters) {
        if (code < 0x80 || !Cp437TextOf(code).replaced) {
          twin += bytes;
          continue;
        }
        const Cp437Text text = Cp437TextOf(code);
        EXPECT_GT(text.length, 0) << "U+" << std::hex << static_cast<unsigned>(code);
        twin += marker->utf8;
        for (std::size_t k = 1; k < text.length; ++k) {
          EXPECT_LT(static_cast<unsigned char>(text.bytes[k]), 0x80);
          twin += text.bytes[k];
        }
        EXPECT_NE(text.bytes[0], marker->pc);
      }
    }
    start = end;
  }
  return twin;
}

struct Counted {
  std::uint64_t reported = 0;  // the count of the conversion
  std::size_t written = 0;     // the replaced characters its ZEX file holds
};

// Converts `download` and its twin; checks that the twin's ZEX file differs from the
// download's only by markers (so that they count what the download's holds).
Counted ConvertAndCount(const std::string& download, const char* type, std::size_t read_piece) {
  ConversionResult result{};
  const std::string zex = ConvertBytes(download, type, "", &result, read_piece);
  Marker marker{};
  const std::string twin = Twin(download, &marker);
  const std::string twin_zex = ConvertBytes(twin, type, "", nullptr, read_piece);
  Counted counted{result.characters_changed, 0};
  EXPECT_EQ(zex.size(), twin_zex.size()) << type << ": the twin's ZEX file has other lines";
  for (std::size_t i = 0; i < zex.size() && i < twin_zex.size(); ++i) {
    if (twin_zex[i] == marker.pc && zex[i] != marker.pc) {
      ++counted.written;
    } else if (zex[i] != twin_zex[i]) {
      ADD_FAILURE() << type << ": byte " << i << " of the ZEX file differs from the twin's";
      break;
    }
  }
  return counted;
}

// Records of one export, of which the downloads are made; every line's first six bytes (its
// tag) are kept clear of the characters put in.
struct Export {
  const char* type;
  std::vector<Lines> records;
};

Export RisExport() {
  return {"RIS",
          {
              // A journal article: every part of the source, DO over AN, AB.
              {"TY  - JOUR",
               "AU  - " + SeedWords("Smith", 30),
               "AU  - " + SeedWords("Jones", 40),
               "AU  - " + SeedWords("Brown", 30),
               "TI  - " + SeedWords("Title", 180),
               "T2  - " + SeedWords("Journal", 60),
               "JO  - " + SeedWords("Abbrev", 20),
               "PB  - " + SeedWords("Publisher", 30) + ", London",
               "PY  - 2009",
               "Y1  - 2010/01/02",
               "VL  - 12",
               "IS  - 3",
               "SP  - 52",
               "EP  - 57",
               "KW  - *" + SeedWords("keyword", 20),
               "KW  - " + SeedWords("second", 18),
               "KW  - " + SeedWords("third", 25),
               "AB  - " + SeedWords("abstract", 700),
               "DO  - https://doi.org/10.1037/" + SeedWords("d", 20),
               "AN  - " + SeedWords("acc", 20),
               "ER  -"},
              // A book ended by the next TY: the publisher's name, a long source for P2, N2, AN.
              {"TY  - BOOK", "A1  - " + SeedWords("Author", 60), "A1  - " + SeedWords("Second", 50),
               "T1  - " + SeedWords("Book", 230), "PB  - " + SeedWords("Press", 90) + ", Boston",
               "DA  - 1999", "VL  - " + SeedWords("vol", 30), "IS  - " + SeedWords("iss", 20),
               "SP  - 1" + SeedWords("p", 10), "N2  - " + SeedWords("summary", 900),
               "AN  - " + SeedWords("number", 30)},
              // Only some parts, the title and abstract short.
              {"TY  - CHAP", "AU  - " + SeedWords("Roe", 20), "TI  - " + SeedWords("Short", 30),
               "JF  - " + SeedWords("Full", 40), "EP  - 9" + SeedWords("e", 5),
               "KW  - " + SeedWords("only", 40), "AB  - " + SeedWords("brief", 90),
               "DO  - doi:" + SeedWords("x", 30), "ER  -"},
          }};
}

Export EricExport() {
  return {"ERIC",
          {
              {"OWN - ERIC", "AU  - " + SeedWords("Smith", 30), "AU  - " + SeedWords("Jones", 40),
               "TI  - " + SeedWords("Title", 160), "OT  - *" + SeedWords("Teaching", 20),
               "OT  - " + SeedWords("Learning", 25), "JT  - " + SeedWords("Journal", 50),
               "SO  - " + SeedWords("v21 n1 p12 2020", 80), "OID - EJ" + SeedWords("1", 20),
               "AB  - " + SeedWords("abstract", 700), ""},
              // SO before JT, the second JT replaces the first; OWN ends the record.
              {"OWN - ERIC", "AU  - " + SeedWords("Doe", 60), "AU  - " + SeedWords("Poe", 30),
               "TI  - " + SeedWords("Report", 100), "SO  - " + SeedWords("v9 2019", 40),
               "JT  - " + SeedWords("First", 70), "JT  - " + SeedWords("Second", 60),
               "OT  - " + SeedWords("Reading", 40), "OT  - " + SeedWords("Writing", 30),
               "AB  - " + SeedWords("summary", 300)},
              {"OWN - ERIC", "TI  - " + SeedWords("Alone", 40), "JT  - " + SeedWords("Only", 30),
               "OID - ED" + SeedWords("2", 10), "AB  - " + SeedWords("brief", 90), ""},
          }};
}

// Characters put into the downloads: replaced ones by "?", "-", '"' and "TM", and one the PC
// set holds (not counted).
const std::string kPlaced[] = {"\xE4\xB8\xAD", "\xE2\x80\x93", "\xE2\x80\x9C", "\xE2\x84\xA2",
                               "\xC3\xA9"};

// Downloads of the export's records with replaced characters at random places: the count
// is the number of them the ZEX file holds.
void ExpectTrueCounts(const Export& format, unsigned seed) {
  std::mt19937 random(seed);
  std::size_t all_put = 0, all_written = 0;
  for (int variant = 0; variant < 60; ++variant) {
    // Three records in a random order; up to three characters in each line, at random
    // places after its tag.
    Lines download;
    for (int k = 0; k < 3; ++k) {
      const Lines& record = format.records[random() % format.records.size()];
      download.insert(download.end(), record.begin(), record.end());
    }
    std::size_t put = 0;
    for (std::string& line : download) {
      constexpr std::size_t kTag = 6;
      if (line.size() <= kTag) continue;
      const int count = static_cast<int>(random() % 4);
      for (int k = 0; k < count; ++k) {
        // Between two characters, never inside one already put.
        std::size_t at = kTag + random() % (line.size() - kTag);
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
        const std::string& placed = kPlaced[random() % std::size(kPlaced)];
        line.insert(at, placed);
        put += placed != kPlaced[4] ? 1 : 0;
      }
    }
    // Every fourth download arrives in small reads: lines then come through the reader's
    // own buffer.
    const std::size_t read_piece = variant % 4 == 3 ? 61 + random() % 200 : 0;
    const Counted counted = ConvertAndCount(Dos(download), format.type, read_piece);
    ASSERT_EQ(counted.reported, counted.written)
        << format.type << " variant " << variant << " (" << put << " put)";
    all_put += put;
    all_written += counted.written;
  }
  // Both kinds occur: replaced characters that reach the ZEX file and ones that do not.
  EXPECT_GT(all_written, 300u) << format.type;
  EXPECT_GT(all_put, all_written + 100) << format.type;
}

TEST(ChangedCountTaggedTest, RisRecordsWithCharactersAtRandomPlaces) {
  ExpectTrueCounts(RisExport(), 17);
}

TEST(ChangedCountTaggedTest, EricTagRecordsWithCharactersAtRandomPlaces) {
  ExpectTrueCounts(EricExport(), 18);
}

// A real export: the count is the number of replaced characters its ZEX file holds.
void ExpectTrueCountOfBytes(const std::string& download, const char* type,
                            const std::string& what) {
  ASSERT_FALSE(download.empty()) << what;
  const Counted counted = ConvertAndCount(download, type, 0);
  EXPECT_GT(counted.written, 0u) << what;
  EXPECT_EQ(counted.reported, counted.written) << what;
}

void ExpectTrueCount(const std::filesystem::path& path, const char* type) {
  ExpectTrueCountOfBytes(zelk::testing::ReadFileBytes(path), type, path.string());
}

TEST(ChangedCountTaggedTest, RisExportInCyrillic) {
  ExpectTrueCount(
      std::filesystem::path(ZELK_SOURCE_DIR) / "converter/testdata/ris/rispy_example_utf_chars.ris",
      "RIS");
}

// A Chinese export with full-width commas (replaced by ",") and curly quotes: the real one
// where the shared sample folder holds it (its licence keeps it out of the project), else a
// hand-made export of the same kind.
TEST(ChangedCountTaggedTest, RisExportInChinese) {
  const std::filesystem::path path =
      std::filesystem::path(ZELK_SHARED_TESTDATA) / "external/ris/synthesisr_ASP_ris_example.ris";
  if (std::filesystem::exists(path)) {
    ExpectTrueCount(path, "RIS");
    return;
  }
  const std::string made =
      "TY  - JOUR\r\n"
      "AU  - \xE7\x8E\x8B\xEF\xBC\x8C\xE5\xB0\x8F\xE6\x98\x8E\r\n"
      "AU  - Rodr\xC3\xADguez-Pastor, Ruth\r\n"
      "T1  - \xE2\x80\x9CLiving on the edge\xE2\x80\x9D\xEF\xBC\x8C\xE6\xB0\xB4\xE7\xA8\xBB\r\n"
      "JO  - \xE4\xB8\xAD\xE5\x9B\xBD\xE5\x86\x9C\xE4\xB8\x9A\xE7\xA7\x91\xE5\xAD\xA6\r\n"
      "PY  - 2019\r\n"
      "KW  - \xE6\xB0\xB4\xE7\xA8\xBB\xEF\xBC\x8C\xE4\xBA\xA7\xE9\x87\x8F\r\n"
      "AB  - \xE6\x9C\xAC\xE6\x96\x87\xEF\xBC\x8C\xE2\x80\x9Cyield\xE2\x80\x9D\xE2\x80\xA6\r\n"
      "ER  - \r\n";
  ExpectTrueCountOfBytes(made, "RIS", "hand-made Chinese RIS export");
}

}  // namespace
}  // namespace zelk::converter

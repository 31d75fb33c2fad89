// Whole downloads converted and compared with the ZEX files kept in converter/testdata/LAYOUT
// (checked by hand against the conversion rules), both in their CR LF form and as they were
// saved. Each golden NAME.zex has its download NAME beside it (their origin and licence are
// in converter/testdata/SOURCES.md); the few downloads whose licence keeps them out of the
// project are read from the shared sample folder, and their cases exist only where it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/file_contents.h"
#include "converter/conversion.h"
#include "converter/testing/convert_bytes.h"

namespace zelk::converter {
namespace {

using zelk::testing::ReadFileBytes;

// The layouts with goldens: folder (under converter/testdata and under the shared samples),
// the conversion's type word and how many goldens the folder holds.
struct Layout {
  const char* folder;
  const char* type;
  int goldens;
};
constexpr Layout kLayouts[] = {{"medline", "MEDLINE", 10},
                               {"eric", "ERIC", 3},
                               {"psychinfo", "PSYCHINFO", 2},
                               {"ris", "RIS", 8}};

// Goldens whose download stays outside the project (GPL- or AGPL-licensed): LAYOUT/NAME.
const std::vector<std::string> kSharedOnly = {
    "medline/metaknowledge_medline_test.medline", "eric/eric_nbib_zotero_case5.nbib",
    "ris/synthesisr_ASP_ris_example.ris", "ris/synthesisr_Ovid_ris_example.ris"};

std::filesystem::path GoldenFolder(const char* layout) {
  return std::filesystem::path(ZELK_SOURCE_DIR) / "converter" / "testdata" / layout;
}
std::filesystem::path SharedFolder(const char* layout) {
  return std::filesystem::path(ZELK_SHARED_TESTDATA) / "external" / layout;
}

struct Sample {
  std::string layout;  // folder name
  std::string type;    // conversion type word
  std::string name;    // the download's file name; the golden is NAME.zex
  std::filesystem::path download;
  std::filesystem::path golden;
};

// Shown in test names' parameter column and failure messages instead of the bytes.
void PrintTo(const Sample& sample, std::ostream* out) {
  *out << sample.layout << "/" << sample.name;
}

std::string CaseName(const ::testing::TestParamInfo<Sample>& info) {
  std::string name = info.param.layout + "_" + info.param.name;
  for (char& c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!keep) c = '_';
  }
  return name;
}

// The goldens of every layout, sorted, with their downloads: with `in_project`, those whose
// download lies beside them; else those whose download is not there but in the shared sample
// folder (none when that folder is absent).
std::vector<Sample> Samples(bool in_project) {
  std::vector<Sample> samples;
  for (const Layout& layout : kLayouts) {
    // (Runs before main: a missing folder must not throw; the inventory test reports it.)
    if (!std::filesystem::is_directory(GoldenFolder(layout.folder))) continue;
    for (const auto& entry : std::filesystem::directory_iterator(GoldenFolder(layout.folder))) {
      if (entry.path().extension() != ".zex") continue;
      Sample sample{layout.folder, layout.type, entry.path().stem().string(), {}, entry.path()};
      std::filesystem::path beside = GoldenFolder(layout.folder) / sample.name;
      std::filesystem::path shared = SharedFolder(layout.folder) / sample.name;
      if (std::filesystem::exists(beside) == in_project) {
        sample.download = in_project ? beside : shared;
        if (in_project || std::filesystem::exists(shared)) samples.push_back(sample);
      }
    }
  }
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
    return a.layout + "/" + a.name < b.layout + "/" + b.name;
  });
  return samples;
}

// What unix2dos does: every LF without a CR before it gets one.
std::string ToDos(const std::string& text) {
  std::string dos;
  dos.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) dos += '\r';
    dos += text[i];
  }
  return dos;
}

std::size_t CountLines(const std::string& dos) {
  std::size_t lines = 0;
  for (char c : dos) lines += c == '\r';
  return lines + (!dos.empty() && dos.back() != '\n' ? 1 : 0);
}

void ExpectConvertedAsTheGolden(const Sample& sample) {
  const std::string as_saved = ReadFileBytes(sample.download);
  ASSERT_FALSE(as_saved.empty()) << sample.download;
  std::string dos = ToDos(as_saved);
  ConversionResult result{};
  std::string zex = ConvertBytes(dos, sample.type, "", &result);
  EXPECT_EQ(zex, ReadFileBytes(sample.golden));
  // The sample as it was saved (LF line ends for most) gives the ZEX of its CR LF form.
  ConversionResult saved_result{};
  EXPECT_EQ(ConvertBytes(as_saved, sample.type, "", &saved_result), zex);
  EXPECT_EQ(saved_result.line_count, result.line_count);
  EXPECT_EQ(saved_result.characters_changed, result.characters_changed);
  std::size_t separators = 0;
  std::istringstream lines(zex);
  for (std::string line; std::getline(lines, line);) separators += line == "**\r";
  EXPECT_EQ(separators, result.records_written + 1);
  if (sample.type == "MEDLINE" || sample.type == "RIS") {
    // No MEDLINE or RIS rule reads lines itself: every line is counted.
    EXPECT_EQ(static_cast<std::size_t>(result.line_count), CountLines(dos));
  }
}

class SampleDownloadsTest : public ::testing::TestWithParam<Sample> {};

TEST_P(SampleDownloadsTest, ConvertedAsTheGoldenFile) { ExpectConvertedAsTheGolden(GetParam()); }

INSTANTIATE_TEST_SUITE_P(InProject, SampleDownloadsTest, ::testing::ValuesIn(Samples(true)),
                         CaseName);

class SharedSampleDownloadsTest : public ::testing::TestWithParam<Sample> {};

TEST_P(SharedSampleDownloadsTest, ConvertedAsTheGoldenFile) {
  ExpectConvertedAsTheGolden(GetParam());
}

// No cases where the shared sample folder is absent (a clone of the project alone).
INSTANTIATE_TEST_SUITE_P(Shared, SharedSampleDownloadsTest, ::testing::ValuesIn(Samples(false)),
                         CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SharedSampleDownloadsTest);

// Every golden has its download beside it, except the listed shared-only ones, which are
// in the shared sample folder whenever that folder is there; and no golden went missing.
TEST(SampleDownloadsInventoryTest, EveryGoldenHasItsDownload) {
  std::map<std::string, int> goldens;
  for (const Layout& layout : kLayouts) {
    for (const auto& entry : std::filesystem::directory_iterator(GoldenFolder(layout.folder))) {
      if (entry.path().extension() != ".zex") continue;
      ++goldens[layout.folder];
      const std::string name = entry.path().stem().string();
      const std::string id = std::string(layout.folder) + "/" + name;
      const bool shared_only =
          std::find(kSharedOnly.begin(), kSharedOnly.end(), id) != kSharedOnly.end();
      EXPECT_NE(std::filesystem::exists(GoldenFolder(layout.folder) / name), shared_only) << id;
      if (shared_only && std::filesystem::is_directory(SharedFolder(layout.folder))) {
        EXPECT_TRUE(std::filesystem::exists(SharedFolder(layout.folder) / name)) << id;
      }
    }
  }
  for (const Layout& layout : kLayouts) EXPECT_EQ(goldens[layout.folder], layout.goldens);
}

}  // namespace
}  // namespace zelk::converter

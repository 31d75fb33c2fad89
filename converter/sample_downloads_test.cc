// Whole downloads from the shared sample folder, converted and compared with the ZEX files
// kept in converter/testdata/LAYOUT (checked by hand against the conversion rules), both in
// their CR LF form and as they were saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "converter/conversion.h"
#include "converter/testing/convert_bytes.h"

namespace zelk::converter {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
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

struct Layout {
  const char* folder;  // under the samples and under converter/testdata
  const char* type;
  int files;
};

class SampleDownloadsTest : public ::testing::TestWithParam<Layout> {};

TEST_P(SampleDownloadsTest, ConvertedAsTheGoldenFiles) {
  const Layout layout = GetParam();
  const std::filesystem::path samples =
      std::filesystem::path(ZELK_SHARED_TESTDATA) / "external" / layout.folder;
  const std::filesystem::path golden =
      std::filesystem::path(ZELK_SOURCE_DIR) / "converter" / "testdata" / layout.folder;
  if (!std::filesystem::is_directory(samples)) GTEST_SKIP() << "no sample downloads";
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(golden)) {
    if (entry.path().extension() != ".zex") continue;  // the kept samples' folder
    std::string name = entry.path().filename().string();
    std::string input_name = name.substr(0, name.size() - 4);  // less ".zex"
    std::filesystem::path input = samples / input_name;
    if (!std::filesystem::exists(input)) {
      ADD_FAILURE() << "sample missing: " << input;
      continue;
    }
    const std::string as_saved = Slurp(input);
    std::string dos = ToDos(as_saved);
    ConversionResult result{};
    std::string zex = ConvertBytes(dos, layout.type, "", &result);
    EXPECT_EQ(zex, Slurp(entry.path())) << input_name;
    // The sample as it was saved (LF line ends for most) gives the ZEX of its CR LF form.
    ConversionResult saved_result{};
    EXPECT_EQ(ConvertBytes(as_saved, layout.type, "", &saved_result), zex) << input_name;
    EXPECT_EQ(saved_result.line_count, result.line_count) << input_name;
    EXPECT_EQ(saved_result.characters_changed, result.characters_changed) << input_name;
    std::size_t separators = 0;
    std::istringstream lines(zex);
    for (std::string line; std::getline(lines, line);) separators += line == "**\r";
    EXPECT_EQ(separators, result.records_written + 1) << input_name;
    if (std::string_view(layout.type) == "MEDLINE" || std::string_view(layout.type) == "RIS") {
      // No MEDLINE or RIS rule reads lines itself: every line is counted.
      EXPECT_EQ(static_cast<std::size_t>(result.line_count), CountLines(dos)) << input_name;
    }
    ++compared;
  }
  EXPECT_EQ(compared, layout.files);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SampleDownloadsTest,
    ::testing::Values(Layout{"medline", "MEDLINE", 9}, Layout{"eric", "ERIC", 3},
                      Layout{"psychinfo", "PSYCHINFO", 2}, Layout{"ris", "RIS", 8}),
    [](const ::testing::TestParamInfo<Layout>& param) { return std::string(param.param.folder); });

}  // namespace
}  // namespace zelk::converter

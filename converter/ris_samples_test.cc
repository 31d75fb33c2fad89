// The RIS samples kept with the tests (MIT-licensed; see testdata/ris/samples/SOURCES.md),
// converted as their ZEX files in testdata/ris say, as saved and in their CR LF form, with
// every line counted.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "converter/conversion.h"
#include "converter/testing/convert_bytes.h"

namespace zelk::converter {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(RisSamplesTest, KeptSamplesConvertAsTheirZexFiles) {
  const fs::path folder = fs::path(ZELK_SOURCE_DIR) / "converter" / "testdata" / "ris";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(folder / "samples")) {
    if (entry.path().extension() != ".ris") continue;
    const std::string name = entry.path().filename().string();
    const std::string saved = Slurp(entry.path());
    std::string dos;
    for (std::size_t i = 0; i < saved.size(); ++i) {
      if (saved[i] == '\n' && (i == 0 || saved[i - 1] != '\r')) dos += '\r';
      dos += saved[i];
    }
    ConversionResult result{};
    const std::string zex = ConvertBytes(saved, "RIS", "", &result);
    EXPECT_EQ(zex, Slurp(folder / (name + ".zex"))) << name;
    EXPECT_EQ(ConvertBytes(dos, "RIS", ""), zex) << name;
    std::size_t lines = 0;
    for (char c : saved) lines += c == '\n';
    if (!saved.empty() && saved.back() != '\n') ++lines;
    EXPECT_EQ(static_cast<std::size_t>(result.line_count), lines) << name;
    ++compared;
  }
  EXPECT_EQ(compared, 6);
}

}  // namespace
}  // namespace zelk::converter

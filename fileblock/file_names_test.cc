#include "fileblock/file_names.h"

#include <gtest/gtest.h>

#include "fileblock/engine.h"

namespace zelk::fileblock {
namespace {

TEST(FileNames, MakeFileNameReplacesOrAppendsTheExtension) {
  const struct {
    const char* name;
    const char* ext;
    const char* expected;
  } cases[] = {
      {"DEMO", "DAT", "DEMO.DAT"},
      {"DEMO.DAT", "IX", "DEMO.IX"},
      {"DEMO.", "DIA", "DEMO.DIA"},
      {"..\\DEMO", "DAT", "..\\DEMO.DAT"},
      {"../DEMO", "DAT", "../DEMO.DAT"},
      {"C:\\ZELK.V5\\DEMO", "IX", "C:\\ZELK.V5\\DEMO.IX"},
      {"zelk.v5/demo", "IX", "zelk.v5/demo.IX"},
      {"a.b.c", "DAT", "a.b.DAT"},
      {"", "DAT", ".DAT"},
  };
  for (const auto& c : cases) EXPECT_EQ(MakeFileName(c.name, c.ext), c.expected) << c.name;
}

TEST(FileNames, SplitAtSemicolons) {
  EXPECT_EQ(SplitFileblockName("D1").data, "D1");
  EXPECT_EQ(SplitFileblockName("D1").index, "D1");
  EXPECT_EQ(SplitFileblockName("D1;D2").data, "D1");
  EXPECT_EQ(SplitFileblockName("D1;D2").index, "D2");
  EXPECT_EQ(SplitFileblockName("D1;D2;D3").index, "D2");
  EXPECT_EQ(SplitFileblockName(";D2").data, "");
}

TEST(FileNames, SpacesRemovedAndLengthsCut) {
  EXPECT_EQ(CleanFileblockName(" DE MO "), "DEMO");
  const std::string long_name(200, 'a');
  EXPECT_EQ(CleanFileblockName(long_name).size(), 128u);
  // The first 128 characters are taken, then the spaces are dropped.
  EXPECT_EQ(CleanFileblockName(std::string(127, ' ') + "XY"), "X");
  EXPECT_EQ(DataFileName("DE MO"), "DEMO.DAT");
  EXPECT_EQ(DataFileName("..\\DEMO"), "..\\DEMO.DAT");
  EXPECT_EQ(DataFileName("D1;D2"), "D1.DAT");
  // A formed name longer than the 64 characters the engine stores is given whole: it names
  // no file the engine would open or create.
  EXPECT_EQ(DataFileName(std::string(70, 'n')), std::string(70, 'n') + ".DAT");
}

}  // namespace
}  // namespace zelk::fileblock

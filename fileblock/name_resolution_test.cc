// The POSIX layer finds files by name the same way over real files and over the files in
// memory: one table of cases, each set up in both and resolved in both.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "common/file_names.h"
#include "common/testing/memory_file_system.h"
#include "common/testing/temp_dir.h"
#include "fileblock/posix_file_layer.h"

namespace zelk::fileblock {
namespace {

struct NameCase {
  const char* name;
  std::vector<std::string> files;  // relative to the current directory
  std::string asked;
  std::string found;
};

const NameCase kNameCases[] = {
    {"ExactName", {"DEMO.DAT"}, "DEMO.DAT", "DEMO.DAT"},
    {"OtherLetterCase", {"Demo.Dat"}, "DEMO.DAT", "Demo.Dat"},
    {"ExactWinsOverOtherCase", {"demo.dat", "DEMO.DAT"}, "demo.dat", "demo.dat"},
    {"SmallestSpellingOfSeveral", {"demo.DAT", "Demo.dat", "DEMO.dat"}, "demo.dat", "DEMO.dat"},
    {"NothingMatches", {"OTHER.DAT"}, "DEMO.DAT", "DEMO.DAT"},
    {"PrefixIsNoMatch", {"DEMO.DATA"}, "demo.dat", "demo.dat"},
    {"InADirectory", {"sub/Demo.Ix"}, "sub/DEMO.IX", "sub/Demo.Ix"},
    {"OtherDirectoriesDoNotMatch", {"sub/DEMO.IX"}, "DEMO.IX", "DEMO.IX"},
    {"DirectoryPartIsTakenAsTyped", {"sub/DEMO.IX"}, "SUB/demo.ix", "SUB/demo.ix"},
    // The PC set's accented capitals are bytes like any other: Ä (0x8E) is not ä (0x84).
    {"OnlyAToZFold", {"\x8E.DAT"}, "\x84.DAT", "\x84.DAT"},
    {"AsciiFoldsBesideAccents",
     {"\x8E"
      "b.DAT"},
     "\x8E"
     "B.dat",
     "\x8E"
     "b.DAT"},
};

// A case shows in test listings and failures by its name, not as raw bytes.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class NameResolutionTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameResolutionTest, OnDiskAndInMemoryAgree) {
  const NameCase& c = GetParam();
  zelk::testing::TempDirScope temp("zelk-names-");  // the current directory while it lives
  for (const std::string& file : c.files) {
    const std::string dir(DirectoryPart(file));
    if (!dir.empty()) std::filesystem::create_directories(dir);
    temp.Write(file, "x");
  }
  PosixFileLayer layer;
  EXPECT_EQ(layer.Resolve(c.asked), c.found) << "on disk";
  zelk::testing::MemoryFileSystem mem;
  for (const std::string& file : c.files) {
    const std::string dir(DirectoryPart(file));
    if (!dir.empty()) mem.AddDirectory(dir);
    mem.SetFile(file, zelk::testing::MemoryFileSystem::Bytes{1});
  }
  EXPECT_EQ(layer.Resolve(c.asked), c.found) << "in memory";
}

INSTANTIATE_TEST_SUITE_P(Names, NameResolutionTest, ::testing::ValuesIn(kNameCases),
                         [](const ::testing::TestParamInfo<NameCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace zelk::fileblock

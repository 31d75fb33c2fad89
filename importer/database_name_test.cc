// The database name rules and the existence tests.

#include "importer/database_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/testing/temp_dir.h"
#include "importer/testing/importer_fixture.h"

namespace zelk::importer {
namespace {

TEST(DatabaseNameTest, ReduceByTheDatRule) {
  const struct {
    std::string typed;
    std::string name;
  } cases[] = {
      {"demo", "demo"},
      {"DEMO", "DEMO"},
      {"demo.dat", "demo"},
      {"DEMO.DAT", "DEMO"},
      {"demo.Dat", "demo"},
      {"C:\\DB\\DEMO.DAT", "DEMO"},  // the directory is dropped
      {"C:DEMO.DAT", "DEMO"},
      {"../db/demo.dat", "demo"},        // '/' separates too
      {"..\\db\\demo", "..\\db\\demo"},  // no ".DAT": kept with its directory
      {"db/demo.ix", "db/demo.ix"},      // another extension: kept as typed
      {"MYDATA", "MYDATA"},              // "DAT" without the dot
      {"x.dat.bak", "x"},                // ".DAT" anywhere, cut before the first '.'
      {"a.b.dat", "a"},
      {".DAT", ""},
      {"C:\\.dat", ""},
      {"dir.dat\\file", "file"},
      {"verylongdatabasename", "verylongdatabasename"},  // 8 characters are not enforced
      {std::string(70, 'n') + ".dat", std::string(64, 'n')},
      {"\x84gypt.dat", "\x84gypt"},  // CP437 bytes pass unchanged
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReduceDatabaseName(c.typed).str(), c.name) << c.typed;
  }
  EXPECT_EQ(ReduceDatabaseName(std::string(200, 'z')).size(), 128u);
}

using ExistenceTest = ImporterTest;

TEST_F(ExistenceTest, DatabaseIsFoundAsTheEngineFindsIt) {
  mem_.SetFile("demo.DAT", {1, 2, 3});
  mem_.AddDirectory("sub/");
  mem_.SetFile("sub/Other.dat", {1});
  mem_.AddDirectory("DIR.DAT/");
  EXPECT_TRUE(DatabaseExists("demo"));
  EXPECT_TRUE(DatabaseExists("DEMO"));
  EXPECT_TRUE(DatabaseExists("Demo.ix"));  // the engine replaces the extension
  EXPECT_TRUE(DatabaseExists("sub/OTHER"));
  EXPECT_FALSE(DatabaseExists("other"));
  EXPECT_FALSE(DatabaseExists("DIR"));     // a directory is not a database
  EXPECT_TRUE(DatabaseExists("de mo;x"));  // spaces go, the part before ';' names the data file
}

TEST_F(ExistenceTest, InputFileIgnoresLetterCaseAndDirectories) {
  WriteZex("Input.Zex", "**\r\n");
  std::string found;
  EXPECT_TRUE(InputFileExists(dir_ + "/input.ZEX", found));
  EXPECT_EQ(found, dir_ + "/Input.Zex");
  EXPECT_TRUE(InputFileExists(dir_ + "/Input.Zex", found));
  EXPECT_EQ(found, dir_ + "/Input.Zex");
  EXPECT_FALSE(InputFileExists(dir_ + "/missing.zex", found));
  EXPECT_FALSE(InputFileExists(dir_, found));
  EXPECT_FALSE(InputFileExists("", found));
}

// A FIFO (or a link to one) or a device is not found either: its open would wait for a
// writer. A link to a regular file is found under the link's name. (On the disk: the files in
// memory hold no FIFO or device.)
TEST_F(ExistenceTest, InputFileIsARegularFile) {
  ScopedFileOps disk(PosixFileOps());
  zelk::testing::TempDirScope temp("zelkload_test_");
  const std::string& dir = temp.path();
  temp.Write("real.zex", "**\r\n");
  ASSERT_EQ(mkfifo((dir + "/Slow.zex").c_str(), 0600), 0);
  ASSERT_EQ(symlink((dir + "/Slow.zex").c_str(), (dir + "/tofifo.zex").c_str()), 0);
  ASSERT_EQ(symlink((dir + "/real.zex").c_str(), (dir + "/link.zex").c_str()), 0);
  std::string found = "unchanged";
  EXPECT_FALSE(InputFileExists(dir + "/slow.zex", found));
  EXPECT_EQ(found, "");
  EXPECT_FALSE(InputFileExists(dir + "/tofifo.zex", found));
  EXPECT_FALSE(InputFileExists("/dev/null", found));
  EXPECT_TRUE(InputFileExists(dir + "/LINK.ZEX", found));
  EXPECT_EQ(found, dir + "/link.zex");
}

// The input file is looked for through the file calls: a listing that fails finds only the
// exact name, a status that fails finds nothing.
int FailingList(const char*, std::vector<std::string>*) {
  errno = EIO;
  return -1;
}
int FailingStatus(const char*, FileStatus*) {
  errno = EIO;
  return -1;
}

TEST_F(ExistenceTest, InputFileIsLookedForThroughTheFileCalls) {
  WriteZex("Input.Zex", "**\r\n");
  std::string found;
  {
    FileOps ops = CurrentFileOps();
    ops.list_directory = &FailingList;
    ScopedFileOps failing(ops);
    EXPECT_FALSE(InputFileExists(dir_ + "/input.ZEX", found));
    EXPECT_TRUE(InputFileExists(dir_ + "/Input.Zex", found));
    EXPECT_EQ(found, dir_ + "/Input.Zex");
  }
  {
    FileOps ops = CurrentFileOps();
    ops.status = &FailingStatus;
    ScopedFileOps failing(ops);
    EXPECT_FALSE(InputFileExists(dir_ + "/Input.Zex", found));
    EXPECT_EQ(found, "");
  }
  EXPECT_TRUE(InputFileExists(dir_ + "/input.ZEX", found));
  EXPECT_EQ(found, dir_ + "/Input.Zex");
}

}  // namespace
}  // namespace zelk::importer

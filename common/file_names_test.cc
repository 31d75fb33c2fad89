/*
 * Checks the name functions against tables of inputs and results, printing a row's input when it
 * fails. The pure string functions need no set-up. The ResolveNameCase tests write files into a
 * temporary directory first and look them up by relative name, and the last one swaps an entry of
 * the file call table to make the listing fail.
 */
#include "common/file_names.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/testing/temp_dir.h"

namespace zelk {
namespace {

using testing::TempDirScope;

TEST(FileNamesTest, ExtensionIsForcedAfterTheLastDotThatNoSeparatorFollows) {
  struct Case {
    const char* name;
    const char* extension;
    const char* result;
  };
  // In "a.b\c" the last dot is at 1 and a separator follows at 2 or later, so the extension is
  // appended instead of replacing "b\c".
  const Case cases[] = {
      {"DEMO", "DAT", "DEMO.DAT"},
      {"notes.txt", "ZEX", "notes.ZEX"},
      {"notes.", "ZEX", "notes.ZEX"},
      {"a.b.c", "IX", "a.b.IX"},
      {"a.b\\c", "ZEX", "a.b\\c.ZEX"},  // the dot belongs to a directory
      {"a.b/c", "ZEX", "a.b/c.ZEX"},
      {"../out", "ZEX", "../out.ZEX"},  // never "..ZEX"
      {"..\\out", "ZEX", "..\\out.ZEX"},
      {"dir\\", "DAT", "dir\\.DAT"},
      {".profile", "DAT", ".DAT"},  // a leading dot is an extension dot here
      {"", "DAT", ".DAT"},
      {"x.y", "", "x."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithExtension(c.name, c.extension), c.result) << c.name;
  }
}

TEST(FileNamesTest, BareNameDropsDriveAndDirectories) {
  EXPECT_EQ(BareName("C:\\DB\\DEMO.DAT"), "DEMO.DAT");
  EXPECT_EQ(BareName("../db/demo.dat"), "demo.dat");
  EXPECT_EQ(BareName("A:DEMO"), "DEMO");
  EXPECT_EQ(BareName("demo"), "demo");
  // The separator is the last character, so the rest starts at the end of the name and is empty.
  EXPECT_EQ(BareName("db\\"), "");
}

TEST(FileNamesTest, SystemPathsSplitAtTheirLastSlashOnly) {
  struct Case {
    const char* path;
    const char* directory;
    const char* base;
    const char* folder;  // the directory, or "." for a name without one
  };
  // In each row directory and base joined give the path again, which ResolveNameCase relies on
  // when it puts a found entry behind the directory.
  const Case cases[] = {
      {"/tmp/x/DEMO.DAT", "/tmp/x/", "DEMO.DAT", "/tmp/x/"},
      {"DEMO.DAT", "", "DEMO.DAT", "."},
      {"dir/", "dir/", "", "dir/"},
      {"/", "/", "", "/"},
      {"..\\db\\DEMO.DAT", "", "..\\db\\DEMO.DAT", "."},  // "\" is a name's byte to the system
      {"a\\b/c", "a\\b/", "c", "a\\b/"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryPart(c.path), c.directory) << c.path;
    EXPECT_EQ(BaseNamePart(c.path), c.base) << c.path;
    EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
  }
}

TEST(FileNamesTest, ListedNamesSplitAtTheirLastDotButALeadingOne) {
  struct Case {
    const char* name;
    const char* base;
    const char* ext;
    bool has_dot;
  };
  // has_dot is what tells "notes." from "notes", as both have an empty extension. In ".a.b" the
  // last dot is at 2, not 0, so the name still splits.
  const Case cases[] = {
      {"notes.txt", "notes", "txt", true}, {"notes.", "notes", "", true},
      {"notes", "notes", "", false},       {".profile", ".profile", "", false},
      {".a.b", ".a", "b", true},           {"a.b.c", "a.b", "c", true},
  };
  for (const Case& c : cases) {
    const NameParts parts = SplitName(c.name);
    EXPECT_EQ(parts.base, c.base) << c.name;
    EXPECT_EQ(parts.ext, c.ext) << c.name;
    EXPECT_EQ(parts.has_dot, c.has_dot) << c.name;
  }
}

TEST(FileNamesTest, ResolveFindsTheNameWithoutRegardToLetterCase) {
  TempDirScope temp;
  temp.Write("Notes.TXT", "a");
  // This pair, like the exact.txt pair below, differs only in letter case, so the test needs a
  // file system that keeps both as separate files.
  temp.Write("DEMO.dat", "b");
  temp.Write("demo.DAT", "c");
  temp.Write("exact.txt", "d");
  temp.Write("EXACT.TXT", "e");
  std::filesystem::create_directory(temp.Full("Sub"));
  temp.Write("Sub/Inner.ZEX", "f");

  struct Case {
    std::string typed;
    std::string found;
  };
  // "Demo.Dat" matches both spellings whatever the listing order, and "DEMO.dat" wins because 'D'
  // (0x44) sorts before 'd' (0x64). For "sub/Inner.ZEX" the folder "sub/" cannot be listed, so the
  // path comes back unchanged.
  const Case cases[] = {
      {"notes.txt", "Notes.TXT"},
      {"NOTES.TXT", "Notes.TXT"},
      {"Notes.TXT", "Notes.TXT"},
      {"Demo.Dat", "DEMO.dat"},    // of two spellings, the smaller in byte order
      {"exact.txt", "exact.txt"},  // the exact name wins
      {"EXACT.TXT", "EXACT.TXT"},
      {"Exact.Txt", "EXACT.TXT"},
      {"missing.txt", "missing.txt"},  // nothing matches: as typed
      {"Sub/inner.zex", "Sub/Inner.ZEX"},
      {temp.Full("Sub/INNER.zex"), temp.Full("Sub/Inner.ZEX")},
      {"sub/Inner.ZEX", "sub/Inner.ZEX"},  // only the last part is looked up
      {"none/notes.txt", "none/notes.txt"},
      {"Sub/", "Sub/"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveNameCase(c.typed), c.found) << c.typed;
}

int g_list_calls = 0;
// The table holds plain function pointers, which carry no state, so the call count lives in a
// global.
int FailingList(const char*, std::vector<std::string>*) {
  ++g_list_calls;
  errno = EIO;
  return -1;
}

TEST(FileNamesTest, ResolveLooksThroughTheFileCalls) {
  TempDirScope temp;
  temp.Write("Notes.TXT", "a");
  // A copy of the real table with one entry replaced: the existence test still sees the disk, and
  // only the listing fails.
  FileOps ops = PosixFileOps();
  ops.list_directory = &FailingList;
  g_list_calls = 0;
  {
    ScopedFileOps failing(ops);
    EXPECT_EQ(ResolveNameCase("notes.txt"), "notes.txt");  // a listing that fails finds nothing
    EXPECT_EQ(ResolveNameCase("Notes.TXT"), "Notes.TXT");  // an existing name needs no listing
  }
  // Only "notes.txt" got as far as the listing. With the real table back, the same name is found
  // below, so the earlier miss came from the failed listing.
  EXPECT_EQ(g_list_calls, 1);
  EXPECT_EQ(ResolveNameCase("notes.txt"), "Notes.TXT");
}

}  // namespace
}  // namespace zelk

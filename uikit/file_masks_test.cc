/*
 * Checks the file-name masks, the order of the list and the directory listing. The first tests
 * call the matching and comparing functions directly on names; the rest use a fixture with a
 * temporary directory of real files. Errors of the file system are injected by swapping calls with
 * ScopedFileOps, whose effect ends with its block.
 */
#include "uikit/file_masks.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/testing/temp_dir.h"

namespace zelk::uikit {
namespace {

// A mask with a dot is split at its last dot and tested against base and extension apart. So *.*
// takes a name without a dot, as its second * matches an empty extension, and *.TXT refuses
// notes.txt.bak, whose extension is bak.
TEST(FileMasksTest, MasksMatchLikeDos) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.TXT", "notes.txt", true},
      {"*.TXT", "NOTES.TXT", true},
      {"*.txt", "Notes.TxT", true},
      {"*.TXT", "notes.txt.bak", false},
      {"*.TXT", "notes.text", false},
      {"*.TXT", "notes", false},
      {"*.", "notes", true},
      {"*.", "notes.", true},
      {"*.", "notes.txt", false},
      {"*.", ".profile", true},  // a leading dot starts no extension
      {"*.TXT", ".hidden.txt", true},
      {"*.ZEX", "archive.tar.zex", true},
      {"N?TES.*", "notes.doc", true},
      {"N?TES.*", "nootes.doc", false},
      {"*.*", "anything", true},
      {"*", "a.b", true},
      {"", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesMask(c.mask, c.name), c.match) << c.mask << " vs " << c.name;
  }
  EXPECT_TRUE(MatchesAnyMask("*.DOC *.TXT *.PRN *.OUT *.", "a.out"));
  EXPECT_TRUE(MatchesAnyMask("*.DOC *.TXT *.PRN *.OUT *.", "README"));
  EXPECT_FALSE(MatchesAnyMask("*.DOC *.TXT *.PRN *.OUT *.", "out.zex"));
  // Blanks alone hold no mask: each piece between them is empty and is skipped.
  EXPECT_FALSE(MatchesAnyMask("  ", "a"));
}

TEST(FileMasksTest, DownloadMasksTakeNbibAndRisInAnyCase) {
  for (const char* name : {"pubmed-set.nbib", "CITATIONS.NBIB", "x.Nbib", "notes.txt", "PLAIN",
                           "psycnet.ris", "EXPORT.RIS", "o.Ris"}) {
    EXPECT_TRUE(MatchesAnyMask(kDownloadMasks, name)) << name;
  }
  // Near misses: an extension one letter short or long, or a listed extension followed by another
  // one.
  for (const char* name : {"set.nbib.zex", "a.nbi", "b.nbibx", "out.ZEX", "a.ri", "b.risx"}) {
    EXPECT_FALSE(MatchesAnyMask(kDownloadMasks, name)) << name;
  }
}

TEST(FileMasksTest, OrderIsBaseNameThenExtensionIgnoringCase) {
  std::vector<std::string> names = {"b.txt", "A.txt", "a.doc", "ab", "a", "a.TXT", "B.DOC"};
  std::sort(names.begin(), names.end(),
            [](const std::string& x, const std::string& y) { return NameLess(x, y); });
  // "a" < "a.doc" < "A.txt"/"a.TXT" (same ignoring case: bytes decide) < "ab" < "B.DOC" < "b.txt"
  const std::vector<std::string> expected = {"a",  "a.doc", "A.txt", "a.TXT",
                                             "ab", "B.DOC", "b.txt"};
  EXPECT_EQ(names, expected);
  // Base name first: "ab.a" comes after "a.z" although 'b' > '.'.
  EXPECT_TRUE(NameLess("a.z", "ab.a"));
  EXPECT_FALSE(NameLess("ab.a", "a.z"));
}

// Fixture that gives each test its own temporary directory. temp_ must be declared before dir_,
// which is initialised from it.
class TempDir : public ::testing::Test {
 protected:
  void Touch(const std::string& name, const std::string& text = "x") { temp_.Write(name, text); }
  zelk::testing::TempDirScope temp_;
  const std::string dir_ = temp_.path();
};

using ListMatchingFilesTest = TempDir;

// folder.txt and plain would pass the masks, so their absence shows the test on file kind, while
// report.zex falls to the masks alone. Sorting is left at its default, by name ignoring case,
// hence notes.txt before README.
TEST_F(ListMatchingFilesTest, HiddenFilesListedDirectoriesNotSorted) {
  Touch("notes.txt");
  Touch("Zeta.TXT");
  Touch(".secret.txt");
  Touch("README");
  Touch("report.zex");
  Touch("data.doc", "12345");
  std::filesystem::create_directory(dir_ + "/folder.txt");
  std::filesystem::create_directory(dir_ + "/plain");
  std::vector<FileEntry> files = ListMatchingFiles(dir_, "*.DOC *.TXT *.PRN *.OUT *.");
  std::vector<std::string> names;
  for (const FileEntry& f : files) names.push_back(f.name);
  const std::vector<std::string> expected = {".secret.txt", "data.doc", "notes.txt", "README",
                                             "Zeta.TXT"};
  EXPECT_EQ(names, expected);
  // Index 1 is data.doc, after .secret.txt in the sorted list; its five characters are the size
  // expected.
  EXPECT_EQ(files[1].size, 5);
}

// A FIFO or a device would hold the program at its open or first read: not listed, nor a
// link to one. A socket or a dangling link cannot be read: not listed either. A link to a
// regular file is listed.
TEST_F(ListMatchingFilesTest, OnlyRegularFilesAndLinksToThemListed) {
  Touch("notes.txt");
  ASSERT_EQ(mkfifo((dir_ + "/slow.txt").c_str(), 0600), 0);
  // The status follows links, so a link counts as what it points to: the one to the FIFO is left
  // out and link.txt is listed.
  std::filesystem::create_symlink(dir_ + "/slow.txt", dir_ + "/tofifo.txt");
  std::filesystem::create_symlink("/dev/null", dir_ + "/null.txt");
  std::filesystem::create_symlink(dir_ + "/notes.txt", dir_ + "/link.txt");
  std::filesystem::create_symlink(dir_ + "/nowhere", dir_ + "/gone.txt");
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sock_path = dir_ + "/sock.txt";
  // Strictly less, so that a terminating zero from the cleared addr remains after the path.
  ASSERT_LT(sock_path.size(), sizeof addr.sun_path);
  std::copy(sock_path.begin(), sock_path.end(), addr.sun_path);
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  std::vector<std::string> names;
  for (const FileEntry& f : ListMatchingFiles(dir_, "*.TXT")) names.push_back(f.name);
  close(sock);
  const std::vector<std::string> expected = {"link.txt", "notes.txt"};
  EXPECT_EQ(names, expected);
}

// The listing's failures, injected through the file calls: a directory that cannot be read
// gives an empty list; an entry whose status cannot be had is left out, the others stay.
int g_list_error = 0;
// Takes the place of the directory listing: fails with the error in g_list_error, which the test
// sets beforehand, and leaves the list of names untouched.
int FailingList(const char*, std::vector<std::string>*) {
  errno = g_list_error;
  return -1;
}
int StatusFailingForB(const char* path, FileStatus* out) {
  if (std::string_view(path).ends_with("/b.txt")) {
    errno = EIO;
    return -1;
  }
  // Calls the real status directly; going through the calls in force would lead back to this
  // function.
  return PosixFileOps().status(path, out);
}

TEST_F(ListMatchingFilesTest, ListingFailuresLeaveOutWhatCannotBeRead) {
  Touch("a.txt");
  Touch("b.txt");
  Touch("c.txt");
  // The full count first, so that the shorter lists below can be put down to the injected
  // failures.
  ASSERT_EQ(ListMatchingFiles(dir_, "*.TXT").size(), 3u);
  for (int error : {EIO, EACCES, ENOMEM}) {
    FileOps ops = PosixFileOps();
    ops.list_directory = &FailingList;
    g_list_error = error;
    ScopedFileOps failing(ops);
    EXPECT_TRUE(ListMatchingFiles(dir_, "*.TXT").empty()) << "errno " << error;
  }
  {
    FileOps ops = PosixFileOps();
    ops.status = &StatusFailingForB;
    ScopedFileOps failing(ops);
    std::vector<std::string> names;
    for (const FileEntry& f : ListMatchingFiles(dir_, "*.TXT")) names.push_back(f.name);
    const std::vector<std::string> expected = {"a.txt", "c.txt"};
    EXPECT_EQ(names, expected);
  }
  EXPECT_EQ(ListMatchingFiles(dir_, "*.TXT").size(), 3u);  // the real calls are back
}

TEST_F(ListMatchingFilesTest, EmptyAndMissingDirectories) {
  Touch("only.zex");
  EXPECT_TRUE(ListMatchingFiles(dir_, "*.TXT").empty());
  // A missing directory looks the same to the caller as one without matches: an empty list.
  EXPECT_TRUE(ListMatchingFiles(dir_ + "/missing", "*.*").empty());
}

}  // namespace
}  // namespace zelk::uikit

// The replacement of a ZEX file, as both programs' conversions make it: the order of the calls
// that make the new ZEX durable, a symbolic link planted at the temporary's name, and the
// leftovers of killed runs.

#include "converter/conversion_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/testing/temp_dir.h"
#include "converter/batch_conversion.h"
#include "converter/conversion_state.h"
#include "converter/testing/convert_bytes.h"

namespace zelk::converter {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMedline =
    "PMID- 1\r\nTI  - A title\r\nAU  - Smith A\r\nSO  - J Test 1990;1:1-2.\r\n\r\n";

// The file calls as they happen: "open NAME -> FD", "write FD", "sync FD", "close FD",
// "chmod NAME", "rename FROM TO"; NAME the base name, "." for the folder.
std::vector<std::string> g_calls;
std::string Base(const char* path) { return fs::path(path).filename().string(); }

FileOps RecordingOps() {
  FileOps ops = PosixFileOps();
  ops.open = [](const char* path, int flags, mode_t mode) {
    int fd = PosixFileOps().open(path, flags, mode);
    const std::string name = (flags & O_DIRECTORY) != 0 ? "." : Base(path);
    g_calls.push_back("open " + name + " -> " + std::to_string(fd));
    return fd;
  };
  ops.write = [](int fd, const void* buffer, std::size_t count) {
    g_calls.push_back("write " + std::to_string(fd));
    return PosixFileOps().write(fd, buffer, count);
  };
  ops.sync = [](int fd) {
    g_calls.push_back("sync " + std::to_string(fd));
    return PosixFileOps().sync(fd);
  };
  ops.close = [](int fd) {
    g_calls.push_back("close " + std::to_string(fd));
    return PosixFileOps().close(fd);
  };
  ops.chmod = [](const char* path, mode_t mode) {
    g_calls.push_back("chmod " + Base(path));
    return PosixFileOps().chmod(path, mode);
  };
  ops.rename = [](const char* from, const char* to) {
    g_calls.push_back("rename " + Base(from) + " " + Base(to));
    return PosixFileOps().rename(from, to);
  };
  return ops;
}

class ConversionOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { temp_.Write("in.txt", kMedline); }
  BatchConversion Job() const {
    return BatchConversion{"MEDLINE", "", dir_ + "/in.txt", dir_ + "/OUT.ZEX"};
  }
  ConversionResult Convert() {
    NoProgress none;
    ConversionState state;
    return RunBatchConversion(state, Job(), none);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TempDirScope temp_;
  const std::string dir_ = temp_.path();
};

// The index of the first call that starts with `start`, or -1.
int IndexOf(const std::string& start) {
  for (std::size_t i = 0; i < g_calls.size(); ++i) {
    if (g_calls[i].starts_with(start)) return static_cast<int>(i);
  }
  return -1;
}
int LastIndexOf(const std::string& start) {
  for (std::size_t i = g_calls.size(); i-- > 0;) {
    if (g_calls[i].starts_with(start)) return static_cast<int>(i);
  }
  return -1;
}

TEST_F(ConversionOutputTest, TheNewZexIsOnTheDiskBeforeItsRenameAndTheFolderAfter) {
  temp_.Write("OUT.ZEX", "old contents");
  g_calls.clear();
  {
    ScopedFileOps recording(RecordingOps());
    Convert();
  }
  std::string log;
  for (const std::string& call : g_calls) log += call + "\n";
  SCOPED_TRACE(log);
  // The temporary's descriptor and the folder's.
  const int temp_open = IndexOf("open .zelkconv-");
  ASSERT_GE(temp_open, 0);
  const std::string temp_fd = g_calls[temp_open].substr(g_calls[temp_open].rfind(' ') + 1);
  const int dir_open = IndexOf("open . -> ");
  ASSERT_GE(dir_open, 0);
  const std::string dir_fd = g_calls[dir_open].substr(g_calls[dir_open].rfind(' ') + 1);

  const int last_write = LastIndexOf("write " + temp_fd);
  const int temp_sync = IndexOf("sync " + temp_fd);
  const int temp_close = LastIndexOf("close " + temp_fd);
  const int rename = IndexOf("rename .zelkconv-");
  const int dir_sync = IndexOf("sync " + dir_fd);
  ASSERT_GE(last_write, 0);
  EXPECT_LT(last_write, temp_sync);
  EXPECT_LT(temp_sync, temp_close);
  EXPECT_LT(temp_close, rename);
  EXPECT_LT(IndexOf("chmod .zelkconv-"), rename);  // the old ZEX's mode, before its name goes
  EXPECT_LT(rename, dir_open);
  EXPECT_LT(dir_open, dir_sync);
  EXPECT_LT(dir_sync, LastIndexOf("close " + dir_fd));
  EXPECT_EQ(g_calls[rename].substr(g_calls[rename].rfind(' ') + 1), "OUT.ZEX");
  EXPECT_EQ(temp_.Read("OUT.ZEX"), ConvertBytes(kMedline, "MEDLINE", ""));
}

// A sync of the folder that fails after the rename: the new ZEX is in place, and the run says
// that it may not survive a crash.
TEST_F(ConversionOutputTest, AFailedSyncOfTheFolderIsReported) {
  FileOps ops = PosixFileOps();
  ops.sync = [](int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
      errno = EIO;
      return -1;
    }
    return ::fsync(fd);
  };
  ScopedFileOps failing(ops);
  try {
    Convert();
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, EIO);
    EXPECT_EQ(e.place, "syncing the folder of " + dir_ + "/OUT.ZEX");
  }
  EXPECT_EQ(temp_.Read("OUT.ZEX"), ConvertBytes(kMedline, "MEDLINE", ""));
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.ZEX", "in.txt"}));
}

// Whoever can write the folder plants a symbolic link at the temporary's name between the
// choice of the name and its create (here: at the create itself). The link is not followed:
// its target stays as it was, and the conversion goes on under another name.
std::string g_victim;
int g_plants = 0;
int OpenAfterPlantingALink(const char* path, int flags, mode_t mode) {
  if ((flags & O_CREAT) != 0 && Base(path).starts_with(".zelkconv-") && g_plants < 3) {
    ++g_plants;
    if (::symlink(g_victim.c_str(), path) != 0) return -1;
  }
  return PosixFileOps().open(path, flags, mode);
}

TEST_F(ConversionOutputTest, APlantedLinkAtTheTemporarysNameIsNeverFollowed) {
  temp_.Write("victim", "precious");
  g_victim = temp_.Full("victim");
  g_plants = 0;
  FileOps ops = PosixFileOps();
  ops.open = OpenAfterPlantingALink;
  {
    ScopedFileOps planting(ops);
    Convert();
  }
  EXPECT_EQ(g_plants, 3);  // three names taken: the fourth was used
  EXPECT_EQ(temp_.Read("victim"), "precious");
  EXPECT_EQ(temp_.Read("OUT.ZEX"), ConvertBytes(kMedline, "MEDLINE", ""));
  // The links are not this run's: they stay.
  int links = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    if (fs::is_symlink(entry.symlink_status())) ++links;
  }
  EXPECT_EQ(links, 3);
}

// The id of a process that has ended (and been waited for).
pid_t EndedProcess() {
  pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(ConversionOutputTest, LeftoversOfEndedRunsAreRemovedAndNothingElse) {
  const std::string ended = std::to_string(EndedProcess());
  const std::string mine = std::to_string(::getpid());
  temp_.Write("victim", "precious");
  const std::vector<std::string> removed = {
      ".zelkconv-" + ended + "-0123abcd",
      ".zelkconv-" + ended + "-ffffffff",
  };
  const std::vector<std::string> kept = {
      ".zelkconv-" + mine + "-0123abcd",   // a run that goes on (this one)
      ".zelkconv-1-0123abcd",              // a process that lives, of another user
      ".zelkconv-" + ended + "-0123abc",   // not of this naming: 7 digits
      ".zelkconv-" + ended + "-0123ABCD",  // upper-case digits
      ".zelkconv-" + ended + "-0123abcd.bak",
      ".zelkconv--0123abcd",
      ".zelkconv-x" + ended + "-0123abcd",
      "zelkconv-" + ended + "-0123abcd",
  };
  for (const std::string& name : removed) temp_.Write(name, "leftover");
  for (const std::string& name : kept) temp_.Write(name, "kept");
  // A leftover that is a link: the link goes, its target stays.
  const std::string link = ".zelkconv-" + ended + "-00000000";
  ASSERT_EQ(::symlink(temp_.Full("victim").c_str(), temp_.Full(link).c_str()), 0);

  Convert();
  std::vector<std::string> want = kept;
  want.insert(want.end(), {"OUT.ZEX", "in.txt", "victim"});
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Names(), want);
  EXPECT_EQ(temp_.Read("victim"), "precious");
}

TEST(LeftoverTemporaryTest, NamesAndProcesses) {
  const std::string ended = std::to_string(EndedProcess());
  const std::string mine = std::to_string(::getpid());
  const std::pair<std::string, bool> kCases[] = {
      {".zelkconv-" + ended + "-89abcdef", true},
      {".zelkconv-" + mine + "-89abcdef", false},
      {".zelkconv-0-89abcdef", false},
      {".zelkconv-99999999999-89abcdef", false},
      {".zelkconv-" + ended + "-89abcdeg", false},
      {".zelkconv-" + ended + "-", false},
      {".zelkconv-" + ended, false},
      {"OUT.ZEX", false},
  };
  for (const auto& [name, leftover] : kCases)
    EXPECT_EQ(IsLeftoverTemporary(name), leftover) << name;
}

}  // namespace
}  // namespace zelk::converter

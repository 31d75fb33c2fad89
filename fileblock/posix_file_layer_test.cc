/*
 * Runs the POSIX file layer against real files in a scratch directory, partly through the file
 * record calls, which turn its errno values into DOS-style statuses, and partly by calling the
 * layer directly. The first tests check statuses, transfers and name lookup. The later ones copy
 * the current table of system calls, replace entries with ones that fail with EIO and install the
 * copy for a scope. An EIO coming back then shows that the layer's call went through the table.
 */
#include "fileblock/posix_file_layer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "common/file_seam.h"
#include "common/testing/temp_dir.h"
#include "fileblock/engine.h"
#include "fileblock/file_record.h"

namespace zelk::fileblock {
namespace {

class PosixLayerTest : public ::testing::Test {
 protected:
  // A null layer puts the engine back on its default, the POSIX one, in case an earlier test
  // installed another. The status is cleared for the same reason.
  void SetUp() override {
    SetFileLayer(nullptr);
    ResetStatus();
  }
  std::string Path(const std::string& name) const { return temp_.Full(name); }
  void Touch(const std::string& name, const std::string& content) { temp_.Write(name, content); }
  zelk::testing::TempDirScope temp_;
};

TEST_F(PosixLayerTest, MissingFilesAndDirectoriesMapToDosStatuses) {
  FileRecord f;
  AssignFileName(f, Path("NONE.DAT"));
  EXPECT_EQ(FileOpen(f).code(), kFileNotFound);
  ResetStatus();
  AssignFileName(f, Path("nodir/X.DAT"));
  // The same absent folder gives two statuses: an invalid path when creating in it, a file not
  // found when erasing from it.
  EXPECT_EQ(FileCreate(f).code(), kInvalidPathName);
  ResetStatus();
  EXPECT_EQ(FileErase(f).code(), kFileNotFound);
  ResetStatus();
  FileRecord closed;
  EXPECT_EQ(FileSeek(closed, 0).code(), kInvalidFileDescriptor);
}

TEST_F(PosixLayerTest, TransfersFillsCutsAndCommits) {
  FileRecord f;
  AssignFileName(f, Path("A.BIN"));
  ASSERT_TRUE(FileCreate(f).ok());
  const std::uint8_t data[5] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(FileFillAt(f, 0, 3000).ok());
  // The write starts 2 bytes before the end of the 3000 filled ones, so it overlaps bytes 2998 and
  // 2999 and makes the file 3003 long.
  ASSERT_TRUE(FileWriteAt(f, 2998, 5, data).ok());
  ASSERT_TRUE(FileFlush(f).ok());
  std::uint8_t back[5] = {};
  ASSERT_TRUE(FileReadAt(f, 2998, 5, back).ok());
  EXPECT_EQ(back[4], 5);
  // Bytes 3000 to 3002 are all that is left of the 5 asked for. The layer reports 3 bytes done and
  // no error; the file record call turns the short count into a read error.
  EXPECT_EQ(FileReadAt(f, 3000, 5, back).code(), kFileReadError);
  ResetStatus();
  std::int64_t length = 0;
  ASSERT_TRUE(FileLength(f, length).ok());
  EXPECT_EQ(length, 3003);
  // A write of no bytes cuts the file at the current position, so 1 byte remains.
  ASSERT_TRUE(FileWriteAt(f, 1, 0, nullptr).ok());
  ASSERT_TRUE(FileLength(f, length).ok());
  EXPECT_EQ(length, 1);
  ASSERT_TRUE(FileClose(f).ok());
  EXPECT_EQ(FileClose(f).code(), kInvalidFileDescriptor);
}

TEST_F(PosixLayerTest, NamesResolveWithoutRegardToLetterCase) {
  Touch("demo.dat", "lower");
  PosixFileLayer& layer = DefaultPosixFileLayer();
  EXPECT_EQ(layer.Resolve(Path("DEMO.DAT")), Path("demo.dat"));
  EXPECT_TRUE(EngineFileExists(Path("DEMO.DAT")));
  EXPECT_TRUE(EngineFileExists(Path("Demo.Dat")));
  EXPECT_FALSE(EngineFileExists(Path("DEMO.IX")));
  // The exact spelling wins over one that differs in case.
  Touch("DEMO.DAT", "upper");
  EXPECT_EQ(layer.Resolve(Path("DEMO.DAT")), Path("DEMO.DAT"));
  EXPECT_EQ(layer.Resolve(Path("demo.dat")), Path("demo.dat"));
  // A directory is not a file.
  ASSERT_EQ(mkdir(Path("SUB.DAT").c_str(), 0755), 0);
  EXPECT_FALSE(EngineFileExists(Path("sub.dat")));
  // Opening and erasing find the file the same way.
  FileRecord f;
  AssignFileName(f, Path("Demo.DAT"));
  ASSERT_TRUE(FileOpen(f).ok());
  ASSERT_TRUE(FileClose(f).ok());
  AssignFileName(f, Path("NEW.IX"));
  ASSERT_TRUE(FileCreate(f).ok());
  ASSERT_TRUE(FileClose(f).ok());
  EXPECT_EQ(access(Path("NEW.IX").c_str(), F_OK), 0) << "a new file keeps the formed name";
  AssignFileName(f, Path("new.ix"));
  ASSERT_TRUE(FileErase(f).ok());
  EXPECT_NE(access(Path("NEW.IX").c_str(), F_OK), 0);
}

// Every call the layer makes on a handle goes through the file seam: each entry, made to fail
// with EIO, makes the layer's call fail with it.
struct SeamCall {
  const char* name;
  void (*fail)(FileOps& ops);
  int (*call)(PosixFileLayer& layer, int handle);
};

// The layer takes its error from errno, so that is set before -1 is returned. EIO is passed on at
// once, whereas EINTR would be retried without end and EINVAL would count as success in a commit.
int FailEio() {
  errno = EIO;
  return -1;
}

// A write of no bytes is what reaches the truncate entry. The close entry really closes the
// descriptor before it reports the failure, so that case leaks none.
const SeamCall kSeamCalls[] = {
    {"ReadAt",
     [](FileOps& o) {
       o.read_at = [](int, void*, std::size_t, off_t) -> ssize_t { return FailEio(); };
     },
     [](PosixFileLayer& l, int h) {
       std::uint8_t b[4];
       std::size_t done = 0;
       return l.Read(h, b, 4, done);
     }},
    {"WriteAt",
     [](FileOps& o) {
       o.write_at = [](int, const void*, std::size_t, off_t) -> ssize_t { return FailEio(); };
     },
     [](PosixFileLayer& l, int h) {
       const std::uint8_t b[4] = {};
       std::size_t done = 0;
       return l.Write(h, b, 4, done);
     }},
    {"Truncate", [](FileOps& o) { o.truncate = [](int, off_t) { return FailEio(); }; },
     [](PosixFileLayer& l, int h) {
       std::size_t done = 0;
       return l.Write(h, nullptr, 0, done);
     }},
    {"FileSize", [](FileOps& o) { o.file_size = [](int, std::int64_t*) { return FailEio(); }; },
     [](PosixFileLayer& l, int h) {
       std::int64_t end = 0;
       return l.SeekEnd(h, end);
     }},
    {"Sync", [](FileOps& o) { o.sync = [](int) { return FailEio(); }; },
     [](PosixFileLayer& l, int h) { return l.Flush(h); }},
    {"DataSync", [](FileOps& o) { o.data_sync = [](int) { return FailEio(); }; },
     [](PosixFileLayer& l, int h) { return l.Sync(h); }},
    {"Lock", [](FileOps& o) { o.lock = [](int, bool) { return FailEio(); }; },
     [](PosixFileLayer& l, int h) { return l.Lock(h, true); }},
    {"Close",
     [](FileOps& o) { o.close = [](int fd) { return ::close(fd) == 0 ? FailEio() : -1; }; },
     [](PosixFileLayer& l, int h) { return l.Close(h); }},
};

// A case shows in test listings and failures by its name, not as raw bytes.
void PrintTo(const SeamCall& c, std::ostream* out) { *out << c.name; }

class SeamCallTest : public PosixLayerTest, public ::testing::WithParamInterface<SeamCall> {};

TEST_P(SeamCallTest, FailsThroughTheFileSeam) {
  PosixFileLayer layer;
  int handle = -1;
  ASSERT_EQ(layer.Create(Path("A.BIN"), handle), 0);
  {
    // The file was created with the working table, and the changed copy lasts for this block, so
    // the last close runs on the real calls. After the Close case it finds the handle already
    // given up and does not close the number twice.
    FileOps ops = CurrentFileOps();
    GetParam().fail(ops);
    ScopedFileOps failing(ops);
    EXPECT_EQ(GetParam().call(layer, handle), EIO);
  }
  (void)layer.Close(handle);
}

INSTANTIATE_TEST_SUITE_P(Calls, SeamCallTest, ::testing::ValuesIn(kSeamCalls),
                         [](const ::testing::TestParamInfo<SeamCall>& param) {
                           return std::string(param.param.name);
                         });

// Open first asks for the file's status; when that fails it still goes on to the open call and
// returns its EIO. The folder commit fails although the sync entry is untouched, because the
// folder cannot be reached.
TEST_F(PosixLayerTest, NamesAndFoldersGoThroughTheFileSeam) {
  Touch("demo.dat", "x");
  PosixFileLayer layer;
  FileOps ops = CurrentFileOps();
  ops.open = [](const char*, int, mode_t) { return FailEio(); };
  ops.unlink = [](const char*) { return FailEio(); };
  ops.status = [](const char*, FileStatus*) { return FailEio(); };
  ScopedFileOps failing(ops);
  int handle = -1;
  EXPECT_EQ(layer.Open(Path("demo.dat"), handle), EIO);
  EXPECT_EQ(layer.Create(Path("NEW.DAT"), handle), EIO);
  EXPECT_EQ(layer.Erase(Path("demo.dat")), EIO);
  bool is_file = false;
  EXPECT_EQ(layer.Probe(Path("demo.dat"), is_file), EIO);
  EXPECT_EQ(layer.SyncFolder(Path("demo.dat")), EIO);
}

}  // namespace
}  // namespace zelk::fileblock

// The conversion from the command line: the arguments' rules, the same ZEX bytes as the
// screens' conversion, and an existing ZEX file left alone by every run that does not finish.

#include "converter/batch_conversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/testing/temp_dir.h"
#include "converter/conversion_state.h"
#include "converter/testing/convert_bytes.h"

namespace zelk::converter {
namespace {

namespace fs = std::filesystem;

TEST(BatchArgumentsTest, InputTypeWords) {
  // A word must match a batch word whole, in either case. "RI", "MED" and "ABI" are only
  // beginnings of names and "medlinex" runs past one, so all four give an empty name, as the empty
  // word does.
  const std::pair<const char*, const char*> kCases[] = {
      {"MEDLINE", "MEDLINE"},
      {"medline", "MEDLINE"},
      {"m", "MEDLINE"},
      {"M", "MEDLINE"},
      {"Abi-Inform", "ABI-INFORM"},
      {"a", "ABI-INFORM"},
      {"eric", "ERIC"},
      {"E", "ERIC"},
      {"PsychInfo", "PSYCHINFO"},
      {"p", "PSYCHINFO"},
      {"RIS", "RIS"},
      {"ris", "RIS"},
      {"r", "RIS"},
      {"RI", ""},
      {"MED", ""},
      {"x", ""},
      {"", ""},
      {"ABI", ""},
      {"medlinex", ""},
  };
  for (const auto& [word, type] : kCases) EXPECT_EQ(BatchInputType(word), type) << word;
}

TEST(BatchArgumentsTest, SubjectAsTheFieldHoldsIt) {
  EXPECT_EQ(BatchSubject("").str(), "");
  EXPECT_EQ(BatchSubject("   ").str(), "");
  EXPECT_EQ(BatchSubject("  Heart disease  ").str(), "Heart disease");
  EXPECT_EQ(BatchSubject(std::string(40, 's')).str(), std::string(30, 's'));
  // Cut at 30 after the leading blanks go; a blank where the cut falls goes too.
  EXPECT_EQ(BatchSubject("  " + std::string(29, 'a') + " tail").str(), std::string(29, 'a'));
}

// Only a dot after the last slash starts an extension: "dir.d/download" keeps its directory's dot
// and has .ZEX added. When an output is given the download's name plays no part, which is what
// makes "-" usable as a download.
TEST(BatchArgumentsTest, OutputNames) {
  EXPECT_EQ(BatchOutputName("notes.txt", ""), "notes.ZEX");
  EXPECT_EQ(BatchOutputName("dl/pubmed.medline", ""), "dl/pubmed.ZEX");
  EXPECT_EQ(BatchOutputName("dir.d/download", ""), "dir.d/download.ZEX");
  EXPECT_EQ(BatchOutputName("notes.txt", "out"), "out.ZEX");
  EXPECT_EQ(BatchOutputName("notes.txt", "out.zex"), "out.ZEX");
  EXPECT_EQ(BatchOutputName("-", "../out"), "../out.ZEX");
}

// Two records of five lines each, counting the blank line that ends each one. The report test
// expects these totals, 10 lines and 2 records, so a change here must be carried there.
constexpr const char* kMedline =
    "PMID- 1\r\nTI  - A title\r\nAU  - Smith A\r\nSO  - J Test 1990;1:1-2.\r\n\r\n"
    "PMID- 2\r\nTI  - Another title\r\nAU  - Jones B\r\nMH  - Heart\r\n\r\n";

// Gives each test its own directory and a fresh ConversionState. The loops over faults reuse that
// one state for several runs, so a failed run must not spoil the next.
class BatchConversionTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) const {
    temp_.Write(name, bytes);
    return temp_.Full(name);
  }
  std::string Get(const std::string& name) const { return temp_.Read(name); }
  // The names in the directory, so a temporary file left behind shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // Directory iteration has no set order. Sorted by bytes, capitals come first, so "OUT.ZEX"
    // stands before "in.txt" in the expected lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  BatchConversion Job(const std::string& subject = "") const {
    return BatchConversion{"MEDLINE", subject, dir_ + "/in.txt", dir_ + "/OUT.ZEX"};
  }
  testing::TempDirScope temp_;
  // Must stay declared after temp_: members are initialized in declaration order, and this one
  // reads temp_.
  const std::string dir_ = temp_.path();
  ConversionState state_;
};

TEST_F(BatchConversionTest, WritesTheBytesOfTheScreensConversion) {
  Put("in.txt", kMedline);
  NoProgress none;
  const ConversionResult result = RunBatchConversion(state_, Job("Cardiology"), none);
  ConversionResult screens{};
  // The expected bytes come from converting the same text, type and subject through the test
  // helper, so the test holds no copy of the ZEX layout.
  EXPECT_EQ(Get("OUT.ZEX"), ConvertBytes(kMedline, "MEDLINE", "Cardiology", &screens));
  EXPECT_EQ(result.line_count, screens.line_count);
  EXPECT_EQ(result.records_written, 2u);
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.ZEX", "in.txt"}));
  EXPECT_EQ(fs::status(dir_ + "/OUT.ZEX").permissions() & fs::perms::owner_write,
            fs::perms::owner_write);
  EXPECT_EQ(
      BatchReportLines(Job("Cardiology"), result),
      (std::vector<std::string>{
          "Input file type: MEDLINE", "Lines processed from input file: 10",
          "Subject field in each record: Cardiology", "Original file: " + dir_ + "/in.txt",
          "New ZELK import file: " + dir_ + "/OUT.ZEX", "Records written to import file: 2"}));
  // Index 2 is the subject line; an empty subject is reported as "None."
  EXPECT_EQ(BatchReportLines(Job(), result)[2], "Subject field in each record: None.");
}

// A rename brings the new file's own mode with it, so the old file's mode has to be copied before
// the swap. Read and write for the owner with read for the group is the mode looked for
// afterwards.
TEST_F(BatchConversionTest, ReplacedZexKeepsItsMode) {
  Put("in.txt", kMedline);
  Put("OUT.ZEX", "old contents");
  fs::permissions(dir_ + "/OUT.ZEX",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  NoProgress none;
  RunBatchConversion(state_, Job(), none);
  EXPECT_EQ(Get("OUT.ZEX"), ConvertBytes(kMedline, "MEDLINE", ""));
  EXPECT_EQ(fs::status(dir_ + "/OUT.ZEX").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A progress that ends the run at a line, as a signal does.
class StopAtLine : public ProgressSink {
 public:
  void ShowLineCount(std::int32_t line_count) override {
    if (line_count == 3) throw ProgramExit{143};
  }
};

TEST_F(BatchConversionTest, AnUnfinishedRunLeavesTheOldZex) {
  Put("in.txt", kMedline);
  Put("OUT.ZEX", "old contents");
  StopAtLine stop;
  try {
    RunBatchConversion(state_, Job(), stop);
    // ADD_FAILURE records the failure and goes on, so the directory is still checked below.
    ADD_FAILURE() << "not ended";
  } catch (const RuntimeError&) {
    ADD_FAILURE() << "a run-time error";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 143);
  }
  EXPECT_EQ(Get("OUT.ZEX"), "old contents");
  EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.ZEX", "in.txt"}));
}

struct Fault {
  const char* what;
  int error;
  bool fail_read;  // else the writes fail
  std::string place;
};

TEST_F(BatchConversionTest, FailuresAreRunTimeErrorsAndLeaveTheOldZex) {
  Put("in.txt", kMedline);
  Put("OUT.ZEX", "old contents");
  const Fault kFaults[] = {
      {"disk full", ENOSPC, false, "writing " + dir_ + "/OUT.ZEX"},
      {"read error", EIO, true, "reading " + dir_ + "/in.txt"},
  };
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.what);
    // Static storage lets the lambdas below use this without capturing it.
    static int error;
    // Assigned on each pass, because a static's initializer runs only once and would leave ENOSPC
    // in place for the read fault.
    error = fault.error;
    // Starts from the current calls and replaces one, so that everything but the call under test
    // still works.
    FileOps ops = CurrentFileOps();
    if (fault.fail_read) {
      ops.read = [](int, void*, std::size_t) -> ssize_t {
        errno = error;
        return -1;
      };
    } else {
      ops.write = [](int, const void*, std::size_t) -> ssize_t {
        errno = error;
        return -1;
      };
    }
    ScopedFileOps scoped(ops);
    NoProgress none;
    try {
      RunBatchConversion(state_, Job(), none);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, fault.error);
      EXPECT_EQ(e.place, fault.place);
    }
    // Checked inside the loop: the trace then names the fault that did the damage, and the next
    // fault needs the old file intact.
    EXPECT_EQ(Get("OUT.ZEX"), "old contents");
    EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.ZEX", "in.txt"}));
  }
}

// The calls that put the new ZEX in the old one's place, failing through the file seam: the
// old ZEX stays and no temporary file is left.
struct ReplaceFault {
  const char* what;
  int error;
  void (*inject)(FileOps& ops);
  // The place is matched by its two ends because the temporary file's full name, which stands
  // between them in the rename message, is not known to the test. An empty end matches any text.
  std::string place_start;
  std::string place_end;
};
// `inject` is a plain function pointer, which a capturing lambda cannot become, so the injected
// calls read their error number here. The loop sets it before each run.
int g_replace_error = 0;

TEST_F(BatchConversionTest, FailuresReplacingTheZexLeaveTheOldOne) {
  Put("in.txt", kMedline);
  Put("OUT.ZEX", "old contents");
  const std::string output = dir_ + "/OUT.ZEX";
  const ReplaceFault kFaults[] = {
      {"output not writable", EACCES,
       [](FileOps& ops) {
         ops.access = [](const char*, int mode) {
           // The existence check still succeeds, so the output is seen as present but refused when
           // any other access is asked for.
           if (mode == F_OK) return 0;
           errno = g_replace_error;
           return -1;
         };
       },
       "creating " + output, ""},
      {"new ZEX not synced", EIO,
       [](FileOps& ops) {
         // The writes themselves succeed here. A disk may report an error only at the sync, so a
         // failure there has to end the run as a write error, before the old file is replaced.
         ops.sync = [](int) {
           errno = g_replace_error;
           return -1;
         };
       },
       "writing " + output, ""},
      {"mode not copied", EPERM,
       [](FileOps& ops) {
         // Failing to carry the old mode over ends the run rather than replacing the file with a
         // different mode; the place given is "closing".
         ops.chmod = [](const char*, mode_t) {
           errno = g_replace_error;
           return -1;
         };
       },
       "closing " + output, ""},
      {"rename refused", EXDEV,
       [](FileOps& ops) {
         // By this point the new text is complete under its temporary name, so both names appear
         // in the message and the temporary file still has to be removed.
         ops.rename = [](const char*, const char*) {
           errno = g_replace_error;
           return -1;
         };
       },
       "renaming " + dir_ + "/.zelkconv-", " to " + output},
  };
  for (const ReplaceFault& fault : kFaults) {
    SCOPED_TRACE(fault.what);
    g_replace_error = fault.error;
    FileOps ops = CurrentFileOps();
    fault.inject(ops);
    ScopedFileOps scoped(ops);
    NoProgress none;
    try {
      RunBatchConversion(state_, Job(), none);
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number, fault.error);
      EXPECT_TRUE(e.place.starts_with(fault.place_start)) << e.place;
      EXPECT_TRUE(e.place.ends_with(fault.place_end)) << e.place;
    }
    EXPECT_EQ(Get("OUT.ZEX"), "old contents");
    EXPECT_EQ(Names(), (std::vector<std::string>{"OUT.ZEX", "in.txt"}));
  }
}

TEST_F(BatchConversionTest, MissingDownloadOrDirectory) {
  NoProgress none;
  try {
    // in.txt has not been written yet, so opening the download fails, and the directory must still
    // be empty afterwards.
    RunBatchConversion(state_, Job(), none);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, ENOENT);
    EXPECT_EQ(e.place, "opening " + dir_ + "/in.txt");
  }
  EXPECT_TRUE(Names().empty());
  Put("in.txt", kMedline);
  BatchConversion job = Job();
  // The temporary file belongs in the output's directory, so a missing directory fails at
  // creation. Both cases give ENOENT; only the place tells them apart.
  job.output = dir_ + "/nodir/OUT.ZEX";
  try {
    RunBatchConversion(state_, job, none);
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number, ENOENT);
    EXPECT_EQ(e.place, "creating " + dir_ + "/nodir/OUT.ZEX");
  }
}

}  // namespace
}  // namespace zelk::converter

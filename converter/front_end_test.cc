#include "converter/front_end.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "common/console.h"
#include "common/exit_steps.h"
#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/testing/console_test_scope.h"
#include "common/testing/ctype_locale.h"
#include "common/testing/file_contents.h"
#include "common/testing/temp_dir.h"
#include "common/window_kit.h"
#include "converter/conversion_state.h"
#include "converter/final_report.h"
#include "converter/front_end_state.h"
#include "converter/testing/convert_bytes.h"
#include "platform/terminal.h"
#include "platform/testing/fake_terminal.h"

namespace zelk::converter {
namespace {

namespace keys = platform::keys;
using testing::ConsoleTestScope;
using testing::TempDirScope;

// Two MEDLINE references, as a download with CR LF line ends.
const std::string kDownload =
    "\r\n"
    "PMID- 1\r\n"
    "AU  - Smith J\r\n"
    "AU  - Jones K\r\n"
    "TI  - A first title.\r\n"
    "SO  - J Test. 2001;1:1-2.\r\n"
    "\r\n"
    "PMID- 2\r\n"
    "AU  - Brown L\r\n"
    "TI  - A second title.\r\n"
    "SO  - J Test. 2002;2:3-4.\r\n"
    "\r\n";

// The menu: frame at row 14, title bar to row 16, items on rows 17 (ABI-Inform) to 22 (QUIT).
constexpr int kMenuItemRow1 = 17;
constexpr int kMenuQuitRow = 23;

struct Outcome {
  int code = -1;
  bool runtime_error = false;
  std::string place;
  bool script_ran_out = false;  // the run was still waiting for a key
};

// The state of the last run, looked at after it ended.
std::unique_ptr<ZelkconvState> g_run;
ZelkconvState& LastRun() { return *g_run; }

Outcome RunToTheEnd() {
  Outcome out;
  g_run = std::make_unique<ZelkconvState>();
  try {
    RunZelkconv(*g_run);
  } catch (const RuntimeError& e) {
    out.code = e.number;
    out.runtime_error = true;
    out.place = e.place;
  } catch (const ProgramExit& e) {
    out.code = e.code;
  } catch (const platform::ScriptExhausted&) {
    out.script_ran_out = true;
  }
  return out;
}

class FrontEndTest : public ::testing::Test {
 protected:
  ~FrontEndTest() override { g_run.reset(); }  // its files close before the folder goes
  platform::FakeTerminal& term() { return scope_.term(); }
  std::string Row(int row) { return scope_.Row(row); }
  TempDirScope temp_;
  ConsoleTestScope scope_;
};

TEST_F(FrontEndTest, QuitByHotKeyInEitherCaseOrEnterOnTheHighlightedItem) {
  for (int key : {int{'q'}, int{'Q'}, keys::kEnter}) {
    ConsoleTestScope scope;
    scope.term().PushKey(key);
    Outcome out = RunToTheEnd();
    EXPECT_EQ(out.code, 0) << key;
    EXPECT_FALSE(out.runtime_error);
    EXPECT_EQ(scope.Row(1), QuitLine() + std::string(80 - QuitLine().size(), ' ')) << key;
    EXPECT_EQ(scope.Row(2), std::string(80, ' '));
    EXPECT_EQ(win_count(), 0);
    EXPECT_EQ(LastRun().screens.OpenWindowCount, 0);
    EXPECT_EQ(con_cursor_shape(), platform::CursorShape::kNormal);
  }
}

TEST_F(FrontEndTest, IntroAndMenuAsTheUserSeesThem) {
  term().PushKey(keys::kEsc);  // refused: the menu stays
  Outcome out = RunToTheEnd();
  ASSERT_TRUE(out.script_ran_out);
  EXPECT_EQ(Row(1), std::string(80, '\xB1'));
  EXPECT_NE(Row(3).find(" ZELKCONV 2.0 "), std::string::npos);
  EXPECT_NE(Row(3).find(" For ZELK 5.40 or later "), std::string::npos);
  EXPECT_NE(Row(5).find("Use this utility to convert data retrieved from CD-ROM systems."),
            std::string::npos);
  EXPECT_NE(Row(15).find("Input File Type"), std::string::npos);
  // The 42-character item texts without their two tilde marks, between gaps of one column.
  EXPECT_EQ(Row(kMenuItemRow1).substr(19, 44),
            "\xB3   A  ABI-Inform                          \xB3");
  EXPECT_EQ(Row(kMenuItemRow1 + 4).substr(20, 42), "   R  RIS (any service)                   ");
  EXPECT_EQ(Row(kMenuItemRow1 + 5).substr(20, 42), "   V  View a file (*.DOC *.TXT *.ZEX *.)  ");
  EXPECT_EQ(Row(kMenuQuitRow).substr(20, 42), "   Q  QUIT to DOS                         ");
  EXPECT_EQ(Row(kMenuQuitRow).find("\xFE"), std::string::npos);  // no close icon
  EXPECT_EQ(Row(14).find("[\xFE]"), std::string::npos);
  // QUIT highlighted, its hot letter marked; the others in the normal colours.
  EXPECT_EQ(scope_.At(26, kMenuQuitRow).attr, 0x4F);
  EXPECT_EQ(scope_.At(24, kMenuQuitRow).attr, 0x4E);
  EXPECT_EQ(scope_.At(26, kMenuItemRow1).attr, 0x1F);
  EXPECT_EQ(scope_.At(24, kMenuItemRow1).attr, 0x1E);
  EXPECT_EQ(win_count(), 1);
}

TEST_F(FrontEndTest, MenuColoursOnAMonochromeDisplay) {
  ConsoleTestScope mono(/*colour=*/false);
  Outcome out = RunToTheEnd();
  ASSERT_TRUE(out.script_ran_out);
  EXPECT_EQ(mono.At(26, kMenuQuitRow).attr, 0x0F);
  EXPECT_EQ(mono.At(24, kMenuQuitRow).attr, 0x07);
  EXPECT_EQ(mono.At(26, kMenuItemRow1).attr, 0x70);
  EXPECT_EQ(mono.At(24, kMenuItemRow1).attr, 0x0F);
  EXPECT_EQ(mono.At(20, 14).attr, 0x70);
}

TEST_F(FrontEndTest, EscInTheFilePickerHaltsWithExitCodeZero) {
  temp_.Write("a.txt", kDownload);
  term().PushKeys({'e', keys::kEsc});  // lower-case e chooses ERIC at once
  Outcome out = RunToTheEnd();
  EXPECT_EQ(out.code, 0);
  EXPECT_FALSE(out.runtime_error);
  EXPECT_EQ(LastRun().screens.InputType.str(), "ERIC");
  EXPECT_EQ(Row(1).substr(0, 52), "ZELKCONV.  Execution halted. No input file selected.");
  EXPECT_EQ(win_count(), 0);
}

TEST_F(FrontEndTest, EmptyFileListLeadsToTheHaltMessage) {
  temp_.Write("only.zex", "x");
  term().PushKeys({'a', keys::kEnter});
  Outcome out = RunToTheEnd();
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(Row(1).substr(0, 52), "ZELKCONV.  Execution halted. No input file selected.");
}

TEST_F(FrontEndTest, ConvertsTheChosenDownloadAndReports) {
  temp_.Write("pubmed.txt", kDownload);
  temp_.Write("report.ZEX", std::string(5000, '#'));  // overwritten without a question
  term().PushClick(30, 20);                           // "Medline"
  term().PushKey(keys::kEnter);                       // the only file
  term().PushText("   ");                             // blanks only: asked again
  term().PushKey(keys::kEnter);
  term().PushText(" report ");
  term().PushKey(keys::kEnter);
  term().PushText("  Heart  ");
  term().PushKey(keys::kEnter);
  Outcome out = RunToTheEnd();
  ASSERT_EQ(out.code, 0) << out.place;
  EXPECT_FALSE(out.runtime_error);

  ConversionResult counts{};
  std::string expected = ConvertBytes(kDownload, "MEDLINE", "Heart", &counts);
  EXPECT_EQ(temp_.Read("report.ZEX"), expected);
  EXPECT_EQ(counts.records_written, 2u);

  EXPECT_EQ(Row(8), "                 Input file type: MEDLINE" + std::string(39, ' '));
  EXPECT_EQ(Row(9).substr(0, 36),
            " Lines processed from input file: " + std::to_string(counts.line_count));
  EXPECT_EQ(Row(10).substr(0, 39), "    Subject field in each record: Heart");
  // Names as typed and as found: never upper-cased.
  std::string path = temp_.Full("pubmed.txt");
  std::string original = "                   Original file: " + path;
  EXPECT_EQ(Row(11).substr(0, original.size()), original);
  EXPECT_EQ(Row(12).substr(0, 44), "            New ZELK import file: report.ZEX");
  EXPECT_EQ(Row(13).substr(0, 36), "  Records written to import file: 2 ");
  EXPECT_EQ(win_count(), 0);
}

TEST_F(FrontEndTest, TypedOutputNameBecomesAPathInTheLocalesEncoding) {
  struct Case {
    const char* locale;
    const char* file;    // the ZEX file on disk
    const char* report;  // the report's row, in the PC set
    int beeps;
  };
  const Case cases[] = {
      {"C.UTF-8", "m\xC3\xBCller.ZEX", "m\x81ller.ZEX", 0},
      {"C", "mller.ZEX", "mller.ZEX", 1},  // the letter has no sure form: refused
  };
  temp_.Write("pubmed.txt", kDownload);
  for (const Case& c : cases) {
    testing::CtypeLocaleScope locale(c.locale);
    if (!locale.ok()) continue;  // a system without the locale
    ConsoleTestScope scope;
    // The keys as a UTF-8 terminal sends them: the decoder gives the PC-set letter.
    scope.term().PushKeys({'m', keys::kEnter});
    scope.term().PushBytes("m\xC3\xBCller\r\r");
    ASSERT_EQ(RunToTheEnd().code, 0) << c.locale;
    EXPECT_TRUE(std::filesystem::exists(temp_.Full(c.file))) << c.locale;
    EXPECT_EQ(scope.Row(12).substr(0, 34 + std::strlen(c.report)),
              std::string("            New ZELK import file: ") + c.report)
        << c.locale;
    EXPECT_EQ(scope.term().beeps(), c.beeps) << c.locale;
  }
}

TEST_F(FrontEndTest, PromptsWindowShowsTheDownloadAndTheNameQuestion) {
  temp_.Write("pubmed.txt", kDownload);
  term().PushKeys({'M', keys::kEnter, keys::kEsc});  // Esc in the name field does nothing
  Outcome out = RunToTheEnd();
  ASSERT_TRUE(out.script_ran_out);
  EXPECT_EQ(Row(18).substr(4, 32), "[MEDLINE] File to be processed: ");
  EXPECT_EQ(Row(18).substr(36, temp_.Full("pubmed.txt").size()), temp_.Full("pubmed.txt"));
  EXPECT_EQ(Row(20).substr(4, 48), "Name for Output File (ZEX extension automatic): ");
  EXPECT_EQ(scope_.At(53, 20).attr, 0x70);  // the field being edited
  EXPECT_NE(Row(6).find("You must now give a name to your output (ZEX) file."), std::string::npos);
  EXPECT_NE(Row(4).find(" Quorvel Software "), std::string::npos);
  EXPECT_EQ(Row(25), std::string(80, '\xB1'));  // the picker's key line is gone
  EXPECT_EQ(LastRun().screens.OpenWindowCount, 2);
}

TEST_F(FrontEndTest, LongDownloadPathsAreShortenedAtTheirStartWithinThePromptsWindow) {
  // The line has 70 cells from column 5 of row 18: the 70 blanks of the subject screen wipe
  // exactly those. A path that does not fit loses its start, never its file name.
  for (std::size_t length : {30u, 38u, 39u, 120u, 300u}) {
    std::string deep = temp_.path();
    for (int k = 0; deep.size() + 11 < length; ++k) {
      deep += "/" + std::string(std::min<std::size_t>(50, length - 12 - deep.size()), 'd');
    }
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    const std::string path = deep + "/pubmed.txt";
    testing::WriteFileBytes(path, kDownload);
    const std::string head = "[MEDLINE] File to be processed: ";
    const std::string shown =
        path.size() <= 38 ? path : "..." + path.substr(path.size() - 35);  // 70 - 32 cells
    {
      ConsoleTestScope scope;
      scope.term().PushKeys({'m', keys::kEnter});
      ASSERT_TRUE(RunToTheEnd().script_ran_out) << path;
      std::string row = head + shown;
      row.resize(72, ' ');
      EXPECT_EQ(scope.Row(18).substr(4, 72), row) << path;
      EXPECT_EQ(scope.Row(18)[76], '\xB3') << path;  // the prompts window's right side
      EXPECT_EQ(scope.Row(19).substr(3, 73), std::string(73, ' ')) << path;
    }
    ConsoleTestScope scope;
    scope.term().PushKeys({'m', keys::kEnter, 'o', keys::kEnter});
    ASSERT_TRUE(RunToTheEnd().script_ran_out) << path;
    // On the subject screen nothing of the line is left.
    for (int r = 17; r <= 22; ++r) {
      EXPECT_EQ(scope.Row(r).find("pubmed"), std::string::npos) << path << " row " << r;
      EXPECT_EQ(scope.Row(r).find("dd"), std::string::npos) << path << " row " << r;
    }
    EXPECT_EQ(scope.Row(18).substr(72, 4), "    ") << path;
    std::filesystem::current_path(temp_.path());
  }
}

TEST_F(FrontEndTest, AChosenFileWithAPathLongerThan255IsTheOneUsed) {
  // A directory whose path leaves 8 characters of the file's name within 255, and a file
  // named by those 8 characters beside the chosen one: cutting the full name would give it.
  std::string deep = temp_.path();
  while (deep.size() < 246)
    deep += "/" + std::string(std::min<std::size_t>(50, 245 - deep.size()), 'd');
  ASSERT_EQ(deep.size(), 246u);
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  const std::string chosen = deep + "/pubmed_download.txt";
  ASSERT_GT(chosen.size(), 255u);
  ASSERT_EQ(chosen.substr(0, 255), deep + "/pubmed_d");
  testing::WriteFileBytes(chosen, kDownload);
  const std::string decoy = "PMID- 9\r\nTI  - Not the chosen file.\r\nSO  - X.\r\n\r\n";
  testing::WriteFileBytes(deep + "/pubmed_d", decoy);

  {
    // The viewer shows the chosen file (listed second, after pubmed_d).
    ConsoleTestScope scope;
    scope.term().PushKeys({'v', keys::kDown, keys::kEnter});
    ASSERT_TRUE(RunToTheEnd().script_ran_out);
    EXPECT_EQ(scope.term().Row(4).substr(3, 8), "PMID- 1 ");
  }
  ConsoleTestScope scope;
  scope.term().PushKeys({'m', keys::kDown, keys::kEnter});
  scope.term().PushText("out");
  scope.term().PushKeys({keys::kEnter, keys::kEnter});
  Outcome out = RunToTheEnd();
  ASSERT_EQ(out.code, 0) << out.place;
  EXPECT_EQ(testing::ReadFileBytes(deep + "/out.ZEX"), ConvertBytes(kDownload, "MEDLINE", ""));
  // The screens and the report keep the name's first 255 characters.
  EXPECT_EQ(LastRun().screens.InputFileName.str(), chosen.substr(0, 255));
  std::filesystem::current_path(temp_.path());
}

TEST_F(FrontEndTest, EntryFieldsStandWhereTheirPromptsEnd) {
  temp_.Write("pubmed.txt", kDownload);
  {
    // The name: 8 cells from column 53 of row 20, right after its prompt.
    ConsoleTestScope scope;
    scope.term().PushKeys({'m', keys::kEnter});
    ASSERT_TRUE(RunToTheEnd().script_ran_out);
    for (int col = 53; col <= 60; ++col) EXPECT_EQ(scope.At(col, 20).attr, 0x70) << col;
    EXPECT_NE(scope.At(52, 20).attr, 0x70);
    EXPECT_NE(scope.At(61, 20).attr, 0x70);
  }
  // The subject: the name prompt's row is cleared, the two lines and "SUBJECT? " written,
  // and the field is 30 cells from column 14 of row 21.
  ConsoleTestScope scope;
  scope.term().PushKeys({'m', keys::kEnter});
  scope.term().PushText("abcdefghij");  // two more than the field takes
  scope.term().PushKey(keys::kEnter);
  ASSERT_TRUE(RunToTheEnd().script_ran_out);
  EXPECT_EQ(LastRun().screens.OutputFileName.str(), "abcdefgh.ZEX");
  EXPECT_EQ(scope.Row(18).substr(4, 70),
            "You may enter a SUBJECT field in the box below. The text will appear  ");
  EXPECT_EQ(scope.Row(19).substr(4, 70),
            "exactly as typed in ALL records. Press return now for no subject.     ");
  EXPECT_EQ(scope.Row(20).substr(4, 70), std::string(70, ' '));
  EXPECT_EQ(scope.Row(21).substr(4, 9), "SUBJECT? ");
  for (int col = 14; col <= 43; ++col) EXPECT_EQ(scope.At(col, 21).attr, 0x70) << col;
  EXPECT_NE(scope.At(13, 21).attr, 0x70);
  EXPECT_NE(scope.At(44, 21).attr, 0x70);
}

TEST_F(FrontEndTest, StatusWindowShowsTheLiveCount) {
  FrontEndState screens;
  StatusWindow status(screens);
  EXPECT_EQ(Row(19).substr(4, 18), "Processing line:  ");
  status.ShowLineCount(7);
  EXPECT_EQ(Row(19).substr(4, 20), "Processing line:  7 ");
  // Every count is shown as it comes, through carries and the growth by a digit.
  for (std::int32_t n = 8; n <= 1100; ++n) {
    status.ShowLineCount(n);
    const std::string shown = std::to_string(n);
    ASSERT_EQ(Row(19).substr(22, shown.size() + 1), shown + " ") << n;
  }
  status.ShowLineCount(123456);  // not the next count: written whole
  EXPECT_EQ(Row(19).substr(4, 25), "Processing line:  123456 ");
  status.ShowLineCount(123457);
  EXPECT_EQ(Row(19).substr(4, 25), "Processing line:  123457 ");
  EXPECT_EQ(scope_.At(28, 19).attr, 0x4F);
  EXPECT_EQ(scope_.At(23, 19).attr, 0x4F);
  EXPECT_EQ(scope_.At(5, 19).attr, 0x4F);
  EXPECT_EQ(Row(18)[3], '\xDA');
  EXPECT_EQ(Row(20)[32], '\xD9');
  EXPECT_EQ(con_cursor_shape(), platform::CursorShape::kHidden);
  EXPECT_EQ(screens.OpenWindowCount, 1);
}

TEST_F(FrontEndTest, CtrlBreakDuringTheCountEndsTheRunWithinOneConsoleCheck) {
  FrontEndState screens;
  StatusWindow status(screens);
  for (std::int32_t n = 1; n <= 1000; ++n) status.ShowLineCount(n);
  RequestBreak();  // as the signal handler would, with line 1000 on the screen
  std::int32_t n = 1000;
  int code = -1;
  try {
    while (n < 2000) status.ShowLineCount(++n);
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 255);
  // The counts are the console's field writes, which look for a break every so many.
  EXPECT_GT(n, 1000);
  EXPECT_LE(n, 1000 + static_cast<std::int32_t>(kConFieldWritesPerCheck));
  EXPECT_FALSE(BreakRequested());
}

// An open that fails with g_open_error for the file named g_unopenable (in any directory);
// the others are the real ones.
std::string g_unopenable;
int g_open_error = 0;
int OpenFailingForOneFile(const char* path, int flags, mode_t mode) {
  const std::string_view name = path;
  if (name.size() >= g_unopenable.size() &&
      name.substr(name.size() - g_unopenable.size()) == g_unopenable) {
    errno = g_open_error;
    return -1;
  }
  return PosixFileOps().open(path, flags, mode);
}

// The file calls with an open that fails for `name` with `error`.
FileOps OpsWithUnopenable(const std::string& name, int error) {
  g_unopenable = "/" + name;
  g_open_error = error;
  FileOps ops = PosixFileOps();
  ops.open = &OpenFailingForOneFile;
  return ops;
}

TEST_F(FrontEndTest, DownloadThatCannotBeOpenedIsARuntimeError) {
  // Listed by the picker, gone when it is opened.
  temp_.Write("gone.txt", kDownload);
  ScopedFileOps failing(OpsWithUnopenable("gone.txt", ENOENT));
  term().PushKeys({'m', keys::kEnter});
  term().PushText("out");
  term().PushKeys({keys::kEnter, keys::kEnter});
  Outcome out = RunToTheEnd();
  EXPECT_TRUE(out.runtime_error);
  EXPECT_EQ(out.code, 2);
  EXPECT_NE(out.place.find("gone.txt"), std::string::npos) << out.place;
  EXPECT_EQ(win_count(), 2);  // the windows stay
}

// A read that fails with EIO from its second call on.
int g_reads = 0;
ssize_t FailingSecondRead(int fd, void* buffer, std::size_t count) {
  if (++g_reads >= 2) {
    errno = EIO;
    return -1;
  }
  return ::read(fd, buffer, count);
}

TEST_F(FrontEndTest, ReadFailureMidwayLeavesTheExactCountOnTheScreen) {
  std::string big;
  for (int i = 0; i < 6000; ++i) big += "TI  - line " + std::to_string(i) + "\r\n";  // > 64 KB
  temp_.Write("big.txt", big);
  term().PushKeys({'m', keys::kEnter});
  term().PushText("out");
  term().PushKeys({keys::kEnter, keys::kEnter});
  FileOps ops = PosixFileOps();
  ops.read = &FailingSecondRead;
  g_reads = 0;
  Outcome out;
  {
    ScopedFileOps failing(ops);
    out = RunToTheEnd();
  }
  EXPECT_TRUE(out.runtime_error);
  EXPECT_EQ(out.code, EIO);
  EXPECT_NE(out.place.find("reading"), std::string::npos) << out.place;
  // The lines of the first 64 KB block were counted; the window shows that count exactly.
  std::int32_t counted = LastRun().conversion.line_count;
  EXPECT_GT(counted, 64);
  EXPECT_NE(counted % 64, 0) << "pick a fixture whose count is not a multiple of 64";
  EXPECT_EQ(Row(19).substr(4, 18 + std::to_string(counted).size() + 1),
            "Processing line:  " + std::to_string(counted) + " ");
  EXPECT_EQ(win_count(), 2);  // status and output notice stay
}

// The ways a conversion on the screens ends before it is complete, over a good ZEX file of the
// chosen name: the ZEX file stays as it was, no temporary is left in its folder, and the final
// report is not shown. The faults come through the file calls.
int g_fault_reads = 0;
ssize_t BreakAtSecondRead(int fd, void* buffer, std::size_t count) {
  if (++g_fault_reads == 2) RequestBreak();  // Ctrl-C, or SIGINT, SIGTERM, SIGHUP
  return ::read(fd, buffer, count);
}
ssize_t WriteToAFullDisk(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}
int SyncFailing(int) {
  errno = EIO;
  return -1;
}
int RenameRefused(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

struct EarlyEnd {
  const char* what;
  void (*inject)(FileOps& ops);
  int code;
  bool runtime_error;
  const char* place_start;
};

TEST_F(FrontEndTest, AConversionEndedEarlyLeavesTheOldZexAndNoTemporary) {
  std::string big;
  for (int i = 0; i < 6000; ++i) big += "TI  - line " + std::to_string(i) + "\r\n";  // > 64 KB
  temp_.Write("big.txt", big);
  const std::string old_zex = "**\r\nA1: Kept, A.\r\nT1: The good ZEX\r\n**\r\n";
  const EarlyEnd kEnds[] = {
      {"Ctrl-C", [](FileOps& ops) { ops.read = BreakAtSecondRead; }, 255, false, ""},
      {"read error", [](FileOps& ops) { ops.read = FailingSecondRead; }, EIO, true, "reading "},
      {"disk full", [](FileOps& ops) { ops.write = WriteToAFullDisk; }, ENOSPC, true,
       "writing out.ZEX"},
      {"sync failed", [](FileOps& ops) { ops.sync = SyncFailing; }, EIO, true, "writing out.ZEX"},
      {"rename refused", [](FileOps& ops) { ops.rename = RenameRefused; }, EXDEV, true,
       "renaming .zelkconv-"},
  };
  for (const EarlyEnd& end : kEnds) {
    SCOPED_TRACE(end.what);
    temp_.Write("out.ZEX", old_zex);
    ConsoleTestScope scope;
    scope.term().PushKeys({'m', keys::kEnter});
    scope.term().PushText("out");
    scope.term().PushKeys({keys::kEnter, keys::kEnter});
    FileOps ops = PosixFileOps();
    end.inject(ops);
    g_fault_reads = 0;
    g_reads = 0;
    Outcome out;
    {
      ScopedFileOps failing(ops);
      out = RunToTheEnd();
    }
    EXPECT_EQ(out.code, end.code);
    EXPECT_EQ(out.runtime_error, end.runtime_error);
    EXPECT_TRUE(out.place.starts_with(end.place_start)) << out.place;
    EXPECT_GT(LastRun().conversion.line_count, 0);  // it was converting
    EXPECT_EQ(temp_.Read("out.ZEX"), old_zex);
    for (const auto& entry : std::filesystem::directory_iterator(temp_.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".zelkconv-")) << entry.path();
    }
    for (int row = 1; row <= 25; ++row)
      EXPECT_EQ(scope.Row(row).find("Final Report"), std::string::npos) << row;
    EXPECT_FALSE(BreakRequested());
  }
}

TEST_F(FrontEndTest, ZexThatCannotBeCreatedIsARuntimeError) {
  temp_.Write("pubmed.txt", kDownload);
  term().PushKeys({'m', keys::kEnter});
  term().PushText("no/out");
  term().PushKeys({keys::kEnter, keys::kEnter});
  Outcome out = RunToTheEnd();
  EXPECT_TRUE(out.runtime_error);
  EXPECT_EQ(out.code, 2);
  EXPECT_NE(out.place.find("no/out.ZEX"), std::string::npos) << out.place;
}

TEST_F(FrontEndTest, ViewAFileAndBackWithQuitHighlighted) {
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "view line " + std::to_string(i) + "\r\n";
  temp_.Write("notes.txt", lines);
  term().PushKeys({'V', keys::kEnter});  // view notes.txt
  term().PushKeys({keys::kDown, keys::kEsc});
  term().PushKey(keys::kDown);  // in the menu again: Down from QUIT wraps to ABI-Inform
  Outcome out = RunToTheEnd();
  ASSERT_TRUE(out.script_ran_out);
  EXPECT_EQ(scope_.At(26, kMenuItemRow1).attr, 0x4F);
  EXPECT_EQ(Row(25), std::string(80, '\xB1'));
  EXPECT_NE(Row(5).find("Use this utility"), std::string::npos);  // the intro is back
  EXPECT_EQ(win_count(), 1);
}

TEST_F(FrontEndTest, ViewerShowsTheFileWithItsKeyLine) {
  temp_.Write("notes.txt", "first line\r\nsecond line\r\n");
  term().PushKeys({'v', keys::kEnter});
  Outcome out = RunToTheEnd();
  ASSERT_TRUE(out.script_ran_out);
  // The frame shown while the viewer waited (the window is gone once the run stopped).
  EXPECT_EQ(term().Row(25),
            " F5 = Toggle ZOOM   PgUp/PgDn      CTRL PgUp/PgDn - top/bottom      ESC = Close ");
  EXPECT_EQ(term().Shown().Get(1, 25).attr, 0x30);
  EXPECT_EQ(term().Row(3).substr(3, 11), "first line ");
  EXPECT_EQ(term().Row(4).substr(3, 12), "second line ");
  EXPECT_NE(term().Row(2).find(temp_.Full("notes.txt")), std::string::npos);
}

TEST_F(FrontEndTest, ViewPickerLeftWithEscReturnsToTheMenu) {
  temp_.Write("notes.txt", "x\r\n");
  term().PushKeys({'v', keys::kEsc, 'q'});
  Outcome out = RunToTheEnd();
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(Row(1).substr(0, 12), "ZELKCONV 2.0");
}

TEST_F(FrontEndTest, FileThatExistsButCannotBeOpenedEndsWithTheListError) {
  // The file is listed and exists, but its open fails.
  temp_.Write("locked.txt", "x\r\n");
  ScopedFileOps failing(OpsWithUnopenable("locked.txt", EACCES));
  term().PushKeys({'v', keys::kEnter});
  Outcome out = RunToTheEnd();
  EXPECT_EQ(out.code, 1);
  EXPECT_FALSE(out.runtime_error);
  bool found = false;
  for (int row = 1; row <= 25; ++row) {
    if (Row(row).find("totLIST error: Assign LIST before calling SHOW or GO.") != std::string::npos)
      found = true;
  }
  EXPECT_TRUE(found);
  EXPECT_EQ(win_count(), 1);  // the windows are not closed
}

}  // namespace
}  // namespace zelk::converter

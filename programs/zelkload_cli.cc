/*
 * Turns zelkload's arguments into one of four jobs: the full-screen program, a load, a check or a
 * repair. ZelkloadMain settles the usage questions first, then hands the chosen job to RunBatch as
 * a closure, so signals, exceptions and the end-of-program steps are dealt with in one place and
 * the job just returns an exit code. A load reports its records through BatchLoadProgress, which
 * feeds the progress line and remembers how far the load got. That memory lets an early end, by
 * failure or by exception, still tell the user how many records went in.
 */
#include "programs/zelkload_cli.h"

#include <getopt.h>

#include <cstdio>
#include <exception>
#include <string>

#include "common/file_seam.h"
#include "common/program_main.h"
#include "common/thousands.h"
#include "common/utf8_to_cp437.h"
#include "fileblock/database_check.h"
#include "fileblock/engine.h"
#include "fileblock/posix_file_layer.h"
#include "fileblock/roll_forward.h"
#include "importer/batch_load.h"
#include "importer/check_report.h"
#include "importer/database_name.h"
#include "importer/front_end.h"
#include "importer/load_session.h"
#include "importer/reference_record.h"
#include "importer/zelk_layout.h"
#include "programs/batch_progress.h"
#include "programs/batch_run.h"

namespace zelk::programs {
namespace {

constexpr const char* kProgram = "zelkload";

constexpr const char* kUsage =
    "Usage: zelkload                                (the screens)\n"
    "       zelkload [-c] [-q] DATABASE ZEXFILE\n"
    "       zelkload --check DATABASE\n"
    "       zelkload --repair DATABASE\n"
    "Append the records of a ZEX import file to a ZELK database (NAME.DAT and NAME.IX),\n"
    "check a database without changing it, or mend one that was not closed correctly.\n"
    "\n"
    "  -c, --create    create DATABASE (1071-byte records, five keys) when it does not exist\n"
    "  -q, --quiet     no progress line on standard error\n"
    "      --check     check DATABASE: list every fault, then a summary line\n"
    "      --repair    mend DATABASE after a crash: keep every whole record, cut a part\n"
    "                  slot, chain the free slots, rewrite the header\n"
    "  -h, --help      show this help and exit\n"
    "  -V, --version   show the version and exit\n"
    "\n"
    "DATABASE is a name such as DEMO or DEMO.DAT; ZEXFILE may be '-' for standard input.\n"
    "Rebuild the index with ZELKNDX after a load.\n"
    "Exit status: 0 done (check: no problem found), 1 the load failed (check: problems\n"
    "found; repair: not mended), 64 usage error, N a run-time error N (an errno value),\n"
    "130/143/129 ended by SIGINT/SIGTERM/SIGHUP after closing the database correctly.\n";

// Codes for the options without a short letter. They start above the range of a char, so what
// getopt_long returns for them cannot be mistaken for 'c', 'q', 'h', 'V' or its '?' for an error.
enum { kCheckOption = 1000, kRepairOption };

// Remembers the state of a load outside the loader, so it survives an exception that unwinds the
// loader.
class BatchLoadProgress : public importer::LoadProgress {
 public:
  // The count is stored before EndOnBreak, which may leave by an exception: a signal that arrives
  // while record 500 is being stored is then reported as 500 records, not 499.
  void RecordStored(importer::RecordCount count, const InputFile& zex) override {
    count_ = count;
    EndOnBreak();
    if (TheProgressLine().active()) TheProgressLine().Count(count, zex);
  }
  void LoadStarted(const std::string& data_file) override { data_file_ = data_file; }
  void LoadFinished() override { finished_ = true; }

  // A load that ended before the end of its ZEX file (a signal, a refused record, a read
  // error) says how many records went in, so that a rerun does not add them twice.
  void ReportEarlyEnd() const {
    // Silent in two cases: the load never began, so there is no file to name, or it ran to its
    // end, so a rerun is not in question. A load that began and stored nothing does report 0
    // records.
    if (data_file_.empty() || finished_) return;
    ReportError(kProgram, std::to_string(count_) + " records were added to " + data_file_ +
                              " before the load ended.");
  }

 private:
  importer::RecordCount count_ = 0;
  std::string data_file_;  // empty until the load begins
  bool finished_ = false;
};

// Says how many records went in when the run is ended by an exception (a signal, a read
// error) while the guard is in scope; the guard's destructor runs before the run's end is
// reported.
class EarlyEndOnUnwind {
 public:
  explicit EarlyEndOnUnwind(const BatchLoadProgress& progress) : progress_(progress) {}
  ~EarlyEndOnUnwind() {
    // Compares counts instead of testing for any exception, so a guard created while another
    // exception is already in flight stays silent on a normal exit. Usually the count goes from 0
    // to 1 when an exception crosses the scope, and 1 > 0 reports.
    if (std::uncaught_exceptions() > uncaught_) progress_.ReportEarlyEnd();
  }
  // Not copyable, since a copy's destructor would report the same early end a second time.
  EarlyEndOnUnwind(const EarlyEndOnUnwind&) = delete;
  EarlyEndOnUnwind& operator=(const EarlyEndOnUnwind&) = delete;

 private:
  const BatchLoadProgress& progress_;
  // Taken when the guard is built; it is the level the destructor measures against.
  const int uncaught_ = std::uncaught_exceptions();
};

// Returns 0 after a complete load and 1 when the loader refuses or gives up; errors thrown as
// exceptions pass through to RunBatch, which picks their code.
int Load(const importer::BatchLoad& job, bool quiet) {
  fileblock::InitEngine();
  // Standard input is given by its device path so that its status can be looked up: redirected
  // from a regular file it has a size and the line shows a percentage, while a pipe shows just the
  // count.
  TheProgressLine().Start(!quiet, kProgram, "records", job.zex == "-" ? "/dev/stdin" : job.zex);
  BatchLoadProgress progress;
  importer::BatchLoadResult result;
  importer::LoadFailure failure{std::string()};
  bool loaded = false;
  {
    // The inner block ends the guard before the failure branch below. An exception makes the guard
    // report the count; a false return unwinds nothing, so the guard is silent and that branch
    // reports it instead, after the reason.
    const EarlyEndOnUnwind early_end(progress);
    loaded = importer::TryBatchLoad(job, progress, result, failure);
  }
  if (!loaded) {
    // The first ReportError also erases the progress line, so this path needs no Erase of its own.
    ReportError(kProgram, failure.message);
    if (!failure.hint.empty()) ReportError(kProgram, failure.hint);
    progress.ReportEarlyEnd();
    return 1;
  }
  // Must come before the results: on a shared terminal they would otherwise start in the middle of
  // the progress line.
  TheProgressLine().Erase();
  PrintResult("Records added to " + result.data_file_name + ": " + std::to_string(result.count));
  if (result.characters_changed > 0) {
    PrintResult(std::string(kCharactersChangedLabel) + std::to_string(result.characters_changed));
  }
  // The records are in by now, but if this report cannot be delivered the exit code is an errno
  // value, not 0. Standard output is closed here, so nothing may be printed after it.
  return FinishStandardOutput(kProgram, 0);
}

// Shared by check and repair, so both judge a database by the same record length, keys and record
// test.
const fileblock::ExpectedShape kZelkShape{static_cast<std::int32_t>(importer::kRecordLength),
                                          importer::kZelkKeyCount, importer::kZelkKeyTable,
                                          importer::CheckZelkRecord};

// Returns 0 when the database was mended or needed no mending, 1 when the repair was refused or
// failed.
int Repair(const std::string& database) {
  fileblock::InitEngine();
  importer::LoadSession buffers;  // only its page buffers: the repair opens the files itself
  if (!buffers.Reserve().ok()) {
    ReportError(kProgram, "Insufficient memory to run this application");
    return 1;
  }
  const importer::DatabaseName name = importer::ReduceDatabaseName(database);
  fileblock::RepairReport report;
  fileblock::RepairDatabase(name.view(), kZelkShape, report);
  // The engine leaves its outcome in globals. They are copied into locals before the buffers are
  // released, so the messages below describe the repair and nothing later.
  const bool ok = fileblock::EngineOK;
  const bool in_use = fileblock::EngineCause.kind == fileblock::CauseKind::kInUse;
  // A refusal text from the repair itself wins; without one, a failure is described from the
  // engine's status and cause.
  const std::string why = ok || !report.refusal.empty()
                              ? report.refusal
                              : importer::StatusAndCause(fileblock::EngineStatus);
  buffers.Release();
  const std::string& data = report.data_file;
  if (!ok) {
    ReportError(kProgram, in_use ? data + " is in use by another program"
                                 : "cannot repair " + data + ": " + why);
    return 1;
  }
  if (report.mended) {
    PrintResult(data + ": kept " + WithThousands(report.kept) + " records, cut " +
                WithThousands(report.cut_bytes) + " bytes; " + WithThousands(report.free_slots) +
                " slots free.");
  } else {
    PrintResult(data + " was closed correctly: nothing to mend.");
  }
  if (report.dialog_replayed) PrintResult(data + ": the pending dialog file was replayed.");
  return FinishStandardOutput(kProgram, 0);
}

// Works through the file layer directly, without starting the engine or reserving page buffers as
// Repair does.
int Check(const std::string& database) {
  const importer::DatabaseName name = importer::ReduceDatabaseName(database);
  const importer::CheckReport check =
      importer::CheckDatabaseLines(fileblock::DefaultPosixFileLayer(), name.view(), kZelkShape);
  for (const std::string& line : check.problems) PrintResult(line);
  if (check.not_closed) PrintResult(importer::RepairHint(database));
  PrintResult(check.summary);
  // The exit code follows problem_count alone; the repair hint does not change it by itself.
  return FinishStandardOutput(kProgram, check.problem_count == 0 ? 0 : 1);
}

}  // namespace

int ZelkloadMain(int argc, char** argv) {
  if (argc <= 1) return RunProgram(importer::RunZelkload);

  argv[0] = const_cast<char*>(kProgram);  // getopt_long names the program in its reports
  static const option kOptions[] = {{"create", no_argument, nullptr, 'c'},
                                    {"quiet", no_argument, nullptr, 'q'},
                                    {"check", no_argument, nullptr, kCheckOption},
                                    {"repair", no_argument, nullptr, kRepairOption},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {nullptr, 0, nullptr, 0}};
  bool create = false;
  bool quiet = false;
  bool check = false;
  bool repair = false;
  int opt = 0;
  while ((opt = getopt_long(argc, argv, "cqhV", kOptions, nullptr)) != -1) {
    switch (opt) {
      case 'c':
        create = true;
        break;
      case 'q':
        quiet = true;
        break;
      case kCheckOption:
        check = true;
        break;
      case kRepairOption:
        repair = true;
        break;
      case 'h':
        std::fputs(kUsage, stdout);
        return 0;
      case 'V':
        std::printf("zelkload %s (zelk %s)\n", ZELKLOAD_VERSION, ZELK_PACKAGE_VERSION);
        return 0;
      default:  // getopt_long has said what is wrong
        std::fprintf(stderr, "Try '%s --help'.\n", kProgram);
        return kUsageExit;
    }
  }
  const int operands = argc - optind;
  // Handled before the load's operand checks, because these modes take one operand where a load
  // takes two.
  if (repair || check) {
    // Both work on DATABASE alone.
    if (repair && check) return UsageError(kProgram, "--check and --repair do not go together");
    const std::string option = repair ? "--repair" : "--check";
    if (create) {
      return UsageError(kProgram, option + (repair ? " mends a database" : " changes nothing") +
                                      ": it does not take --create");
    }
    if (operands == 0) return UsageError(kProgram, "missing DATABASE");
    if (operands > 1) return UsageError(kProgram, option + " takes only DATABASE, not a ZEXFILE");
    const std::string database = argv[optind];
    // Tests the reduced name, not the typed one, so text that reduces to nothing ends as a usage
    // error (64) before any file is touched.
    if (importer::ReduceDatabaseName(database).empty())
      return UsageError(kProgram, "empty DATABASE name");
    // Capturing by reference is sound because RunBatch runs the body before it returns, while
    // these locals still exist.
    return RunBatch(kProgram,
                    [&database, repair] { return repair ? Repair(database) : Check(database); });
  }
  if (operands == 0) return UsageError(kProgram, "missing DATABASE and ZEXFILE");
  if (operands == 1) return UsageError(kProgram, "missing ZEXFILE");
  // With operands A B C the message names C, the first one beyond DATABASE and ZEXFILE.
  if (operands > 2)
    return UsageError(kProgram, std::string("extra argument '") + argv[optind + 2] + "'");
  importer::BatchLoad job;
  job.database = argv[optind];
  job.zex = argv[optind + 1];
  job.create = create;
  if (importer::ReduceDatabaseName(job.database).empty())
    return UsageError(kProgram, "empty DATABASE name");
  if (job.zex.empty()) return UsageError(kProgram, "empty ZEXFILE name");
  return RunBatch(kProgram, [&job, quiet] { return Load(job, quiet); });
}

}  // namespace zelk::programs

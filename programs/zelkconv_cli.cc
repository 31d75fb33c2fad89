#include "programs/zelkconv_cli.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/file_seam.h"
#include "common/program_main.h"
#include "converter/batch_conversion.h"
#include "converter/conversion_state.h"
#include "converter/front_end.h"
#include "converter/layouts.h"
#include "programs/batch_progress.h"
#include "programs/batch_run.h"

namespace zelk::programs {
namespace {

constexpr const char* kProgram = "zelkconv";

constexpr const char* kOptionsUsage =
    "  -s, --subject TEXT   subject field of every record (blanks trimmed, cut at 30)\n"
    "  -o, --output NAME    the ZEX file (the extension ZEX is forced); default: the\n"
    "                       download's name with its extension replaced by ZEX\n"
    "  -q, --quiet          no progress line on standard error\n"
    "  -h, --help           show this help and exit\n"
    "  -V, --version        show the version and exit\n"
    "\n"
    "DOWNLOAD may be '-' for standard input (then --output is needed) or any pipe.\n"
    "The ZEX file is replaced only when the conversion is complete.\n"
    "Exit status: 0 done, 1 no record found in the download (the ZEX file is written),\n"
    "64 usage error, N a run-time error N (an errno value), 130/143/129 ended by\n"
    "SIGINT/SIGTERM/SIGHUP.\n";

// The help text; the layouts' words come from the layout table.
std::string Usage() {
  return "Usage: zelkconv                                       (the screens)\n"
         "       zelkconv -t TYPE [-s TEXT] [-o NAME] [-q] DOWNLOAD\n"
         "Convert a literature-service download into a ZEX import file for a ZELK database.\n"
         "Without arguments zelkconv runs full-screen; with a DOWNLOAD it converts it at once.\n"
         "\n"
         "  -t, --type TYPE      layout of the download, in any letter case:\n"
         "                       " +
         converter::LayoutWordList(false, " or ") + "\n" +
         "                       or its letter: " + converter::LayoutWordList(true, ", ") + "\n" +
         kOptionsUsage;
}

// The progress line, told every line. (Signals are seen at every read of the download, so a
// run without a progress line uses the sink that shows nothing, the one the conversion loop
// is fastest with.)
class ProgressLineSink : public converter::ProgressSink {
 public:
  explicit ProgressLineSink(const InputFile& input) : input_(input) {}
  void ShowLineCount(std::int32_t line_count) override {
    TheProgressLine().Count(line_count, input_);
  }

 private:
  // Refers to the input inside the conversion's state, which must outlive this sink.
  const InputFile& input_;
};

int Convert(const converter::BatchConversion& job, bool quiet) {
  // A directory would fail at its first read; say what it is instead. Its code stays the
  // system's number for it, as a run-time error's would be.
  FileStatus status;
  if (job.download != "-" && GetFileStatus(job.download, &status) && S_ISDIR(status.mode)) {
    ReportError(kProgram, job.download + " is a directory, not a download");
    return EISDIR;
  }
  TheProgressLine().Start(!quiet, kProgram, "lines", converter::DownloadPath(job.download));
  // The conversion's state, for this run.
  converter::ConversionState state;
  ProgressLineSink line_sink(state.input);
  converter::NoProgress no_sink;
  converter::ProgressSink& sink =
      TheProgressLine().active() ? static_cast<converter::ProgressSink&>(line_sink) : no_sink;
  const converter::ConversionResult result = converter::RunBatchConversion(state, job, sink);
  TheProgressLine().Erase();
  for (const std::string& line : converter::BatchReportLines(job, result)) PrintResult(line);
  // A download that gave no record is a failure for a script, though its ZEX file is written.
  const std::vector<std::string> no_records = converter::NoRecordsLines(job.input_type, result);
  for (const std::string& line : no_records) ReportError(kProgram, line);
  // The report is the run's result: one that did not arrive is a failure.
  return FinishStandardOutput(kProgram, no_records.empty() ? 0 : 1);
}

}  // namespace

int ZelkconvMain(int argc, char** argv) {
  if (argc <= 1) {
    converter::ZelkconvState state;
    return RunProgram([&state] { converter::RunZelkconv(state); });
  }

  argv[0] = const_cast<char*>(kProgram);  // getopt_long names the program in its reports
  static const option kOptions[] = {{"type", required_argument, nullptr, 't'},
                                    {"subject", required_argument, nullptr, 's'},
                                    {"output", required_argument, nullptr, 'o'},
                                    {"quiet", no_argument, nullptr, 'q'},
                                    {"help", no_argument, nullptr, 'h'},
                                    {"version", no_argument, nullptr, 'V'},
                                    {nullptr, 0, nullptr, 0}};
  std::string type;
  std::string subject;
  std::string output;
  bool type_given = false;
  bool quiet = false;
  int opt = 0;
  while ((opt = getopt_long(argc, argv, "t:s:o:qhV", kOptions, nullptr)) != -1) {
    switch (opt) {
      case 't':
        type = optarg;
        type_given = true;
        break;
      case 's':
        subject = optarg;
        break;
      case 'o':
        output = optarg;
        if (output.empty()) return UsageError(kProgram, "--output needs a name");
        break;
      case 'q':
        quiet = true;
        break;
      case 'h':
        std::fputs(Usage().c_str(), stdout);
        return FinishStandardOutput(kProgram, 0);
      case 'V':
        std::printf("zelkconv %s (zelk %s)\n", ZELKCONV_VERSION, ZELK_PACKAGE_VERSION);
        return FinishStandardOutput(kProgram, 0);
      default:  // getopt_long has said what is wrong
        std::fprintf(stderr, "Try '%s --help'.\n", kProgram);
        return kUsageExit;
    }
  }
  const int operands = argc - optind;
  if (!type_given) return UsageError(kProgram, "missing --type TYPE");
  if (operands == 0) return UsageError(kProgram, "missing DOWNLOAD");
  if (operands > 1)
    return UsageError(kProgram, std::string("extra argument '") + argv[optind + 1] + "'");
  converter::BatchConversion job;
  job.input_type = std::string(converter::BatchInputType(type));
  if (job.input_type.empty()) {
    return UsageError(kProgram, "unknown type '" + type + "' (" +
                                    converter::LayoutWordList(false, " or ") + ", or " +
                                    converter::LayoutWordList(true, ", ") + ")");
  }
  job.download = argv[optind];
  if (job.download.empty()) return UsageError(kProgram, "empty DOWNLOAD name");
  if (job.download == "-" && output.empty())
    return UsageError(kProgram, "a download read from standard input needs --output NAME");
  job.subject = converter::BatchSubject(subject).str();
  job.output = converter::BatchOutputName(job.download, output);
  return RunBatch(kProgram, [&job, quiet] { return Convert(job, quiet); });
}

}  // namespace zelk::programs

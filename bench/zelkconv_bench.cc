// zelkconv_bench TYPE INPUT OUTPUT [SUBJECT]
// Converts INPUT (a download of layout TYPE) into the ZEX file OUTPUT with the conversion
// code zelkconv runs, without its screens, and prints lines, records, characters changed to
// fit the PC set, seconds, MB/s (input megabytes, 10^6 bytes, per second) and the peak memory
// of the process.

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "common/program_exit.h"
#include "converter/conversion.h"
#include "converter/conversion_state.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fprintf(stderr, "usage: zelkconv_bench TYPE INPUT OUTPUT [SUBJECT]\n");
    return 2;
  }
  namespace conv = zelk::converter;
  struct stat info {};
  double bytes = stat(argv[2], &info) == 0 ? static_cast<double>(info.st_size) : 0.0;
  try {
    auto start = std::chrono::steady_clock::now();
    conv::ConversionState state;
    conv::OpenConversionFiles(state, argv[2], argv[3]);
    conv::StartConversion(state, argc == 5 ? argv[4] : "");
    conv::NoProgress progress;
    conv::ConversionResult result = conv::RunConversion(state, argv[1], progress);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "zelkconv_bench %s: lines %d records %u changed %llu seconds %.3f MB/s %.1f "
        "max_rss_kb %ld\n",
        argv[1], result.line_count, result.records_written,
        static_cast<unsigned long long>(result.characters_changed), seconds,
        seconds > 0 ? bytes / 1e6 / seconds : 0.0, usage.ru_maxrss);
  } catch (const zelk::RuntimeError& error) {
    std::fprintf(stderr, "%s\n", zelk::RuntimeErrorLine(error).c_str());
    return error.number;
  }
  return 0;
}

#include "converter/batch_conversion.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "common/file_names.h"
#include "common/program_exit.h"
#include "common/text_file.h"
#include "common/utf8_to_cp437.h"
#include "converter/conversion_state.h"
#include "converter/force_extension.h"
#include "converter/form_editor.h"
#include "converter/layouts.h"

namespace zelk::converter {
namespace {

// The place of a failure with the temporary name replaced by the output's.
std::string PlaceForOutput(std::string place, const std::string& temporary,
                           const std::string& output) {
  const std::size_t at = place.rfind(temporary);
  if (at != std::string::npos && at + temporary.size() == place.size())
    place.replace(at, temporary.size(), output);
  return place;
}

}  // namespace

std::string_view BatchInputType(std::string_view word) {
  const Layout* layout = LayoutOfBatchWord(word);
  return layout != nullptr ? layout->name : std::string_view();
}

ShortString<30> BatchSubject(std::string_view text) {
  ShortString<30> cut(TrimBlanks(text));
  return ShortString<30>(TrimBlanks(cut.view()));
}

std::string BatchOutputName(std::string_view download, std::string_view output) {
  return ForceExtension(output.empty() ? download : output, "ZEX").str();
}

std::string DownloadPath(const std::string& download) {
  return download == "-" ? std::string("/dev/stdin") : download;
}

std::string MakeTemporaryOutput(const std::string& output) {
  // An existing output the screens could not empty is not replaced either.
  if (CanAccess(output, F_OK) && !CanAccess(output, W_OK))
    throw RuntimeError(errno, "creating " + output);
  const std::string directory(DirectoryPart(output));
  // A name no file has, which the conversion then creates itself: a file emptied by its
  // create (made beforehand, as mkstemp does) is written back at its close by ext4, which
  // costs a conversion of a gigabyte a tenth of its time.
  std::random_device random;
  for (;;) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%ld-%08x", static_cast<long>(::getpid()), random());
    std::string name = directory + ".zelkconv-" + suffix;
    FileStatus status;
    // The create reports any fault other than a name in use.
    if (!GetFileStatus(name, &status, /*follow_links=*/false)) return name;
  }
}

ConversionResult RunBatchConversion(ConversionState& state, const BatchConversion& job,
                                    ProgressSink& progress) {
  const std::string temporary = MakeTemporaryOutput(job.output);
  try {
    OpenConversionFiles(state, DownloadPath(job.download), temporary, FileKind::kAnyFile);
    StartConversion(state, job.subject);
    const ConversionResult result = RunConversion(state, job.input_type, progress);
    // A signal that came after the last read still ends the run: the old ZEX stays.
    EndOnBreak();
    // A replaced output keeps its mode.
    FileStatus replaced;
    if (GetFileStatus(job.output, &replaced) && !SetFileMode(temporary, replaced.mode & 07777))
      throw RuntimeError(errno, "closing " + job.output);
    if (!RenameFile(temporary, job.output))
      throw RuntimeError(errno, "renaming " + temporary + " to " + job.output);
    return result;
  } catch (const RuntimeError& error) {
    CloseConversionFilesQuietly(state);
    RemoveFile(temporary);
    throw RuntimeError(error.number, PlaceForOutput(error.place, temporary, job.output));
  } catch (...) {
    CloseConversionFilesQuietly(state);
    RemoveFile(temporary);
    throw;
  }
}

std::vector<std::string> BatchReportLines(const BatchConversion& job,
                                          const ConversionResult& result) {
  std::vector<std::string> lines = {
      "Input file type: " + job.input_type,
      "Lines processed from input file: " + std::to_string(result.line_count),
      "Subject field in each record: " + (job.subject.empty() ? std::string("None.") : job.subject),
      "Original file: " + job.download,
      "New ZELK import file: " + job.output,
      "Records written to import file: " + std::to_string(result.records_written),
  };
  if (result.characters_changed > 0) {
    lines.push_back(std::string(kCharactersChangedLabel) +
                    std::to_string(result.characters_changed));
  }
  return lines;
}

}  // namespace zelk::converter

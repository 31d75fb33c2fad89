#ifndef ZELK_CONVERTER_CONVERSION_OUTPUT_H_
#define ZELK_CONVERTER_CONVERSION_OUTPUT_H_

// How the programs' conversions replace a ZEX file: the ZEX text goes to a temporary file in
// the ZEX file's folder, which takes the ZEX file's name by rename only when the conversion is
// complete and its bytes are on the disk. Until then an existing ZEX file stays as it was; on
// every other way out (a signal, Ctrl-Break, a read or write error) the temporary goes.
//
// The temporary is named ".zelkconv-PID-XXXXXXXX" (the process id in decimal, then eight
// random hexadecimal digits) and created as a new file (O_CREAT | O_EXCL | O_NOFOLLOW): an
// entry of that name, a planted symbolic link included, is never opened or followed; another
// name is tried. A temporary left by a run that was killed outright (SIGKILL, a power cut) has
// the id of a process that is gone; the next conversion into that folder removes it. (A file
// without a name, O_TMPFILE, would leave nothing behind a killed run, but not every file
// system has it, and the link that names it at the end cannot replace an existing ZEX file:
// it would need a named temporary and a rename all the same.)

#include <string>
#include <string_view>

#include "common/file_seam.h"

namespace zelk::converter {

struct ConversionState;
struct ConversionResult;
class ProgressSink;

// The temporary of one conversion, from its creation to its rename. The destructor removes a
// temporary that was not put in place.
class ZexReplacement {
 public:
  ZexReplacement() = default;
  ~ZexReplacement();
  ZexReplacement(const ZexReplacement&) = delete;
  ZexReplacement& operator=(const ZexReplacement&) = delete;

  // Removes the leftover temporaries of ended runs in `output`'s folder, then creates a new
  // temporary there into `file` (its failures name `output`; its Close syncs it). An existing
  // `output` that may not be written, or that is not a regular file, is refused as the screens'
  // create would refuse it: RuntimeError "creating OUTPUT" (EACCES and the like, EISDIR,
  // ENXIO), nothing created.
  void Begin(OutputFile& file, const std::string& output);
  // After the file's Close: gives the temporary the mode of the file it replaces, renames it
  // to the output's name and syncs the folder. Failures throw RuntimeError ("closing OUTPUT"
  // for the mode, "renaming TEMPORARY to OUTPUT", "syncing the folder of OUTPUT"); the
  // temporary is still there after the first two (Abandon removes it).
  void Complete();
  // Removes the temporary, if one was created and not put in place. Quiet.
  void Abandon();

  // The temporary's name; empty when none is pending.
  const std::string& temporary() const { return temporary_; }

 private:
  std::string output_;
  std::string temporary_;
};

// Whether `name` (an entry of a folder) is a temporary of this naming whose process is gone.
bool IsLeftoverTemporary(std::string_view name);

// Opens the download as OpenConversionFiles does, then begins the replacement of `output_name`
// (ZexReplacement::Begin with state.output).
void OpenReplacingConversion(ConversionState& state, const std::string& input_name,
                             const std::string& output_name,
                             FileKind input_kind = FileKind::kRegularFile);

// Runs the conversion of the files OpenReplacingConversion opened (RunConversion), then, unless
// a break came meanwhile, puts the ZEX file in place (ZexReplacement::Complete) and returns the
// counts. On every other way out, whatever it throws, the files are closed without writing
// more and the temporary is removed before the exception goes on: an existing ZEX file stays
// as it was.
ConversionResult RunReplacingConversion(ConversionState& state, std::string_view input_type,
                                        ProgressSink& progress);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_CONVERSION_OUTPUT_H_

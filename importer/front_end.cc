#include "importer/front_end.h"

#include <string>

#include "common/console.h"
#include "common/file_names.h"
#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/typed_names.h"
#include "common/utf8_to_cp437.h"
#include "importer/help_screens.h"
#include "importer/import_loader.h"
#include "importer/load_session.h"
#include "importer/reference_record.h"
#include "importer/severe_error.h"
#include "importer/zelk_layout.h"

namespace zelk::importer {
namespace {

bool NameTakes(unsigned char c) { return TypedNameTakes(c); }

// A name typed at a prompt, as a path in the locale's encoding (the typed characters come
// in the PC set; one without a form in that encoding is refused as it is typed).
std::string ReadTypedName() { return PathFromTypedName(con_read_line(NameTakes)); }

// For ends after CheckMemory has succeeded: the page buffers are given back first, then the
// exception carries the code out through the callers.
[[noreturn]] void Quit(int code) {
  fileblock::ReleasePagestack();
  throw ProgramExit{code};
}

// The screens' answers: the user is asked whether to create a missing database; Q quits.
class ScreenDialog : public LoadDialog {
 public:
  explicit ScreenDialog(const DatabaseName& name) : name_(name) {}
  bool CreateMissing() override {
    con_write_line("Error. Database file " + Cp437FromUtf8(name_.view()) + ".DAT not found.");
    con_write_line("Press Q to Quit...any other key to create new database.");
    return ReadChoice() != 'Q';
  }
  void Created() override { con_write_line("File created successfully"); }

 private:
  const DatabaseName& name_;
};

}  // namespace

void ShowStarMark() { con_write("*"); }

void CheckMemory() {
  if (LoadSession().Reserve().ok()) return;
  con_clear();
  con_write_line("Insufficient memory to run this application");
  // Nothing was loaded: a failure, not a normal end.
  throw ProgramExit{1};
}

DatabaseName OpenDatabase(fileblock::Fileblock& fb) {
  LoadSession session;
  const DatabaseName name = OpenDatabase(session);
  fb = session.database();
  return name;
}

DatabaseName OpenDatabase(LoadSession& session) {
  con_clear();
  con_write_line("Below, enter the name of the ZELK database you want to add records to.");
  con_write("Database (up to 8 characters, .DAT extension assumed): ");
  const DatabaseName name = ReduceDatabaseName(ReadTypedName());
  if (name.empty()) {
    fileblock::ReleasePagestack();
    con_write_line("Halting...");
    throw ProgramExit{0};
  }
  ScreenDialog dialog(name);
  const LoadStatus status = session.OpenOrCreate(name, dialog);
  switch (status.end) {
    case LoadEnd::kDone:
      return name;
    case LoadEnd::kNotCreated:
      Quit(0);
    case LoadEnd::kCreateFailed:
    case LoadEnd::kCreatedMeanwhile:
      ReportSevereError("Trying to create database.", status.engine_status);
    case LoadEnd::kForeignLength:
      SoundAlarm();
      con_write_line("ERROR!  " + Cp437FromUtf8(name.view()) + ".DAT holds records of " +
                     std::to_string(status.record_length) + " bytes, not " +
                     std::to_string(kRecordLength) + ".");
      con_write_line("It is not a ZELK database.  No record was added to it.");
      Quit(1);
    default:
      break;
  }
  SoundAlarm();
  con_write_line("ERROR!  Having a problem opening your database file.");
  con_write_line("You may need to run ZELKNDX on the file before continuing.");
  // What the user can do about the two causes the message above does not cover.
  if (status.cause == fileblock::CauseKind::kInUse) {
    con_write_line(Cp437FromUtf8(name.view()) + ".DAT is in use by another program.");
  } else if (status.cause == fileblock::CauseKind::kNotClosedCorrectly) {
    con_write_line(RepairHint(Cp437FromUtf8(name.view())));
  }
  Quit(1);
}

// The end of the retry question's line for a typed name that is not a file to read: missing,
// a directory, or a FIFO, device or socket (which the screens never wait on).
std::string WhyNoInputFile(const std::string& typed) {
  FileStatus info;
  if (typed.empty() || !GetFileStatus(ResolveNameCase(typed), &info)) return " not found.";
  if (S_ISDIR(info.mode)) return " is a directory, not a ZEX file.";
  return " is not a regular file.";
}

std::string AskInputFile() {
  for (;;) {
    con_write_line();
    con_write_line();
    con_write("Enter name of file to process (e.g., ZELKLIST.ZEX)? ");
    // At most 126 characters are typed: the name is never cut.
    const std::string typed = ReadTypedName();
    std::string found;
    if (InputFileExists(typed, found)) return found;
    SoundAlarm();
    con_write_line("Error. " + Cp437FromUtf8(typed) + WhyNoInputFile(typed));
    con_write_line("Press Q to QUIT to DOS or any other key to try again...");
    if (ReadChoice() == 'Q') Quit(0);
  }
}

void ShowCompletion(std::uint32_t count, const DatabaseName& name,
                    std::uint64_t characters_changed) {
  con_clear();
  const std::string banner = CompletionBanner();
  // After a full row of 80 characters, con_write_line would leave an empty row between the banner
  // and the count.
  if (banner.size() >= 80) {
    con_write(banner);  // a full row: the cursor is on the next row already
  } else {
    con_write_line(banner);
  }
  con_write_line("Conversion complete.  " + std::to_string(count) + " records were added to " +
                 Cp437FromUtf8(name.view()));
  // Without changed characters the line is left out, and the reminder moves up from row 5 to row
  // 4.
  if (characters_changed > 0) {
    con_write_line(std::string(kCharactersChangedLabel) + std::to_string(characters_changed));
  }
  con_write_line();
  con_write_line("Remember to reindex this new data when you next activate ZELK!");
  con_write_line();
}

void RunZelkload() {
  fileblock::InitEngine();
  CheckMemory();
  RunHelpScreens();
  LoadSession session;
  const DatabaseName name = OpenDatabase(session);
  const std::string input_name = AskInputFile();
  InputFile zex;
  zex.Open(input_name);
  con_write_line("Working.  A '*' will appear as each record is processed.");
  LoadStatus status;
  try {
    status = session.Load(zex, ShowStarMark);
  } catch (const ProgramExit& exit) {
    // Ended by the user's break: a rerun of the same file would add these records again.
    if (exit.code == 255) {
      try {
        con_write_line(std::to_string(session.count()) + " records were added before the break.");
      } catch (...) {  // a terminal that is gone takes no more lines
      }
    }
    throw;
  }
  if (status.end == LoadEnd::kRecordRefused) {
    con_clear();
    con_write_line("Error.  Halting program.");
    con_write_line("Unable to add a record to the database.");
    con_write_line(FatalErrorLine(status.engine_status));
    // A rerun of the same file would add these again: the user must know how many went in.
    con_write_line(std::to_string(session.count()) + " records were added before it.");
    // A run that could not store all its records is a failure, not a normal end; the records
    // stored before stay, and the engine's exit step closes the database.
    Quit(1);
  }
  // The completion is shown only once the database is closed correctly: until then the
  // records are not safely counted.
  status = session.Close();
  if (!status.ok()) {
    // The records are in the data file, but its header does not say so: the user must know.
    con_write_line();
    con_write_line("Error.  The database was not closed correctly.");
    con_write_line(FatalErrorLine(status.engine_status));
    con_write_line(std::to_string(session.count()) + " records were added before it.");
    con_write_line(RepairHint(Cp437FromUtf8(name.view())));
    Quit(1);
  }
  ShowCompletion(session.count(), name, session.loader().characters_changed);
  zex.Close();
}

}  // namespace zelk::importer

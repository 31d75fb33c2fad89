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
#include "importer/reference_record.h"
#include "importer/severe_error.h"
#include "importer/zelk_layout.h"

namespace zelk::importer {
namespace {

using fileblock::EngineOK;
using fileblock::EngineStatus;

constexpr std::int32_t kPagestackReserve = 30000;

bool NameTakes(unsigned char c) { return TypedNameTakes(c); }

// A name typed at a prompt, as a path in the locale's encoding (the typed characters come
// in the PC set; one without a form in that encoding is refused as it is typed).
std::string ReadTypedName() { return PathFromTypedName(con_read_line(NameTakes)); }

[[noreturn]] void Quit(int code) {
  fileblock::ReleasePagestack();
  throw ProgramExit{code};
}

void CreateDatabase(const DatabaseName& name) {
  fileblock::Fileblock created = nullptr;
  fileblock::CreateFileblock(created, name.view(), static_cast<std::int32_t>(kRecordLength),
                             kZelkKeyCount, kZelkKeyTable);
  if (!EngineOK) ReportSevereError("Trying to create database.", EngineStatus);
  con_write_line("File created successfully");
  fileblock::CloseAllFileblocks();
  if (!EngineOK) ReportSevereError("Trying to create database.", EngineStatus);
}

// A data file made for other records would be cut or padded by every add; refuse it before
// anything in it changes. The fileblock was opened and not changed, so closing it leaves
// every byte as it was.
void RefuseForeignRecordLength(fileblock::Fileblock& fb, const DatabaseName& name) {
  const std::int32_t length = fileblock::RecordLengthOf(fb);
  if (length == static_cast<std::int32_t>(kRecordLength)) return;
  fileblock::CloseFileblock(fb);
  SoundAlarm();
  con_write_line("ERROR!  " + Cp437FromUtf8(name.view()) + ".DAT holds records of " +
                 std::to_string(length) + " bytes, not " + std::to_string(kRecordLength) + ".");
  con_write_line("It is not a ZELK database.  No record was added to it.");
  Quit(1);
}

}  // namespace

void CheckMemory() {
  fileblock::InitPagestack(fileblock::FreeHeap() - kPagestackReserve);
  if (EngineOK) return;
  con_clear();
  con_write_line("Insufficient memory to run this application");
  // Nothing was loaded: a failure, not a normal end.
  throw ProgramExit{1};
}

DatabaseName OpenDatabase(fileblock::Fileblock& fb) {
  con_clear();
  con_write_line("Below, enter the name of the ZELK database you want to add records to.");
  con_write("Database (up to 8 characters, .DAT extension assumed): ");
  const DatabaseName name = ReduceDatabaseName(ReadTypedName());
  if (name.empty()) {
    fileblock::ReleasePagestack();
    con_write_line("Halting...");
    throw ProgramExit{0};
  }
  if (!DatabaseExists(name.view())) {
    con_write_line("Error. Database file " + Cp437FromUtf8(name.view()) + ".DAT not found.");
    con_write_line("Press Q to Quit...any other key to create new database.");
    if (ReadChoice() == 'Q') Quit(0);
    CreateDatabase(name);
  }
  fileblock::OpenFileblock(fb, name.view());
  if (!EngineOK) {
    const fileblock::CauseKind cause = fileblock::EngineCause.kind;
    SoundAlarm();
    con_write_line("ERROR!  Having a problem opening your database file.");
    con_write_line("You may need to run ZELKNDX on the file before continuing.");
    // What the user can do about the two causes the message above does not cover.
    if (cause == fileblock::CauseKind::kInUse) {
      con_write_line(Cp437FromUtf8(name.view()) + ".DAT is in use by another program.");
    } else if (cause == fileblock::CauseKind::kNotClosedCorrectly) {
      con_write_line("Not closed correctly: zelkload --repair " + Cp437FromUtf8(name.view()) +
                     " mends it.");
    }
    Quit(1);
  }
  RefuseForeignRecordLength(fb, name);
  return name;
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
  if (banner.size() >= 80) {
    con_write(banner);  // a full row: the cursor is on the next row already
  } else {
    con_write_line(banner);
  }
  con_write_line("Conversion complete.  " + std::to_string(count) + " records were added to " +
                 Cp437FromUtf8(name.view()));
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
  fileblock::Fileblock fb = nullptr;
  const DatabaseName name = OpenDatabase(fb);
  const std::string input_name = AskInputFile();
  InputFile zex;
  zex.Open(input_name);
  con_write_line("Working.  A '*' will appear as each record is processed.");
  LoaderState loader;
  RecordCount count = 0;
  try {
    count = LoadImportText(loader, zex, fb);
  } catch (const ProgramExit& exit) {
    // Ended by the user's break: a rerun of the same file would add these records again.
    if (exit.code == 255) {
      try {
        con_write_line(std::to_string(loader.count) + " records were added before the break.");
      } catch (...) {  // a terminal that is gone takes no more lines
      }
    }
    throw;
  }
  // The completion is shown only once the database is closed correctly: until then the
  // records are not safely counted.
  fileblock::CloseFileblock(fb);
  if (!EngineOK) {
    // The records are in the data file, but its header does not say so: the user must know.
    const std::int16_t status = EngineStatus;
    con_write_line();
    con_write_line("Error.  The database was not closed correctly.");
    con_write_line(FatalErrorLine(status));
    con_write_line(std::to_string(count) + " records were added before it.");
    con_write_line("Not closed correctly: zelkload --repair " + Cp437FromUtf8(name.view()) +
                   " mends it.");
    Quit(1);
  }
  ShowCompletion(count, name, loader.characters_changed);
  zex.Close();
}

}  // namespace zelk::importer

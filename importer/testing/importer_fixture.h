#ifndef ZELK_IMPORTER_TESTING_IMPORTER_FIXTURE_H_
#define ZELK_IMPORTER_TESTING_IMPORTER_FIXTURE_H_

// Shared fixture of the importer's tests: the console on a fake terminal, every file in memory
// (the engine's POSIX layer with a fault injector above it, and the ZEX files the loader reads,
// all through the file seam), and verbs that run the program and read the stored records back.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/exit_steps.h"
#include "common/program_exit.h"
#include "common/testing/console_test_scope.h"
#include "common/testing/memory_file_system.h"
#include "common/zex_format.h"
#include "fileblock/engine.h"
#include "fileblock/posix_file_layer.h"
#include "fileblock/testing/faulty_file_layer.h"
#include "importer/front_end.h"
#include "importer/reference_record.h"

namespace zelk::importer {

class ImporterTest : public ::testing::Test {
 protected:
  using Bytes = zelk::testing::MemoryFileSystem::Bytes;

  ImporterTest() { mem_.SetCurrentDirectory(dir_); }
  void SetUp() override {
    fileblock::SetHeapCapacity(327680);
    fileblock::InitEngine();
    fileblock::SetFileLayer(&faulty_);
  }
  void TearDown() override {
    RunExitSteps();
    faulty_.Clear();
    fileblock::CloseAllFileblocks();
    fileblock::ReleasePagestack();
    fileblock::InitEngine();
    RunExitSteps();
    fileblock::SetFileLayer(nullptr);
    fileblock::SetHeapCapacity(327680);
  }

  // Puts a file of exactly these bytes into the current directory; returns its full name.
  std::string WriteZex(const std::string& name, std::string_view bytes) {
    mem_.SetText(name, bytes);
    inputs_.insert(name);
    return dir_ + "/" + name;
  }
  // The names of the files in memory but the ZEX files WriteZex put: the databases' files.
  std::vector<std::string> DatabaseFiles() const {
    std::vector<std::string> names;
    for (std::string& name : mem_.FileNames()) {
      if (inputs_.count(name) == 0) names.push_back(std::move(name));
    }
    return names;
  }

  // Creates a ZELK database (1071-byte records, five keys) and closes it.
  void CreateDatabase(const std::string& name, std::int32_t record_length = 1071) {
    static constexpr fileblock::KeyTableEntry kKeys[5] = {
        {20, 1}, {25, 1}, {30, 1}, {20, 1}, {15, 1}};
    fileblock::Fileblock fb = nullptr;
    fileblock::CreateFileblock(fb, name, record_length, 5, kKeys);
    ASSERT_TRUE(fileblock::EngineOK) << fileblock::EngineStatus;
    fileblock::CloseAllFileblocks();
    ASSERT_TRUE(fileblock::EngineOK) << fileblock::EngineStatus;
  }

  // Runs the whole program as main() would: the end-of-run steps follow whatever way the run
  // ended. Returns the exit code.
  int RunProgram() {
    int code = 0;
    try {
      RunZelkload();
    } catch (const ProgramExit& e) {
      code = e.code;
    } catch (const platform::ScriptExhausted&) {
      ADD_FAILURE() << "the program waited for more input than the test scripted";
      code = -1;
    }
    RunExitSteps();
    return code;
  }

  // Keys that take the run past the help screens to the database prompt.
  void TypeBegin() { term().PushText("B"); }
  void TypeLine(std::string_view text) {
    term().PushText(text);
    term().PushKey('\r');
  }

  platform::FakeTerminal& term() { return scope_.term(); }
  std::string Row(int row) const { return scope_.Row(row); }
  // A row without its trailing blanks.
  std::string Line(int row) const {
    std::string r = scope_.Row(row);
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
  // The row that holds `text` at its start, or 0.
  int RowStartingWith(std::string_view text) const {
    for (int row = 1; row <= 25; ++row) {
      if (Row(row).compare(0, text.size(), text) == 0) return row;
    }
    return 0;
  }

  const Bytes& File(const std::string& name) const { return mem_.FileBytes(name); }
  static std::int32_t Int32At(const Bytes& b, std::size_t offset) {
    if (b.size() < offset + 4) return -12345;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[offset]) |
                                     static_cast<std::uint32_t>(b[offset + 1]) << 8 |
                                     static_cast<std::uint32_t>(b[offset + 2]) << 16 |
                                     static_cast<std::uint32_t>(b[offset + 3]) << 24);
  }
  // Record slot n (1-based) of a data file of 1071-byte slots.
  static Bytes Slot(const Bytes& dat, std::size_t n) {
    if (dat.size() < (n + 1) * kRecordLength) return {};
    return Bytes(dat.begin() + static_cast<std::ptrdiff_t>(n * kRecordLength),
                 dat.begin() + static_cast<std::ptrdiff_t>((n + 1) * kRecordLength));
  }
  // The text of one field of a stored record.
  static std::string FieldText(const Bytes& record, zex::Field f) {
    std::size_t at = kSlotOffset[static_cast<std::size_t>(f)];
    return std::string(reinterpret_cast<const char*>(&record[at + 1]), record[at]);
  }

  testing::ConsoleTestScope scope_;
  zelk::testing::MemoryFileSystem mem_;
  fileblock::PosixFileLayer posix_;
  fileblock::FaultyFileLayer faulty_{posix_};
  // The current directory, where the databases and ZEX files are. The name's length is the one
  // the screen tests' wrapped prompt lines were laid out for (a temporary directory's).
  const std::string dir_ = "/tmp/zelkload_test_memory";
  std::set<std::string> inputs_;
};

}  // namespace zelk::importer

#endif  // ZELK_IMPORTER_TESTING_IMPORTER_FIXTURE_H_

// zelkload_bench ZEX DBNAME: loads the ZEX import text into the database DBNAME with the code
// zelkload runs, without its screens: the page buffers, the database created when missing
// (1071-byte records, five keys), opened, its record length checked, every record added,
// closed. The marks of the records go nowhere. Prints records, seconds, records/s, MB/s
// (ZEX megabytes, 10^6 bytes, per second) and the peak memory of the process.

#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "common/exit_steps.h"
#include "common/file_seam.h"
#include "common/program_exit.h"
#include "fileblock/engine.h"
#include "importer/database_name.h"
#include "importer/import_loader.h"
#include "importer/reference_record.h"

namespace {

namespace fb = zelk::fileblock;
namespace imp = zelk::importer;

int Fail(const char* what) {
  std::fprintf(stderr, "zelkload_bench: %s: %d %s\n", what, fb::EngineStatus,
               fb::StatusText(fb::EngineStatus).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zelkload_bench ZEX DBNAME\n");
    return 2;
  }
  const std::string zex_name = argv[1];
  const imp::DatabaseName name = imp::ReduceDatabaseName(argv[2]);
  struct stat info {};
  const double bytes = stat(argv[1], &info) == 0 ? static_cast<double>(info.st_size) : 0.0;
  int code = 0;
  try {
    const auto start = std::chrono::steady_clock::now();
    fb::InitEngine();
    fb::InitPagestack(fb::FreeHeap() - 30000);
    if (!fb::EngineOK) return Fail("page buffers");
    if (!imp::DatabaseExists(name.view())) {
      static constexpr fb::KeyTableEntry kKeys[5] = {{20, 1}, {25, 1}, {30, 1}, {20, 1}, {15, 1}};
      fb::Fileblock created = nullptr;
      fb::CreateFileblock(created, name.view(), imp::kRecordLength, 5, kKeys);
      if (!fb::EngineOK) return Fail("create");
      fb::CloseAllFileblocks();
      if (!fb::EngineOK) return Fail("create");
    }
    fb::Fileblock db = nullptr;
    fb::OpenFileblock(db, name.view());
    if (!fb::EngineOK) return Fail("open");
    if (fb::RecordLengthOf(db) != static_cast<std::int32_t>(imp::kRecordLength)) {
      std::fprintf(stderr, "zelkload_bench: record length %d\n", fb::RecordLengthOf(db));
      return 1;
    }
    std::string found;
    if (!imp::InputFileExists(zex_name, found)) {
      std::fprintf(stderr, "zelkload_bench: %s not found\n", zex_name.c_str());
      return 1;
    }
    zelk::InputFile zex;
    zex.Open(found);
    imp::LoaderState loader;
    const imp::RecordCount count = imp::LoadImportText(loader, zex, db, [] {});
    fb::CloseFileblock(db);
    if (!fb::EngineOK) return Fail("close");
    zex.Close();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("zelkload_bench: %u records in %.3f s: %.0f records/s, %.1f MB/s, max_rss_kb %ld\n",
                count, seconds, seconds > 0 ? count / seconds : 0.0,
                seconds > 0 ? bytes / 1e6 / seconds : 0.0, usage.ru_maxrss);
  } catch (const zelk::RuntimeError& error) {
    std::fprintf(stderr, "%s\n", zelk::RuntimeErrorLine(error).c_str());
    code = error.number;
  } catch (const zelk::ProgramExit& exit) {
    // A refused record ends the load as it ends zelkload.
    std::fprintf(stderr, "zelkload_bench: the engine refused a record: %d %s\n", fb::EngineStatus,
                 fb::StatusText(fb::EngineStatus).c_str());
    code = exit.code;
  }
  zelk::RunExitSteps();
  return code;
}

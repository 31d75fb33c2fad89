// Fuzz target for the engine's open, repair, add and close over damaged files.
//
// Input layout: byte 0 flags (bit 0: a dialog file exists, bit 1: the Pagestack is set up,
// bits 2 and 3: how many records to add, bit 4: the roll-forward repair runs first, as
// `zelkload --repair` runs it; a repair that succeeds must leave a database that opens, and a
// second repair must change nothing), bytes 1-2 and 3-4 the lengths of NAME.DAT and
// NAME.IX (little-endian, cut to what the input holds), then those two files' bytes, and the
// rest is NAME.DIA. The engine's POSIX layer works on files in memory, which abort on any write
// at a negative offset or past 2^31 - 1; here we check that no file grows by more than the
// records added.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/testing/memory_file_system.h"
#include "fileblock/engine.h"
#include "fileblock/posix_file_layer.h"
#include "fileblock/roll_forward.h"
#include "importer/zelk_layout.h"

namespace fb = zelk::fileblock;

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fileblock_fuzz: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const std::uint8_t flags = data[0];
  std::size_t dat_len = data[1] | data[2] << 8;
  std::size_t ix_len = data[3] | data[4] << 8;
  std::size_t pos = 5;
  if (dat_len > size - pos) dat_len = size - pos;
  const std::vector<std::uint8_t> dat(data + pos, data + pos + dat_len);
  pos += dat_len;
  if (ix_len > size - pos) ix_len = size - pos;
  const std::vector<std::uint8_t> ix(data + pos, data + pos + ix_len);
  pos += ix_len;
  const std::vector<std::uint8_t> dia(data + pos, data + size);

  zelk::testing::MemoryFileSystem mem;
  mem.SetFile("FUZZ.DAT", dat);
  mem.SetFile("FUZZ.IX", ix);
  if (flags & 1) mem.SetFile("FUZZ.DIA", dia);
  fb::PosixFileLayer layer;
  fb::SetFileLayer(&layer);
  fb::InitEngine();
  if (flags & 2) fb::InitPagestack(fb::FreeHeap() - 30000);

  if (flags & 16) {
    const fb::ExpectedShape shape{1071, zelk::importer::kZelkKeyCount,
                                  zelk::importer::kZelkKeyTable, zelk::importer::CheckZelkRecord};
    fb::RepairReport report;
    fb::RepairDatabase("FUZZ", shape, report);
    Check(fb::EngineOK == (fb::EngineStatus == 0), "repair: EngineOK and EngineStatus disagree");
    Check(mem.OpenDescriptors() == 0, "the repair left a file open");
    if (fb::EngineOK) {
      const auto mended_dat = mem.FileBytes("FUZZ.DAT");
      const auto mended_ix = mem.FileBytes("FUZZ.IX");
      fb::RepairDatabase("FUZZ", shape, report);
      Check(fb::EngineOK, "a second repair failed");
      Check(!report.mended, "a second repair found the update flag set");
      Check(mem.FileBytes("FUZZ.DAT") == mended_dat && mem.FileBytes("FUZZ.IX") == mended_ix,
            "a second repair changed the database");
    }
  }

  fb::Fileblock handle = nullptr;
  fb::OpenFileblock(handle, "FUZZ");
  Check(fb::EngineOK == (fb::EngineStatus == 0), "EngineOK and EngineStatus disagree");
  Check(fb::EngineOK == (handle != nullptr), "open result and handle disagree");
  int added = 0;
  std::int64_t record_length = 0;
  if (fb::EngineOK) {
    record_length = fb::RecordLengthOf(handle);
    Check(record_length >= 21, "an open fileblock with a record length below 21");
    const int adds = (flags >> 2) & 3;
    if (record_length <= (1 << 20)) {
      std::vector<std::uint8_t> record(static_cast<std::size_t>(record_length), 0x5A);
      for (int i = 0; i < adds; ++i) {
        fb::RecordNumber number = 0;
        fb::AddRecord(handle, number, record.data(), record.size());
        if (fb::EngineOK) {
          Check(number >= 1, "a record stored in slot 0 or below");
          ++added;
        }
      }
    }
    fb::CloseFileblock(handle);
    Check(handle == nullptr, "the fileblock stayed open");
  }
  fb::CloseAllFileblocks();
  Check(mem.OpenDescriptors() == 0, "a file was left open");

  const auto grown = [&](const char* name, std::size_t before) {
    return mem.FileBytes(name).size() > before;
  };
  // A repair may finish a creation: a data file of one header slot, an index of its header row.
  const std::size_t dat_floor = (flags & 16) && dat.size() < 1071 ? 1071 : dat.size();
  const std::size_t ix_floor = (flags & 16) && ix.size() < 9640 ? 9640 : ix.size();
  Check(!grown("FUZZ.DAT", dat_floor + static_cast<std::size_t>(added * record_length)),
        "the data file grew by more than the records added");
  Check(!grown("FUZZ.IX", ix_floor), "the index file grew");
  if (flags & 1) Check(!grown("FUZZ.DIA", dia.size() < 1 ? 1 : dia.size()), "the dialog grew");

  fb::ReleasePagestack();
  fb::InitEngine();
  fb::SetFileLayer(nullptr);
  return 0;
}

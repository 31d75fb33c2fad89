// Fuzz target for the ZEX loader: arbitrary bytes as a ZEX file, loaded into a new database in
// memory. Every stored record must equal what a plain, separate reading of the same bytes by
// the format's rules gives (first line dropped, "**" anywhere a separator, labels at column 1
// with their blank, capacities, the later line winning, text after the last separator
// dropped; CR, CR LF, lone LF as data, Ctrl-Z, lines cut at 255), and the database must close
// correctly with exactly that many records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "common/file_seam.h"
#include "common/testing/memory_file_system.h"
#include "common/utf8_to_cp437.h"
#include "fileblock/engine.h"
#include "fileblock/posix_file_layer.h"
#include "importer/import_loader.h"

namespace fb = zelk::fileblock;

namespace {

void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "zex_loader_fuzz: %s\n", what);
    std::abort();
  }
}

constexpr std::size_t kRecordLength = 1071;
struct Slot {
  const char* label;
  std::size_t offset, capacity;
};
// The record's slots in record order.
constexpr std::array<Slot, 16> kSlots = {{
    {"A1: ", 4, 70},
    {"A2: ", 75, 70},
    {"T1: ", 146, 70},
    {"T2: ", 217, 70},
    {"T3: ", 288, 70},
    {"PB: ", 359, 70},
    {"P2: ", 430, 70},
    {"CL: ", 501, 40},
    {"SU: ", 542, 30},
    {"DE: ", 573, 60},
    {"N1: ", 645, 70},
    {"N2: ", 716, 70},
    {"N3: ", 787, 70},
    {"N4: ", 858, 70},
    {"N5: ", 929, 70},
    {"N6: ", 1000, 70},
}};

// The checker below is not the code under test: it is built without coverage
// instrumentation, so its branches neither cost time nor steer the fuzzer.
#define ZEX_FUZZ_CHECKER __attribute__((no_sanitize("coverage")))

// The plain reading's state between lines: the fields read since the last separator and the
// records it has given.
struct PlainReading {
  std::array<std::string_view, kSlots.size()> fields{};
  std::array<std::uint8_t, kRecordLength> record{};
  std::size_t records = 0;
};

// One line of the plain reading (not the first, which is never examined). At a separator the
// record is built from the fields and compared with the slot of the same number in `dat`
// (which holds `stored` records), all 1071 bytes of it.
ZEX_FUZZ_CHECKER void PlainLine(PlainReading& r, std::string_view line, const std::uint8_t* dat,
                                std::size_t stored) {
  std::string_view* field = r.fields.data();
  if (line.find("**") != std::string_view::npos) {
    std::uint8_t* record = r.record.data();
    std::memset(record, 0, kRecordLength);
    for (const Slot& slot : kSlots) {
      record[slot.offset] = static_cast<std::uint8_t>(field->size());
      if (!field->empty()) std::memcpy(record + slot.offset + 1, field->data(), field->size());
      *field++ = {};
    }
    ++r.records;
    Check(r.records <= stored, "record count differs from the plain reading");
    Check(std::memcmp(dat + r.records * kRecordLength, record, kRecordLength) == 0,
          "a stored record differs");
    return;
  }
  for (const Slot& slot : kSlots) {
    if (line.size() >= 4 && std::memcmp(line.data(), slot.label, 4) == 0) {
      *field = line.substr(4, slot.capacity);
    }
    ++field;
  }
}

// Reads `text` by the format's rules, apart from the loader, and compares every record this
// plain reading gives with the stored one (PlainLine). A byte-order mark is dropped; the first
// line end decides the kind: LF first, every LF ends a line and a CR right before it belongs
// to the line end; otherwise lines end at CR, an LF right after the CR belongs to the line end
// and a lone LF is data. Ctrl-Z ends the text. A UTF-8 line is put into the PC set, then every
// line is cut at 255. Returns the number of records the plain reading gives.
ZEX_FUZZ_CHECKER std::size_t CompareWithPlainReading(std::string_view text, const std::uint8_t* dat,
                                                     std::size_t stored) {
  PlainReading reading;
  // Converted lines live until the record that may hold their text is compared.
  std::deque<std::string> converted;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::size_t end = text.find('\x1A');
  if (end != text.npos) text = text.substr(0, end);
  const std::size_t first_cr = text.find('\r');
  const std::size_t first_lf = text.find('\n');
  const bool unix_file = first_lf != text.npos && (first_cr == text.npos || first_lf < first_cr);
  bool first = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::string_view line;
    if (unix_file) {
      const std::size_t lf = text.find('\n', pos);
      const std::size_t stop = lf == text.npos ? text.size() : lf;
      line = text.substr(pos, stop - pos);
      if (lf != text.npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      pos = lf == text.npos ? stop : stop + 1;
    } else {
      const std::size_t cr = text.find('\r', pos);
      const std::size_t stop = cr == text.npos ? text.size() : cr;
      line = text.substr(pos, stop - pos);
      pos = stop == text.size() ? stop : stop + 1;
      if (cr != text.npos && pos < text.size() && text[pos] == '\n') ++pos;
    }
    if (first) {
      first = false;
      continue;
    }
    if (zelk::FindHighByte(line.data(), line.data() + line.size()) != line.data() + line.size()) {
      converted.push_back(zelk::Cp437FromUtf8(line));
      line = converted.back();
    }
    line = line.substr(0, 255);
    const bool separator = line.find("**") != std::string_view::npos;
    PlainLine(reading, line, dat, stored);
    if (separator) converted.clear();
  }
  return reading.records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // One file system in memory for the whole run, under the engine's POSIX layer; a database is
  // only ever created new, so the last input's files go first.
  static zelk::testing::MemoryFileSystem& mem = *new zelk::testing::MemoryFileSystem;
  static fb::PosixFileLayer& layer = *new fb::PosixFileLayer;
  fb::SetFileLayer(&layer);
  fb::InitEngine();
  mem.RemoveFile("FUZZ.DAT");
  mem.RemoveFile("FUZZ.IX");
  mem.SetText("IN.ZEX", text);
  constexpr fb::KeyTableEntry kKeys[5] = {{20, 1}, {25, 1}, {30, 1}, {20, 1}, {15, 1}};
  fb::Fileblock handle = nullptr;
  fb::CreateFileblock(handle, "FUZZ", kRecordLength, 5, kKeys);
  Check(fb::EngineOK, "create failed");
  fb::CloseAllFileblocks();
  handle = nullptr;
  fb::OpenFileblock(handle, "FUZZ");
  Check(fb::EngineOK, "open failed");

  zelk::importer::RecordCount count = 0;
  {
    zelk::InputFile zex;
    zex.Open("IN.ZEX");
    zelk::importer::LoaderState loader;
    count = zelk::importer::LoadImportText(loader, zex, handle, [] {});
  }
  fb::CloseFileblock(handle);
  Check(fb::EngineOK, "close failed");
  Check(mem.OpenDescriptors() == 0, "a file was left open");

  const zelk::testing::MemoryFileSystem::Bytes& dat = mem.FileBytes("FUZZ.DAT");
  Check(dat.size() == (count + 1) * kRecordLength, "data file length");
  Check(dat[20] == 0, "update flag left set");
  Check(CompareWithPlainReading(text, dat.data(), count) == count,
        "record count differs from the plain reading");
  fb::InitEngine();
  fb::SetFileLayer(nullptr);
  return 0;
}

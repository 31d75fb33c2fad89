// Fuzz target for the ZEX loader: arbitrary bytes as a ZEX file, loaded into a new database in
// memory. Every stored record must equal what a plain, separate reading of the same bytes by
// the format's rules gives (first line dropped, "**" anywhere a separator, labels at column 1
// with their blank, capacities, the later line winning, text after the last separator
// dropped; a byte-order mark dropped, Unix or DOS line ends by the first line end, Ctrl-Z,
// UTF-8 lines in the PC set, lines cut at 255), and the database must close correctly with
// exactly that many records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_file.h"
#include "common/utf8_to_cp437.h"
#include "converter/memory_files.h"
#include "fileblock/engine.h"
#include "fileblock/mem_file_layer.h"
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

// The text lines of `text`, each put into the PC set when it is UTF-8, then cut at 255.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::size_t end = text.find('\x1A');
  if (end != text.npos) text = text.substr(0, end);
  const std::size_t first_cr = text.find('\r');
  const std::size_t first_lf = text.find('\n');
  const bool unix_file = first_lf != text.npos && (first_cr == text.npos || first_lf < first_cr);
  auto add = [&](std::string_view line) {
    lines.push_back(zelk::Cp437FromUtf8(line).substr(0, 255));
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (unix_file) {
      std::size_t lf = text.find('\n', pos);
      std::size_t stop = lf == text.npos ? text.size() : lf;
      std::string_view line = text.substr(pos, stop - pos);
      if (lf != text.npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      add(line);
      pos = lf == text.npos ? stop : stop + 1;
      continue;
    }
    std::size_t cr = text.find('\r', pos);
    std::size_t stop = cr == text.npos ? text.size() : cr;
    add(text.substr(pos, stop - pos));
    pos = stop == text.size() ? stop : stop + 1;
    if (cr != text.npos && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}

std::vector<std::vector<std::uint8_t>> ExpectedRecords(std::string_view text) {
  std::vector<std::vector<std::uint8_t>> records;
  std::array<std::string, 16> fields;
  const std::vector<std::string> lines = Lines(text);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.find("**") != std::string::npos) {
      std::vector<std::uint8_t> record(kRecordLength, 0);
      for (std::size_t f = 0; f < kSlots.size(); ++f) {
        record[kSlots[f].offset] = static_cast<std::uint8_t>(fields[f].size());
        for (std::size_t k = 0; k < fields[f].size(); ++k)
          record[kSlots[f].offset + 1 + k] = static_cast<std::uint8_t>(fields[f][k]);
        fields[f].clear();
      }
      records.push_back(std::move(record));
      continue;
    }
    for (std::size_t f = 0; f < kSlots.size(); ++f) {
      if (line.compare(0, 4, kSlots[f].label) == 0 && line.size() >= 4) {
        fields[f] = line.substr(4, kSlots[f].capacity);
      }
    }
  }
  return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  fb::MemFileLayer mem;
  fb::SetFileLayer(&mem);
  fb::InitEngine();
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
    zelk::converter::MemoryFiles files;
    files.Put("IN.ZEX", text);
    zelk::InputFile zex;
    zex.Open("IN.ZEX");
    count = zelk::importer::LoadImportText(zex, handle, zelk::importer::ShowNoMark);
  }
  fb::CloseFileblock(handle);
  Check(fb::EngineOK, "close failed");

  const auto expected = ExpectedRecords(text);
  Check(count == expected.size(), "record count differs from the plain reading");
  const fb::MemFileLayer::Bytes& dat = mem.FileBytes("FUZZ.DAT");
  Check(dat.size() == (count + 1) * kRecordLength, "data file length");
  Check(dat[20] == 0, "update flag left set");
  for (std::size_t r = 0; r < expected.size(); ++r) {
    for (std::size_t b = 0; b < kRecordLength; ++b) {
      Check(dat[(r + 1) * kRecordLength + b] == expected[r][b], "a stored record differs");
    }
  }
  fb::InitEngine();
  fb::SetFileLayer(nullptr);
  return 0;
}

// fileblock_bench N [NAME]: creates the database NAME (default BENCH: BENCH.DAT and BENCH.IX in
// the current directory) with ZELKLOAD's record length and keys, adds N records of 1071 bytes,
// closes it, and prints the rate. The time runs from the open to the end of the close.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fileblock/engine.h"

namespace fb = zelk::fileblock;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: fileblock_bench N [NAME]\n");
    return 2;
  }
  const long n = std::atol(argv[1]);
  const std::string name = argc > 2 ? argv[2] : "BENCH";
  const fb::KeyTableEntry keys[5] = {{20, 1}, {25, 1}, {30, 1}, {20, 1}, {15, 1}};
  fb::InitEngine();
  fb::InitPagestack(fb::FreeHeap() - 30000);
  fb::Fileblock handle = nullptr;
  fb::CreateFileblock(handle, name, 1071, 5, keys);
  fb::CloseAllFileblocks();
  if (!fb::EngineOK) {
    std::fprintf(stderr, "create failed: %d %s\n", fb::EngineStatus,
                 fb::StatusText(fb::EngineStatus).c_str());
    return 1;
  }
  std::vector<std::uint8_t> record(1071);
  const auto start = std::chrono::steady_clock::now();
  fb::OpenFileblock(handle, name);
  if (!fb::EngineOK) {
    std::fprintf(stderr, "open failed: %d\n", fb::EngineStatus);
    return 1;
  }
  fb::RecordNumber number = 0;
  for (long i = 0; i < n; ++i) {
    record[4] = static_cast<std::uint8_t>(i);
    fb::AddRecord(handle, number, record.data(), record.size());
    if (!fb::EngineOK) {
      std::fprintf(stderr, "add %ld failed: %d\n", i + 1, fb::EngineStatus);
      return 1;
    }
  }
  fb::CloseFileblock(handle);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!fb::EngineOK) {
    std::fprintf(stderr, "close failed: %d\n", fb::EngineStatus);
    return 1;
  }
  std::printf("fileblock_bench: %ld records in %.3f s: %.0f records/s, %.1f MB/s\n", n, seconds,
              n / seconds, n * 1071.0 / seconds / 1e6);
  return 0;
}

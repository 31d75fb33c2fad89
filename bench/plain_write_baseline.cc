// plain_write_baseline N [FILE]: the plain loop the engine's add path is measured against:
// one write() of 1071 bytes per record into a new file (default PLAIN.DAT), then close.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: plain_write_baseline N [FILE]\n");
    return 2;
  }
  const long n = std::atol(argv[1]);
  const char* path = argc > 2 ? argv[2] : "PLAIN.DAT";
  std::vector<unsigned char> record(1071);
  const auto start = std::chrono::steady_clock::now();
  const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) {
    std::perror(path);
    return 1;
  }
  for (long i = 0; i < n; ++i) {
    record[4] = static_cast<unsigned char>(i);
    if (write(fd, record.data(), record.size()) != static_cast<ssize_t>(record.size())) {
      std::perror("write");
      return 1;
    }
  }
  close(fd);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("plain_write_baseline: %ld records in %.3f s: %.0f records/s, %.1f MB/s\n", n,
              seconds, n / seconds, n * 1071.0 / seconds / 1e6);
  return 0;
}

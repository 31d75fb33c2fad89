// plain_lines_baseline INPUT OUTPUT [WRITE_RATIO]
// The floor for the converter's speed: reads INPUT once through a 64 KiB buffer, finds every
// CR-ended line, copies it (at most 255 bytes) into a line buffer and writes lines to OUTPUT
// until about WRITE_RATIO (default 0.15) of the bytes read have been written, the share a
// conversion writes. Prints lines, seconds and MB/s (10^6 bytes per second).

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: plain_lines_baseline INPUT OUTPUT [WRITE_RATIO]\n");
    return 2;
  }
  double ratio = argc == 4 ? std::atof(argv[3]) : 0.15;
  auto start = std::chrono::steady_clock::now();
  int in = open(argv[1], O_RDONLY);
  int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (in < 0 || out < 0) {
    std::perror("open");
    return 1;
  }
  static char buffer[64 * 1024];
  static char out_buffer[64 * 1024];
  char line[256];
  std::size_t line_length = 0;
  std::size_t out_used = 0;
  unsigned long long lines = 0, read_total = 0, written = 0;
  for (;;) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0) {
      std::perror("read");
      return 1;
    }
    if (got == 0) break;
    read_total += static_cast<unsigned long long>(got);
    const char* p = buffer;
    const char* end = buffer + got;
    while (p < end) {
      const char* cr =
          static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(end - p)));
      const char* stop = cr != nullptr ? cr : end;
      std::size_t n = static_cast<std::size_t>(stop - p);
      if (line_length < 255) {
        std::size_t take = n < 255 - line_length ? n : 255 - line_length;
        std::memcpy(line + line_length, p, take);
        line_length += take;
      }
      if (cr == nullptr) break;
      ++lines;
      if (static_cast<double>(written) < static_cast<double>(read_total) * ratio) {
        if (out_used + line_length + 2 > sizeof out_buffer) {
          if (write(out, out_buffer, out_used) != static_cast<ssize_t>(out_used)) return 1;
          out_used = 0;
        }
        std::memcpy(out_buffer + out_used, line, line_length);
        out_buffer[out_used + line_length] = '\r';
        out_buffer[out_used + line_length + 1] = '\n';
        out_used += line_length + 2;
        written += line_length + 2;
      }
      line_length = 0;
      p = cr + 1;
      if (p < end && *p == '\n') ++p;  // an LF split from its CR by a refill stays in the data
    }
  }
  if (out_used > 0 && write(out, out_buffer, out_used) != static_cast<ssize_t>(out_used)) return 1;
  close(in);
  close(out);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("plain_lines_baseline: lines %llu written %llu seconds %.3f MB/s %.1f\n", lines,
              written, seconds,
              seconds > 0 ? static_cast<double>(read_total) / 1e6 / seconds : 0.0);
  return 0;
}

#ifndef ZELK_COMMON_TESTING_FAILING_READS_H_
#define ZELK_COMMON_TESTING_FAILING_READS_H_

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

#include "common/file_seam.h"

namespace zelk::testing {

// A disk that goes bad in the middle of a file: put ReadFailingAfterTheLimit in a FileOps table
// as its `read`, and the reads made through it hand over the next g_readable_bytes bytes (of
// the real files), then fail with EIO.
inline std::size_t g_readable_bytes = 0;
inline ssize_t ReadFailingAfterTheLimit(int fd, void* buffer, std::size_t count) {
  if (g_readable_bytes == 0) {
    errno = EIO;
    return -1;
  }
  const ssize_t got =
      PosixFileOps().read(fd, buffer, count < g_readable_bytes ? count : g_readable_bytes);
  if (got > 0) g_readable_bytes -= static_cast<std::size_t>(got);
  return got;
}

}  // namespace zelk::testing

#endif  // ZELK_COMMON_TESTING_FAILING_READS_H_

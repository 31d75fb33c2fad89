#include "common/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelk {
namespace {

// In a child: closes the descriptors of `closed` (a bit per descriptor), fills them, then opens
// a file, which must not land on 0 to 2. Exit code 0 when every closed one is now /dev/null.
int RunWithClosed(unsigned closed) {
  const pid_t child = ::fork();
  if (child == 0) {
    struct stat null_status {};
    if (::stat("/dev/null", &null_status) != 0) ::_exit(10);
    for (int fd = 0; fd <= 2; ++fd) {
      if ((closed & (1u << fd)) != 0) ::close(fd);
    }
    if (!OpenMissingStandardDescriptors()) ::_exit(11);
    for (int fd = 0; fd <= 2; ++fd) {
      struct stat status {};
      if (::fstat(fd, &status) != 0) ::_exit(12);
      if ((closed & (1u << fd)) != 0 && status.st_rdev != null_status.st_rdev) ::_exit(13);
      if (WasClosedAtStart(fd) != ((closed & (1u << fd)) != 0)) ::_exit(15);
    }
    const int data = ::open("/dev/null", O_RDONLY);
    ::_exit(data > 2 ? 0 : 14);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(StandardDescriptorsTest, FillsEveryClosedOneWithDevNull) {
  for (unsigned closed = 0; closed < 8; ++closed) {
    EXPECT_EQ(RunWithClosed(closed), 0) << "closed set " << closed;
  }
}

}  // namespace
}  // namespace zelk

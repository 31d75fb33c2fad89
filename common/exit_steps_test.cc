#include "common/exit_steps.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>

#include "common/file_seam.h"
#include "common/program_exit.h"
#include "common/testing/temp_dir.h"

namespace zelk {
namespace {

TEST(ExitStepsTest, RunLatestFirstOnceEvenWhenOneThrows) {
  std::string order;
  AddExitStep([&] { order += "engine-close;"; });
  AddExitStep([&] {
    order += "throws;";
    throw std::runtime_error("boom");
  });
  AddExitStep([&] { order += "restore;"; });
  RunExitSteps();
  EXPECT_EQ(order, "restore;throws;engine-close;");
  RunExitSteps();
  EXPECT_EQ(order, "restore;throws;engine-close;");
}

TEST(ExitStepsTest, SignalsOnlySetTheBreakFlag) {
  InstallBreakSignals();
  ClearBreakRequest();
  EXPECT_FALSE(BreakRequested());
  std::raise(SIGTERM);
  EXPECT_TRUE(BreakRequested());
  ClearBreakRequest();
  std::raise(SIGINT);
  EXPECT_TRUE(BreakRequested());
  ClearBreakRequest();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

// Under a file-size limit (ulimit -f) the write past it fails with EFBIG and takes the
// normal error path, instead of SIGXFSZ killing the program. Run in a child process, whose
// limit and signals the test process does not share.
TEST(ExitStepsTest, FileSizeLimitFailsTheWriteInsteadOfKilling) {
  testing::TempDirScope temp("exit_steps_test.");
  const std::string path = temp.Full("OUT.ZEX");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstallBreakSignals();
    rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      OutputFile out;
      out.Create(path);
      out.Write(std::string(10000, 'x'));
      out.Close();
    } catch (const RuntimeError& e) {
      _exit(e.place == "writing " + path ? e.number : 100);
    }
    _exit(101);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
}

}  // namespace
}  // namespace zelk

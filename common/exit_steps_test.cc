#include "common/exit_steps.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace zelk

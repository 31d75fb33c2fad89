/*
 * Feeds GuardRun one body per way of ending and compares all four RunEnd fields, so a field that
 * should keep its default is checked too.
 */
#include "common/run_guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "common/program_exit.h"

namespace zelk {
namespace {

TEST(RunGuardTest, EveryWayOutBecomesAnEnd) {
  struct Case {
    const char* what;
    std::function<int()> body;
    RunEnd::Way way;
    int code;
    std::string place;
    std::string internal;
  };
  // The throwing lambdas spell out `-> int` because without a return statement their type would be
  // deduced as void, which std::function<int()> does not accept.
  const Case cases[] = {
      {"returns", [] { return 3; }, RunEnd::Way::kReturned, 3, "", ""},
      {"program exit", []() -> int { throw ProgramExit{255}; }, RunEnd::Way::kProgramExit, 255, "",
       ""},
      {"runtime error", []() -> int { throw RuntimeError(5, "reading in.zex"); },
       RunEnd::Way::kRuntimeError, 5, "reading in.zex", ""},
      {"standard exception", []() -> int { throw std::runtime_error("boom"); },
       RunEnd::Way::kInternal, 1, "", "Internal error: boom"},
      {"anything else", []() -> int { throw 42; }, RunEnd::Way::kInternal, 1, "",
       "Internal error."},
  };
  for (const Case& c : cases) {
    // Names the row in each failure below, as the checks themselves do not.
    SCOPED_TRACE(c.what);
    const RunEnd end = GuardRun(c.body);
    EXPECT_EQ(end.way, c.way);
    EXPECT_EQ(end.code, c.code);
    EXPECT_EQ(end.place, c.place);
    EXPECT_EQ(end.internal, c.internal);
  }
}

}  // namespace
}  // namespace zelk

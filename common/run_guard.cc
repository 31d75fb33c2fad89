/*
 * Turns a body's return or exception into a RunEnd, so callers handle plain values.
 */
#include "common/run_guard.h"

#include <exception>

#include "common/program_exit.h"

namespace zelk {

RunEnd GuardRun(const std::function<int()>& body) {
  RunEnd end;
  // RuntimeError derives from ProgramExit, so its handler must come first; placed after, it would
  // never run and the place would be lost.
  try {
    end.code = body();
  } catch (const RuntimeError& e) {
    end.way = RunEnd::Way::kRuntimeError;
    end.code = e.number;
    end.place = e.place;
  } catch (const ProgramExit& e) {
    end.way = RunEnd::Way::kProgramExit;
    end.code = e.code;
  } catch (const std::exception& e) {
    end.way = RunEnd::Way::kInternal;
    end.code = 1;
    end.internal = std::string("Internal error: ") + e.what();
  } catch (...) {
    end.way = RunEnd::Way::kInternal;
    end.code = 1;
    end.internal = "Internal error.";
  }
  return end;
}

}  // namespace zelk

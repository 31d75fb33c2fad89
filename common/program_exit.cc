/*
 * Formats an error's number and place as one sentence with its full stop.
 */
#include "common/program_exit.h"

namespace zelk {

std::string RuntimeErrorLine(const RuntimeError& error) {
  return "Runtime error " + std::to_string(error.number) + " at " + error.place + ".";
}

}  // namespace zelk

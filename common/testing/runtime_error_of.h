#ifndef ZELK_COMMON_TESTING_RUNTIME_ERROR_OF_H_
#define ZELK_COMMON_TESTING_RUNTIME_ERROR_OF_H_

#include <gtest/gtest.h>

#include "common/program_exit.h"

namespace zelk::testing {

// The RuntimeError that `call` throws, for a test to look at its number and place. A call that
// throws none fails the test and gives an error of number 0 and no place.
template <typename Call>
RuntimeError RuntimeErrorOf(Call&& call) {
  try {
    call();
  } catch (const RuntimeError& error) {
    return error;
  }
  ADD_FAILURE() << "no RuntimeError";
  return RuntimeError(0, "");
}

}  // namespace zelk::testing

#endif  // ZELK_COMMON_TESTING_RUNTIME_ERROR_OF_H_

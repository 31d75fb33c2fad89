/*
 * Maps a layout name to its InputType by exact comparison, case included; kNone leaves the loop
 * without a reader.
 */
#include "converter/conversion_state.h"

namespace zelk::converter {

InputType InputTypeNamed(std::string_view name) {
  if (name == "ABI-INFORM") return InputType::kAbiInform;
  if (name == "ERIC") return InputType::kEric;
  if (name == "PSYCHINFO") return InputType::kPsychInfo;
  if (name == "MEDLINE") return InputType::kMedline;
  return InputType::kNone;
}

}  // namespace zelk::converter

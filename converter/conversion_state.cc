#include "converter/conversion_state.h"

namespace zelk::converter {

InputType InputTypeNamed(std::string_view name) {
  if (name == "ABI-INFORM") return InputType::kAbiInform;
  if (name == "ERIC") return InputType::kEric;
  if (name == "PSYCHINFO") return InputType::kPsychInfo;
  if (name == "MEDLINE") return InputType::kMedline;
  return InputType::kNone;
}

ConversionState& TheConversion() {
  static ConversionState* state = new ConversionState;  // lives to the end of the program
  return *state;
}

}  // namespace zelk::converter

#ifndef ZELK_CONVERTER_TESTING_CONVERT_BYTES_H_
#define ZELK_CONVERTER_TESTING_CONVERT_BYTES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "converter/conversion.h"

namespace zelk::converter {

// The whole conversion of `input` (the bytes of a download) in memory, for tests and the
// fuzzer: returns the bytes of the ZEX file and puts the counts into *result when given.
// With `read_piece` > 0 the download arrives in reads of at most that many bytes (the result
// must not change). Uses the program-wide state, as OpenConversionFiles, StartConversion and
// RunConversion (conversion.h) do.
std::string ConvertBytes(std::string_view input, std::string_view input_type,
                         std::string_view subject, ConversionResult* result = nullptr,
                         std::size_t read_piece = 0);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_TESTING_CONVERT_BYTES_H_

/*
 * Forces an extension of at most four characters, leaving an empty name empty.
 */
#include "converter/force_extension.h"

#include "common/file_names.h"

namespace zelk::converter {

Str255 ForceExtension(std::string_view name, std::string_view extension) {
  if (name.empty()) return Str255();
  return Str255(WithExtension(name, extension.substr(0, 4)));
}

}  // namespace zelk::converter

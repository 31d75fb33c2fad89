#include "converter/force_extension.h"

namespace zelk::converter {

Str255 ForceExtension(std::string_view name, std::string_view extension) {
  Str255 result;
  if (name.empty()) return result;
  std::string_view ext = extension.substr(0, 4);
  std::size_t dot = name.rfind('.');
  bool separator_after =
      dot != std::string_view::npos && name.find_first_of("\\/", dot + 1) != std::string_view::npos;
  if (dot != std::string_view::npos && !separator_after) {
    result = name.substr(0, dot + 1);
  } else {
    result = name;
    result += ".";
  }
  result += ext;
  return result;
}

}  // namespace zelk::converter

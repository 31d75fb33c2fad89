#ifndef ZELK_CONVERTER_FORCE_EXTENSION_H_
#define ZELK_CONVERTER_FORCE_EXTENSION_H_

#include <string_view>

#include "common/short_string.h"

namespace zelk::converter {

// The name with its extension forced to `extension` (at most 4 characters are used) by the
// rule of common/file_names.h (WithExtension): "notes.txt" and "notes." give "notes.ZEX",
// "a.b\c" gives "a.b\c.ZEX", "../out" gives "../out.ZEX". An empty name stays empty. The
// result is cut at 255 characters.
Str255 ForceExtension(std::string_view name, std::string_view extension);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_FORCE_EXTENSION_H_

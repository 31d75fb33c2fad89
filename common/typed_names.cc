/*
 * Turns a typed name into a path, byte by byte through the code page 437 table under UTF-8 and
 * unchanged otherwise. The forms without an encoding ask the locale at each call, so a later
 * setlocale takes effect.
 */
#include "common/typed_names.h"

#include <langinfo.h>

#include <cstring>

#include "platform/cp437.h"

namespace zelk {

NameEncoding LocaleNameEncoding() {
  // A program that has not called setlocale runs in the "C" locale and so gets kAsciiOnly.
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0 ? NameEncoding::kUtf8
                                                                  : NameEncoding::kAsciiOnly;
}

bool TypedNameTakes(unsigned char c) { return TypedNameTakes(c, LocaleNameEncoding()); }

std::string PathFromTypedName(std::string_view typed, NameEncoding encoding) {
  if (encoding != NameEncoding::kUtf8) return std::string(typed);
  std::string path;
  path.reserve(typed.size());
  for (char c : typed) {
    // char may be signed, and a negative value would fail the comparison and the table index. Byte
    // 0x81 becomes the two bytes C3 BC.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      path.push_back(c);
    } else {
      platform::AppendUtf8(platform::kCp437ToUnicode[byte], path);
    }
  }
  return path;
}

std::string PathFromTypedName(std::string_view typed) {
  return PathFromTypedName(typed, LocaleNameEncoding());
}

}  // namespace zelk

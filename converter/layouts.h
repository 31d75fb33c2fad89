#ifndef ZELK_CONVERTER_LAYOUTS_H_
#define ZELK_CONVERTER_LAYOUTS_H_

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "converter/conversion_state.h"

namespace zelk::converter {

// One download layout the converter reads: everything the menu, the command line, the report
// and the conversion loop need to know of it.
struct Layout {
  // The layout's name: what the screens keep as the chosen type, show in brackets over the
  // file name and in the report's "Input file type: " line.
  std::string_view name;
  char menu_letter;            // the menu's hot key (a capital)
  std::string_view menu_text;  // the menu item, 42 characters, the hot letter between tildes
  // The words -t takes for it, compared without regard to letter case.
  std::array<std::string_view, 2> batch_words;
  // Converts one line into the pending record.
  void (*read_line)(ConversionState& state, std::string_view line);
};

// Every layout, in the menu's order.
std::span<const Layout> Layouts();

// The layout of that name exactly; nullptr for any other text.
const Layout* LayoutNamed(std::string_view name);

// The layout one of whose batch words is `word` in any letter case; nullptr for any other.
const Layout* LayoutOfBatchWord(std::string_view word);

// The layouts' names or their first batch words joined: "ABI-INFORM, ERIC, PSYCHINFO or
// MEDLINE"; with `short_words`, their second batch words: "A, E, P, M" (joined by ", " and,
// before the last, `last_joiner`).
std::string LayoutWordList(bool short_words, std::string_view last_joiner);

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_LAYOUTS_H_

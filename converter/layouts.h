#ifndef ZELK_CONVERTER_LAYOUTS_H_
#define ZELK_CONVERTER_LAYOUTS_H_

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "converter/layout_reader.h"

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
  // How the loop reads each line: its first 255 bytes, or (kLong) its first 1024.
  enum class Lines { kOrdinary, kLong };
  Lines lines;
  // With kLong: when not empty, only the lines that begin with it are read long (the others
  // as ordinary lines). The first line of a download is always read long.
  std::string_view long_lines_begin;
  // A line of fewer than four bytes ends a record that holds A1, T1, PB or DE text, before
  // the reader sees it.
  bool short_lines_end_records;
  // A new reader, for one conversion.
  std::unique_ptr<LayoutReader> (*make_reader)();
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

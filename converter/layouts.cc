/*
 * Keeps one constant table that ties each download layout to its menu text, batch words, line
 * rules and reader factory. The lookups scan it from the top and return pointers into it, which
 * stay valid for the whole program. Calling the found entry's make_reader then builds a fresh
 * reader, owned by the caller.
 */
#include "converter/layouts.h"

#include "common/cp437_case.h"
#include "converter/abi_inform_reader.h"
#include "converter/eric_reader.h"
#include "converter/medline_reader.h"
#include "converter/psychinfo_reader.h"
#include "converter/ris_reader.h"

namespace zelk::converter {
namespace {

// Gives each reader type the same plain function signature, so that its address fits the table's
// make_reader; Reader must derive from LayoutReader and need no constructor arguments.
template <class Reader>
std::unique_ptr<LayoutReader> Make() {
  return std::make_unique<Reader>();
}

using Lines = Layout::Lines;

// Batch words must be in capitals, because LayoutOfBatchWord raises only the typed word before
// comparing.
constexpr Layout kLayouts[] = {
    {.name = "ABI-INFORM",
     .menu_letter = 'A',
     .menu_text = "  ~A~  ABI-Inform                         ",
     .batch_words = {"ABI-INFORM", "A"},
     .lines = Lines::kOrdinary,
     .long_lines_begin = {},
     .short_lines_end_records = true,
     .make_reader = Make<AbiInformReader>},
    {.name = "ERIC",
     .menu_letter = 'E',
     .menu_text = "  ~E~  Eric                               ",
     .batch_words = {"ERIC", "E"},
     .lines = Lines::kLong,
     .long_lines_begin = "AB  -",  // a tag line's abstract
     .short_lines_end_records = true,
     .make_reader = Make<EricReader>},
    {.name = "PSYCHINFO",
     .menu_letter = 'P',
     .menu_text = "  ~P~  PsychInfo                          ",
     .batch_words = {"PSYCHINFO", "P"},
     .lines = Lines::kOrdinary,
     .long_lines_begin = {},
     .short_lines_end_records = true,
     .make_reader = Make<PsychInfoReader>},
    {.name = "MEDLINE",
     .menu_letter = 'M',
     .menu_text = "  ~M~  Medline                            ",
     .batch_words = {"MEDLINE", "M"},
     .lines = Lines::kOrdinary,
     .long_lines_begin = {},
     .short_lines_end_records = true,
     .make_reader = Make<MedlineReader>},
    {.name = "RIS",
     .menu_letter = 'R',
     .menu_text = "  ~R~  RIS (any service)                  ",
     .batch_words = {"RIS", "R"},
     .lines = Lines::kLong,
     .long_lines_begin = {},
     .short_lines_end_records = false,
     .make_reader = Make<RisReader>},
};

}  // namespace

std::span<const Layout> Layouts() { return kLayouts; }

const Layout* LayoutNamed(std::string_view name) {
  for (const Layout& layout : kLayouts) {
    if (layout.name == name) return &layout;
  }
  return nullptr;
}

const Layout* LayoutOfBatchWord(std::string_view word) {
  const std::string upper = UpperCp437(word);
  for (const Layout& layout : kLayouts) {
    for (std::string_view batch_word : layout.batch_words) {
      // An entry given fewer than two words holds an empty one, which would otherwise match an
      // empty argument.
      if (!batch_word.empty() && upper == batch_word) return &layout;
    }
  }
  return nullptr;
}

std::string LayoutWordList(bool short_words, std::string_view last_joiner) {
  std::string list;
  const std::size_t count = std::size(kLayouts);
  for (std::size_t k = 0; k < count; ++k) {
    // With five entries and " or " as last_joiner, k = 1 to 3 add ", " and k = 4 adds " or ",
    // giving "A, E, P, M or R".
    if (k > 0) list += k + 1 == count ? last_joiner : std::string_view(", ");
    list += kLayouts[k].batch_words[short_words ? 1 : 0];
  }
  return list;
}

}  // namespace zelk::converter

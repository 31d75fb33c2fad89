/*
 * Collects one bit per mark while lines go by, then compares the collected bits with the table
 * rows to name a likely type. Marks add up across lines, so the two halves of a pair may come in
 * either order and far apart.
 */
#include "converter/download_guess.h"

namespace zelk::converter {
namespace {

enum Mark : std::uint32_t {
  kRisMark = 1u << 0,
  kPmidMark = 1u << 1,
  kEricMark = 1u << 2,
  kPsychAuthorMark = 1u << 3,
  kPsychJournalMark = 1u << 4,
  kAbiAuthorsMark = 1u << 5,
  kAbiJournalMark = 1u << 6,
};

struct Guess {
  std::string_view type;
  std::uint32_t marks;  // all of them must have been seen
};

constexpr Guess kGuesses[] = {
    {"RIS", kRisMark},
    {"MEDLINE", kPmidMark},
    {"ERIC", kEricMark},
    {"PSYCHINFO", kPsychAuthorMark | kPsychJournalMark},
    {"ABI-INFORM", kAbiAuthorsMark | kAbiJournalMark},
};

}  // namespace

void DownloadGuess::LookAt(std::string_view line) {
  ++looked_;
  auto begins = [line](std::string_view start) { return line.substr(0, start.size()) == start; };
  if (begins("TY  - ")) marks_ |= kRisMark;
  if (begins("PMID- ")) marks_ |= kPmidMark;
  if (begins("OWN - ERIC") || line.find("DTN:") != std::string_view::npos) marks_ |= kEricMark;
  if (begins("AU:")) marks_ |= kPsychAuthorMark;
  if (begins("JN:")) marks_ |= kPsychJournalMark;
  if (begins("Authors:")) marks_ |= kAbiAuthorsMark;
  if (begins("Journal:")) marks_ |= kAbiJournalMark;
}

std::string_view DownloadGuess::LooksLike(std::string_view chosen) const {
  for (const Guess& guess : kGuesses) {
    // Comparing with the whole mask makes a pair count only when complete: "AU:" alone leaves 8,
    // and PSYCHINFO's mask of 24 needs both bits, so that row is passed over.
    if (guess.type != chosen && (marks_ & guess.marks) == guess.marks) return guess.type;
  }
  return {};
}

}  // namespace zelk::converter

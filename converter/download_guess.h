#ifndef ZELK_CONVERTER_DOWNLOAD_GUESS_H_
#define ZELK_CONVERTER_DOWNLOAD_GUESS_H_

#include <cstdint>
#include <string_view>

namespace zelk::converter {

// What type of download a file looks like, from the marks of each type in its first 200
// lines, for the report of a conversion that found no record:
//   RIS         a line beginning "TY  - "
//   MEDLINE     a line beginning "PMID- "
//   ERIC        a line beginning "OWN - ERIC", or one holding "DTN:"
//   PSYCHINFO   lines beginning "AU:" and "JN:"
//   ABI-INFORM  lines beginning "Authors:" and "Journal:"
class DownloadGuess {
 public:
  static constexpr int kLinesLookedAt = 200;

  // True until 200 lines were looked at.
  bool Looking() const { return looked_ < kLinesLookedAt; }
  // Looks at the next line of the download (nothing after its 200th line).
  void Look(std::string_view line) {
    if (Looking()) LookAt(line);
  }

  // The first type in the order above whose marks were seen, other than `chosen`; empty when
  // none was.
  std::string_view LooksLike(std::string_view chosen) const;

 private:
  void LookAt(std::string_view line);

  int looked_ = 0;
  std::uint32_t marks_ = 0;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_DOWNLOAD_GUESS_H_

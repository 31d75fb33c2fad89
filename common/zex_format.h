#ifndef ZELK_COMMON_ZEX_FORMAT_H_
#define ZELK_COMMON_ZEX_FORMAT_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace zelk::zex {

// ZEX, the labelled import text of a ZELK database. A DOS text file (lines end in CR LF when
// written; a reader ends a line at CR and skips one LF right after it; Ctrl-Z ends the text).
//
//   line kind   | written as                    | read as
//   ------------+-------------------------------+----------------------------------------------
//   separator   | exactly "**"                  | any line with "**" anywhere in it
//   field line  | label (4 bytes) + text        | label at column 1, all four bytes, case exact;
//               |                               | text = column 5 on, cut to the capacity
//   other       | never                         | ignored
//
// The first line of a file is a separator and is never examined by a reader. A file with n
// records holds n + 1 separators; field lines after the last separator are dropped.

constexpr std::string_view kSeparator = "**";
constexpr std::size_t kMaxLineLength = 255;  // a reader keeps the first 255 bytes of a line
constexpr std::size_t kLabelLength = 4;

enum Field : int { kA1, kA2, kT1, kT2, kT3, kPB, kP2, kCL, kSU, kDE, kN1, kN2, kN3, kN4, kN5, kN6 };
constexpr int kFieldCount = 16;

struct FieldInfo {
  Field field;
  std::string_view label;  // two-byte code, colon, blank
  std::size_t capacity;    // bytes a reader keeps of the text
};

// In the order in which the converter writes them within a record.
constexpr std::array<FieldInfo, kFieldCount> kFields = {{
    {kA1, "A1: ", 70},
    {kA2, "A2: ", 70},
    {kT1, "T1: ", 70},
    {kT2, "T2: ", 70},
    {kT3, "T3: ", 70},
    {kPB, "PB: ", 70},
    {kP2, "P2: ", 70},
    {kCL, "CL: ", 40},
    {kSU, "SU: ", 30},
    {kDE, "DE: ", 60},
    {kN1, "N1: ", 70},
    {kN2, "N2: ", 70},
    {kN3, "N3: ", 70},
    {kN4, "N4: ", 70},
    {kN5, "N5: ", 70},
    {kN6, "N6: ", 70},
}};

constexpr const FieldInfo& Info(Field f) { return kFields[static_cast<std::size_t>(f)]; }

// True when "**" occurs anywhere in the line.
inline bool IsSeparator(std::string_view line) { return line.find(kSeparator) != line.npos; }

}  // namespace zelk::zex

#endif  // ZELK_COMMON_ZEX_FORMAT_H_

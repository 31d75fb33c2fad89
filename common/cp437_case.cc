/*
 * Folds CP437 bytes to upper case by look-up in a 256-entry table built at compile time; both
 * overloads read it byte by byte, so no result depends on neighbouring bytes.
 */
#include "common/cp437_case.h"

#include <array>

namespace zelk {
namespace {

constexpr std::array<std::uint8_t, 256> MakeUpperTable() {
  std::array<std::uint8_t, 256> t{};
  // Identity first, so a byte that no later step overwrites, such as 0xE1, maps to itself.
  for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<std::uint8_t>(c - 'a' + 'A');
  // Code page 437 lower-case letters and what the DOS US table makes of them.
  constexpr std::uint8_t kPairs[][2] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 'A'}, {0x84, 0x8E}, {0x85, 'A'},
      {0x86, 0x8F}, {0x87, 0x80}, {0x88, 'E'}, {0x89, 'E'},  {0x8A, 'E'},
      {0x8B, 'I'},  {0x8C, 'I'},  {0x8D, 'I'}, {0x91, 0x92}, {0x93, 'O'},
      {0x94, 0x99}, {0x95, 'O'},  {0x96, 'U'}, {0x97, 'U'},  {0x98, 'Y'},
      {0xA0, 'A'},  {0xA1, 'I'},  {0xA2, 'O'}, {0xA3, 'U'},  {0xA4, 0xA5},
  };
  for (const auto& p : kPairs) t[p[0]] = p[1];
  return t;
}

constexpr std::array<std::uint8_t, 256> kUpper = MakeUpperTable();

}  // namespace

std::uint8_t UpperCp437(std::uint8_t c) { return kUpper[c]; }

std::string UpperCp437(std::string_view text) {
  std::string out(text);
  // Without the unsigned cast, a signed char holding 0x81 would index at -127.
  for (char& c : out) c = static_cast<char>(kUpper[static_cast<std::uint8_t>(c)]);
  return out;
}

}  // namespace zelk

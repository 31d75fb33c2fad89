#include "common/cp437_case.h"

#include <gtest/gtest.h>

namespace zelk {
namespace {

TEST(Cp437CaseTest, UpperCasesLettersAsTheDosUsTable) {
  struct Case {
    std::uint8_t in, out;
  } cases[] = {
      {'a', 'A'},   {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {'[', '['}, {0x81, 0x9A},  // u umlaut
      {0x82, 0x90},                                                                // e acute
      {0x84, 0x8E},                                                                // a umlaut
      {0x86, 0x8F},                                                                // a ring
      {0x87, 0x80},                                                                // c cedilla
      {0x91, 0x92},                                                                // ae
      {0x94, 0x99},                                                                // o umlaut
      {0xA4, 0xA5},                                                                // n tilde
      {0x85, 'A'},   // a grave has no capital of its own
      {0xA2, 'O'},   // o acute
      {0xE1, 0xE1},  // sharp s stays
      {0xB1, 0xB1},  // shade character stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperCp437(c.in), c.out) << "code " << int(c.in);
  }
  EXPECT_EQ(UpperCp437(std::string_view("demo.dat\x81")), "DEMO.DAT\x9A");
}

TEST(Cp437CaseTest, AsciiFormsTouchOnlyTheLettersAToZ) {
  struct Case {
    int in, upper, lower;
  };
  const Case cases[] = {
      {'a', 'A', 'a'},    {'z', 'Z', 'z'},    {'A', 'A', 'a'},
      {'Z', 'Z', 'z'},    {'`', '`', '`'},     // just below 'a'
      {'{', '{', '{'},                         // just above 'z'
      {'@', '@', '@'},                         // just below 'A'
      {'[', '[', '['},                         // just above 'Z'
      {'1', '1', '1'},    {0x82, 0x82, 0x82},  // e acute stays (UpperCp437 would not keep it)
      {0x90, 0x90, 0x90}, {315, 315, 315},     // F1: a key code above 255
      {-126, -126, -126},                      // a byte above 7F read through a signed char
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UpperAscii(c.in), c.upper) << "code " << c.in;
    EXPECT_EQ(LowerAscii(c.in), c.lower) << "code " << c.in;
  }
}

}  // namespace
}  // namespace zelk

#include "common/typed_names.h"

#include <gtest/gtest.h>

#include <string>

#include "common/testing/ctype_locale.h"
#include "common/utf8_to_cp437.h"

namespace zelk {
namespace {

TEST(TypedNamesTest, PcCharactersBecomeUtf8UnderUtf8) {
  struct Case {
    const char* typed;
    const char* path;
  };
  const Case cases[] = {
      {"report.ZEX", "report.ZEX"},
      {"m\x81ller.ZEX", "m\xC3\xBCller.ZEX"},  // u with diaeresis
      {"caf\x82", "caf\xC3\xA9"},              // e acute
      {"\xE1\x9B", "\xC3\x9F\xC2\xA2"},        // sharp s, cent sign
      {"a\xFF"
       "b",
       "a\xC2\xA0"
       "b"},                                     // 255 is the no-break space
      {"\xC4\xCD", "\xE2\x94\x80\xE2\x95\x90"},  // box drawing
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PathFromTypedName(c.typed, NameEncoding::kUtf8), c.path) << c.typed;
    EXPECT_EQ(PathFromTypedName(c.typed, NameEncoding::kAsciiOnly), c.typed) << c.typed;
  }
}

// The screens show a name found on disk through Cp437FromUtf8: every PC character typed into
// a name must come back as itself, or a name would be shown other than it was typed.
TEST(TypedNamesTest, EveryUpperHalfCharacterComesBackAsShown) {
  for (int code = 0x80; code <= 0xFF; ++code) {
    const std::string typed = {'x', static_cast<char>(code), 'y'};
    EXPECT_EQ(Cp437FromUtf8(PathFromTypedName(typed, NameEncoding::kUtf8)), typed) << code;
  }
}

TEST(TypedNamesTest, OnlyAsciiHasASureFormOutsideUtf8) {
  for (int code = 32; code <= 0xFF; ++code) {
    const auto c = static_cast<unsigned char>(code);
    EXPECT_TRUE(TypedNameTakes(c, NameEncoding::kUtf8)) << code;
    EXPECT_EQ(TypedNameTakes(c, NameEncoding::kAsciiOnly), code < 0x80) << code;
  }
}

TEST(TypedNamesTest, TheLocaleDecides) {
  {
    testing::CtypeLocaleScope plain("C");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(LocaleNameEncoding(), NameEncoding::kAsciiOnly);
    EXPECT_FALSE(TypedNameTakes(0x81));
    EXPECT_EQ(PathFromTypedName("m\x81ller"), "m\x81ller");
  }
  testing::CtypeLocaleScope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  EXPECT_EQ(LocaleNameEncoding(), NameEncoding::kUtf8);
  EXPECT_TRUE(TypedNameTakes(0x81));
  EXPECT_EQ(PathFromTypedName("m\x81ller"), "m\xC3\xBCller");
}

}  // namespace
}  // namespace zelk

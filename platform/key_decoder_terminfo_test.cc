// The key decoder against the terminfo entries of the terminals the programs run on: every
// key the programs know decodes from the bytes the entry says the terminal sends.

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>

#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "platform/key_decoder.h"

namespace zelk::platform {
namespace {

struct KeyCap {
  const char* cap;
  int code;
};

// The terminfo names of the keys and their PC codes.
constexpr KeyCap kKeyCaps[] = {
    {"kcuu1", keys::kUp},       {"kcud1", keys::kDown},      {"kcub1", keys::kLeft},
    {"kcuf1", keys::kRight},    {"khome", keys::kHome},      {"kend", keys::kEnd},
    {"kpp", keys::kPgUp},       {"knp", keys::kPgDn},        {"kich1", keys::kIns},
    {"kdch1", keys::kDel},      {"kbs", keys::kBackspace},   {"kent", keys::kEnter},
    {"kcbt", keys::kShiftTab},  {"kf1", keys::kF1},          {"kf2", keys::kF1 + 1},
    {"kf3", keys::kF1 + 2},     {"kf4", keys::kF1 + 3},      {"kf5", keys::kF5},
    {"kf6", keys::kF1 + 5},     {"kf7", keys::kF1 + 6},      {"kf8", keys::kF1 + 7},
    {"kf9", keys::kF1 + 8},     {"kf10", keys::kF10},        {"kf11", keys::kF11},
    {"kf12", keys::kF12},       {"kNXT5", keys::kCtrlPgDn},  {"kPRV5", keys::kCtrlPgUp},
    {"kLFT5", keys::kCtrlLeft}, {"kRIT5", keys::kCtrlRight}, {"kHOM5", keys::kCtrlHome},
    {"kEND5", keys::kCtrlEnd},  {"kUP5", keys::kCtrlUp},     {"kDN5", keys::kCtrlDown},
    {"kDC5", keys::kCtrlDel},   {"kIC5", keys::kCtrlIns},
};

// The one key event `bytes` decode into, or -1 when they give none or more than one.
int DecodeOne(std::string_view bytes) {
  InputEvent event;
  std::size_t used = DecodeKey(bytes, /*final=*/true, event);
  if (used != bytes.size() || event.kind != InputEvent::Kind::kKey) return -1;
  return event.key;
}

TEST(KeyDecoderTerminfoTest, EveryKeyOfTheTerminalsDecodes) {
  const char* terminals[] = {"xterm-256color", "xterm", "screen", "screen-256color",
                             "tmux-256color",  "linux", "rxvt",   "rxvt-unicode",
                             "vt220",          "putty", "gnome",  "konsole"};
  int checked = 0;
  for (const char* name : terminals) {
    int status = 0;
    if (setupterm(const_cast<char*>(name), -1, &status) != OK) continue;  // not installed
    for (const KeyCap& k : kKeyCaps) {
      const char* value = tigetstr(const_cast<char*>(k.cap));
      if (value == nullptr || value == reinterpret_cast<char*>(-1) || value[0] == '\0') continue;
      EXPECT_EQ(DecodeOne(value), k.code) << name << " " << k.cap;
      ++checked;
    }
    del_curterm(cur_term);
  }
  if (checked == 0) GTEST_SKIP() << "no terminfo entries installed";
  // xterm's entry alone names more than twenty of these keys.
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace zelk::platform

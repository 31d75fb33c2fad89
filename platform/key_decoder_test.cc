/*
 * Checks the key decoder on byte strings written into the tests, with no terminal needed. Most
 * tests feed a string through DecodeKey until it is used up, turn the events into short text and
 * compare that with the expected text. Others look at the byte counts, which tell a caller how
 * much input to drop and whether to wait for more. The last one drives the decoder over a sweep of
 * short inputs and checks only that it moves forward and stays inside its input.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelk::platform {
namespace {

// Every event a byte string decodes into, as text: "k327" key, "m5,3" press, "b" break.
std::string DecodeAll(std::string_view bytes) {
  std::string out;
  while (!bytes.empty()) {
    InputEvent e;
    std::size_t used = DecodeKey(bytes, true, e);
    // With final set, a zero would leave the loop on the same bytes for good, so it ends here with
    // a mark that matches no expected text.
    if (used == 0) return out + "<stuck>";
    bytes.remove_prefix(used);
    switch (e.kind) {
      case InputEvent::Kind::kKey:
        out += "k" + std::to_string(e.key) + " ";
        break;
      case InputEvent::Kind::kMousePress:
        out += "m" + std::to_string(e.col) + "," + std::to_string(e.row) + " ";
        break;
      case InputEvent::Kind::kBreak:
        out += "b ";
        break;
      // Bytes that give no key, press or break leave no trace in the text. An expected ""
      // therefore means the input was used up silently, not that decoding stopped.
      default:
        break;
    }
  }
  // Each piece ends in a space, so one is left over unless nothing was decoded.
  if (!out.empty()) out.pop_back();
  return out;
}

struct Case {
  const char* terminal;
  // Filled from a literal, which is copied up to its first NUL, so a row cannot hold a zero byte.
  std::string bytes;
  std::string events;
};

TEST(KeyDecoderTest, RealTerminalSequences) {
  // X10 reports carry each value plus 32: in ESC [ M !# the space is button 0, ! (33) is column 1
  // and # (35) is row 3. A first byte of # is 3, a release. Literals such as "\x80" "a" are split
  // because a hex escape would otherwise take the letter a as one more digit.
  const Case cases[] = {
      {"xterm up", "\x1b[A", "k328"},
      {"xterm down", "\x1b[B", "k336"},
      {"xterm right", "\x1b[C", "k333"},
      {"xterm left", "\x1b[D", "k331"},
      {"xterm app up", "\x1bOA", "k328"},
      {"xterm home", "\x1b[H", "k327"},
      {"xterm app home", "\x1bOH", "k327"},
      {"xterm end", "\x1b[F", "k335"},
      {"xterm app end", "\x1bOF", "k335"},
      {"vt220 home", "\x1b[1~", "k327"},
      {"vt220 end", "\x1b[4~", "k335"},
      {"rxvt home", "\x1b[7~", "k327"},
      {"rxvt end", "\x1b[8~", "k335"},
      {"ins", "\x1b[2~", "k338"},
      {"del", "\x1b[3~", "k339"},
      {"pgup", "\x1b[5~", "k329"},
      {"pgdn", "\x1b[6~", "k337"},
      {"xterm ctrl-pgup", "\x1b[5;5~", "k388"},
      {"xterm ctrl-pgdn", "\x1b[6;5~", "k374"},
      {"xterm ctrl-shift-pgdn", "\x1b[6;6~", "k374"},
      {"xterm shift-pgdn", "\x1b[6;2~", "k337"},
      {"rxvt ctrl-pgup", "\x1b[5^", "k388"},
      {"rxvt ctrl-pgdn", "\x1b[6^", "k374"},
      {"xterm ctrl-left", "\x1b[1;5D", "k371"},
      {"xterm ctrl-right", "\x1b[1;5C", "k372"},
      {"xterm ctrl-home", "\x1b[1;5H", "k375"},
      {"xterm ctrl-end", "\x1b[1;5F", "k373"},
      {"rxvt ctrl-left", "\x1bOd", "k371"},
      {"xterm f1", "\x1bOP", "k315"},
      {"xterm f4", "\x1bOS", "k318"},
      {"vt220 f1", "\x1b[11~", "k315"},
      {"f5", "\x1b[15~", "k319"},
      {"f6", "\x1b[17~", "k320"},
      {"f10", "\x1b[21~", "k324"},
      {"f11", "\x1b[23~", "k389"},
      {"f12", "\x1b[24~", "k390"},
      {"xterm ctrl-f5", "\x1b[15;5~", "k354"},
      {"linux f1", "\x1b[[A", "k315"},
      {"linux f5", "\x1b[[E", "k319"},
      {"keypad enter", "\x1bOM", "k13"},
      {"keypad digit", "\x1bOq", "k49"},
      {"shift-tab", "\x1b[Z", "k271"},
      {"linux shift-tab", "\x1b\t", "k271"},
      {"lone esc", "\x1b", "k27"},
      {"esc then key", "\x1bx", "k27 k120"},
      {"two escs", "\x1b\x1b", "k27 k27"},
      {"DEL is backspace", "\x7f", "k8"},
      {"ctrl-h is backspace", "\x08", "k8"},
      {"cr is enter", "\r", "k13"},
      {"cr lf is one enter", "\r\n", "k13"},
      {"lf is enter", "\n", "k13"},
      {"ctrl-c is break", "\x03", "b"},
      {"ctrl keys", "\x01\x04\x06\x13", "k1 k4 k6 k19"},
      {"tab", "\t", "k9"},
      {"text", "aZ ", "k97 k90 k32"},
      {"sgr left press", "\x1b[<0;5;3M", "m5,3"},
      {"sgr release dropped", "\x1b[<0;5;3m", ""},
      {"sgr right press dropped", "\x1b[<2;5;3M", ""},
      {"sgr wheel dropped", "\x1b[<64;5;3M", ""},
      {"sgr drag dropped", "\x1b[<32;6;3M", ""},
      {"x10 left press", "\x1b[M !#", "m1,3"},
      {"x10 release dropped", "\x1b[M#!#", ""},
      {"focus in dropped", "\x1b[I", ""},
      {"paste brackets dropped", "\x1b[200~ab\x1b[201~", "k97 k98"},
      {"unknown csi dropped", "\x1b[99~x", "k120"},
      {"utf-8 e acute", "\xc3\xa9", "k130"},
      {"utf-8 box corner", "\xe2\x94\x8c", "k218"},
      {"utf-8 sharp s", "\xc3\x9f", "k225"},
      {"utf-8 without cp437 dropped",
       "\xe2\x82\xac"
       "a",
       "k97"},
      {"stray continuation byte",
       "\x80"
       "a",
       "k97"},
      {"cut utf-8 at the end", "\xc3", ""},
      {"sequence then text", "\x1b[Aab", "k328 k97 k98"},
      {"many parameters", "\x1b[>;;;;1;5~", ""},
      {"many parameters, then a key", "\x1b[1;5;1;1;1;1;1A", "k397"},
      {"huge parameter", "\x1b[99999999999999999999~", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeAll(c.bytes), c.events) << c.terminal;
  }
}

TEST(KeyDecoderTest, PartialSequencesWaitUnlessFinal) {
  // Each entry stops inside a sequence: ESC [ M has two of its three data bytes, and e2 94 is two
  // thirds of a box corner.
  const char* partials[] = {"\x1b",  "\x1b[",     "\x1b[6;",  "\x1b[6;5",
                            "\x1bO", "\x1b[<0;5", "\xe2\x94", "\x1b[M !"};
  for (const char* p : partials) {
    InputEvent e;
    // The message starts at p + 1 to keep the leading byte, mostly a raw ESC, out of the test
    // output.
    EXPECT_EQ(DecodeKey(p, false, e), 0u) << p + 1;
    EXPECT_GT(DecodeKey(p, true, e), 0u) << p + 1;
  }
  InputEvent e;
  // A complete sequence needs no final flag: the six bytes up to the tilde are used and "rest"
  // stays with the caller.
  EXPECT_EQ(DecodeKey("\x1b[6;5~rest", false, e), 6u);
  EXPECT_EQ(e.key, 374);
}

TEST(KeyDecoderTest, DecodeKeysKeepsABegunSequence) {
  struct Chunk {
    const char* bytes;
    std::size_t used_not_final;  // what the terminal decodes at once; the rest waits
    std::string events;          // of the bytes used, then of all of them when final
    std::string events_final;
  };
  // In the fourth row the Ctrl-PgDn sequence takes 6 bytes and b one, so 7 are used and ESC [
  // waits. In the fifth, press and release take 9 bytes each; all 18 are used though only the
  // press gives an event.
  const Chunk cases[] = {
      {"ab", 2, "k97 k98", "k97 k98"},
      {"a\x1b", 1, "k97", "k97 k27"},
      {"a\x1b[6;5", 1, "k97", "k97"},
      {"\x1b[6;5~b\x1b[", 7, "k374 k98", "k374 k98"},
      {"\x1b[<0;5;3M\x1b[<0;5;3m", 18, "m5,3", "m5,3"},
      {"x\xe2\x94", 1, "k120", "k120"},
      {"\xe2\x94\x8c", 3, "k218", "k218"},
      {"", 0, "", ""},
  };
  auto text = [](const std::vector<InputEvent>& events) {
    std::string out;
    for (const InputEvent& e : events) {
      if (e.kind == InputEvent::Kind::kKey) out += "k" + std::to_string(e.key) + " ";
      if (e.kind == InputEvent::Kind::kMousePress)
        out += "m" + std::to_string(e.col) + "," + std::to_string(e.row) + " ";
    }
    if (!out.empty()) out.pop_back();
    return out;
  };
  for (const Chunk& c : cases) {
    std::string_view bytes = c.bytes;
    std::vector<InputEvent> events;
    EXPECT_EQ(DecodeKeys(bytes, /*final=*/false, events), c.used_not_final) << c.bytes;
    EXPECT_EQ(text(events), c.events) << c.bytes;
    // DecodeKeys appends, so without this "ab" would read k97 k98 k97 k98 after the second pass.
    events.clear();
    // This pass starts again from the first byte, not from what the pass before left over.
    EXPECT_EQ(DecodeKeys(bytes, /*final=*/true, events), bytes.size()) << c.bytes;
    EXPECT_EQ(text(events), c.events_final) << c.bytes;
  }
}

TEST(KeyDecoderTest, ExtendedKeyNames) {
  // The keys terminfo adds with modifiers (kNXT5 is Ctrl-PgDn, kPRV5 Ctrl-PgUp, ...), as
  // xterm sends them: modifier 3 is Alt, 5 Ctrl, 6 Ctrl-Shift, 2 Shift.
  struct Named {
    const char* name;
    const char* bytes;
    int code;
  };
  // Shift and Alt leave PgDn at its plain 337, and Ctrl-Shift gives the same code as Ctrl alone,
  // 388 for PgUp.
  const Named cases[] = {{"kNXT5", "\x1b[6;5~", 374},      {"kPRV5", "\x1b[5;5~", 388},
                         {"kNXT3", "\x1b[6;3~", 337},      {"kLFT5", "\x1b[1;5D", 371},
                         {"kRIT5", "\x1b[1;5C", 372},      {"kHOM5", "\x1b[1;5H", 375},
                         {"kEND5", "\x1b[1;5F", 373},      {"kPRV6", "\x1b[5;6~", 388},
                         {"kDC5", "\x1b[3;5~", 256 + 147}, {"kUP2", "\x1b[1;2A", 328},
                         {"kUP5", "\x1b[1;5A", 256 + 141}, {"kDN5", "\x1b[1;5B", 256 + 145}};
  for (const Named& n : cases)
    EXPECT_EQ(DecodeAll(n.bytes), "k" + std::to_string(n.code)) << n.name;
}

TEST(KeyDecoderTest, NeverStuckOnAnyShortInput) {
  // Every one- and two-byte input, and a prefix of ESC [: the decoder always moves on.
  for (int a = 0; a < 256; ++a) {
    // The second byte takes 37 values, 0 to 252, and each pair is tried in three forms: 256 x 37 x
    // 3 = 28,416 inputs.
    for (int b = 0; b < 256; b += 7) {
      // The braces make a string of exactly two chars, so zero bytes are tested too.
      std::string bytes{static_cast<char>(a), static_cast<char>(b)};
      for (const std::string& input : {bytes, "\x1b[" + bytes, "\x1bO" + bytes}) {
        std::string_view rest = input;
        while (!rest.empty()) {
          InputEvent e;
          std::size_t used = DecodeKey(rest, true, e);
          // These must be ASSERTs, which leave the test at once: a zero would loop forever, and a
          // count past the end would make remove_prefix undefined.
          ASSERT_GT(used, 0u);
          ASSERT_LE(used, rest.size());
          rest.remove_prefix(used);
        }
      }
    }
  }
}

}  // namespace
}  // namespace zelk::platform

#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zelk::platform {

const char32_t kCp437ToUnicode[256] = {
    // 00-1F: the PC's pictures for the control codes.
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  //
    // 20-7F: ASCII, and the house at 7F.
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F,
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F,
    0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F,
    0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F,
    0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E,
    0x2302,
    // 80-9F: accented letters and currency.
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  //
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  //
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    // A0-AF
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  //
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    // B0-DF: shades, box drawing and blocks.
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    // E0-FF: Greek letters and mathematics.
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  //
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

namespace {

struct ReverseEntry {
  char32_t code_point;
  std::uint8_t ch;
};

// Sorted once: only characters above ASCII are looked up here.
const std::array<ReverseEntry, 128>& ReverseTable() {
  static const std::array<ReverseEntry, 128> table = [] {
    std::array<ReverseEntry, 128> t{};
    for (int i = 0; i < 128; ++i) {
      t[i] = {kCp437ToUnicode[128 + i], static_cast<std::uint8_t>(128 + i)};
    }
    std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) {
      return a.code_point < b.code_point;
    });
    return t;
  }();
  return table;
}

}  // namespace

int Cp437HighCodeOf(char32_t code_point) {
  if (code_point < 0xA0) return -1;  // the upper half holds nothing below U+00A0
  const auto& table = ReverseTable();
  auto it = std::lower_bound(table.begin(), table.end(), code_point,
                             [](const ReverseEntry& e, char32_t cp) { return e.code_point < cp; });
  if (it != table.end() && it->code_point == code_point) return it->ch;
  return -1;
}

int Cp437FromUnicode(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  // Look-alikes people type for the Greek letters the PC draws.
  if (code_point == 0x03B2) code_point = 0x00DF;  // beta -> sharp s (E1)
  if (code_point == 0x03BC) code_point = 0x00B5;  // mu -> micro sign (E6)
  if (code_point == 0x2126) code_point = 0x03A9;  // ohm sign -> Omega (EA)
  const auto& table = ReverseTable();
  auto it = std::lower_bound(table.begin(), table.end(), code_point,
                             [](const ReverseEntry& e, char32_t cp) { return e.code_point < cp; });
  if (it != table.end() && it->code_point == code_point) return it->ch;
  // The pictures of the control codes can be pasted too.
  for (int i = 1; i < 32; ++i) {
    if (kCp437ToUnicode[i] == code_point) return i;
  }
  if (code_point == 0x2302) return 0x7F;
  return -1;
}

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char Cp437AcsLetter(std::uint8_t ch) {
  switch (ch) {
    case 0xB3:
    case 0xBA:
      return 'x';  // vertical lines
    case 0xC4:
    case 0xCD:
      return 'q';  // horizontal lines
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return 'l';  // upper-left corners
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
      return 'k';  // upper-right corners
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
      return 'm';  // lower-left corners
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return 'j';  // lower-right corners
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return 't';  // tee pointing right
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return 'u';  // tee pointing left
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return 'w';  // tee pointing down
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return 'v';  // tee pointing up
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return 'n';  // crossings
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return 'a';  // shades: checker board
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return '0';  // blocks: solid block
    case 0x04:
      return '`';  // diamond
    case 0xF8:
      return 'f';  // degree
    case 0xF1:
      return 'g';  // plus-minus
    case 0x07:
    case 0xF9:
    case 0xFA:
    case 0xFE:
      return '~';  // bullets
    case 0x1B:
    case 0x11:
      return ',';  // arrows left
    case 0x1A:
    case 0x10:
      return '+';  // arrows right
    case 0x19:
    case 0x1F:
      return '.';  // arrows down
    case 0x18:
    case 0x1E:
      return '-';  // arrows up
    case 0xF3:
      return 'y';  // less or equal
    case 0xF2:
      return 'z';  // greater or equal
    case 0xE3:
      return '{';  // pi
    case 0x9C:
      return '}';  // pound sterling
    default:
      return 0;
  }
}

char Cp437AsciiStandIn(std::uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
  static const char kHigh[129] =
      "CueaaaaceeeiiiAA"   // 80
      "EaAooouuyOUcLYPf"   // 90
      "aiounNao?--%%!<>"   // A0
      "###||||++||+++++"   // B0
      "++++-++++++++=++"   // C0
      "+++++++++++#####"   // D0
      "aBgpSsmtFTOdoqen"   // E0
      "=+><||/=o..vn2* ";  // F0
  if (ch >= 0x80) {
    char c = kHigh[ch - 0x80];
    // Double horizontal lines read better as '='.
    if (ch == 0xCD) return '=';
    return c;
  }
  switch (ch) {
    case 0x00:
      return ' ';
    case 0x18:
    case 0x1E:
      return '^';
    case 0x19:
    case 0x1F:
      return 'v';
    case 0x1A:
    case 0x10:
      return '>';
    case 0x1B:
    case 0x11:
      return '<';
    case 0x7F:
      return '^';
    default:
      return '*';
  }
}

}  // namespace zelk::platform

#include "common/byte_scan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace zelk {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// Every level this build and processor offer; the scalar one always.
std::vector<ScanLevel> Levels() {
  std::vector<ScanLevel> levels;
  for (ScanLevel level : kScanLevels) {
    if (ByteScansAt(level) != nullptr) levels.push_back(level);
  }
  return levels;
}

// A text that ends where its allocation ends, so that a read past its end is caught by the
// address sanitizer.
class Buffer {
 public:
  explicit Buffer(std::string_view text) : bytes_(new char[text.size() + 1]), size_(text.size()) {
    std::memcpy(bytes_.get(), text.data(), text.size());
  }
  const char* begin() const { return bytes_.get(); }
  const char* end() const { return bytes_.get() + size_; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

std::size_t ExpectedSpecial(std::string_view text, bool ctrl_z_too) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || (ctrl_z_too && c == 0x1A)) return i;
  }
  return text.size();
}

// Lengths 0 to 300, one byte put at every position of a text of plain letters and blanks: a
// byte each scan looks for, or a near miss that neither does.
TEST(ByteScanTest, HighByteScansAgreeAtEveryPositionAndLength) {
  const unsigned char bytes[] = {0x80, 0xFF, 0xC3, 0x1A, 0x7F, 0x19, 0x1B, 0x00, 0x9A};
  for (ScanLevel level : Levels()) {
    SCOPED_TRACE(ScanLevelName(level));
    const ByteScans& scans = *ByteScansAt(level);
    for (std::size_t length = 0; length <= 300; ++length) {
      std::string text(length, 'a');
      for (std::size_t i = 0; i < length; i += 7) text[i] = ' ';
      Buffer plain(text);
      ASSERT_EQ(scans.find_high(plain.begin(), plain.end()), plain.end()) << length;
      ASSERT_EQ(scans.find_high_or_ctrl_z(plain.begin(), plain.end()), plain.end()) << length;
      for (unsigned char byte : bytes) {
        for (std::size_t at = 0; at < length; ++at) {
          std::string marked = text;
          marked[at] = static_cast<char>(byte);
          // A second one after it must not be found first.
          if (at + 1 < length) marked[length - 1] = static_cast<char>(0x80);
          Buffer buffer(marked);
          ASSERT_EQ(scans.find_high(buffer.begin(), buffer.end()) - buffer.begin(),
                    static_cast<std::ptrdiff_t>(ExpectedSpecial(marked, false)))
              << length << " " << at << " " << int(byte);
          ASSERT_EQ(scans.find_high_or_ctrl_z(buffer.begin(), buffer.end()) - buffer.begin(),
                    static_cast<std::ptrdiff_t>(ExpectedSpecial(marked, true)))
              << length << " " << at << " " << int(byte);
        }
      }
    }
  }
}

// Starting inside a text: the bytes before the start are not looked at.
TEST(ByteScanTest, HighByteScansStartWhereTheyAreTold) {
  std::string text(200, 'x');
  text[3] = '\x1A';
  text[5] = '\xE2';
  text[150] = '\x1A';
  Buffer buffer(text);
  for (ScanLevel level : Levels()) {
    SCOPED_TRACE(ScanLevelName(level));
    const ByteScans& scans = *ByteScansAt(level);
    EXPECT_EQ(scans.find_high_or_ctrl_z(buffer.begin() + 4, buffer.end()), buffer.begin() + 5);
    EXPECT_EQ(scans.find_high_or_ctrl_z(buffer.begin() + 6, buffer.end()), buffer.begin() + 150);
    EXPECT_EQ(scans.find_high(buffer.begin() + 6, buffer.end()), buffer.end());
    EXPECT_EQ(scans.find_high(buffer.end(), buffer.end()), buffer.end());
  }
}

std::size_t ExpectedMatch(std::string_view text, std::size_t from, std::size_t last,
                          const BytePattern3& pattern) {
  for (std::size_t i = from; i <= last; ++i) {
    bool all = true;
    for (int k = 0; k < 3; ++k) all = all && text[i + pattern.offset[k]] == pattern.byte[k];
    if (all) return i;
  }
  return npos;
}

struct PatternCase {
  const char* name;
  BytePattern3 pattern;
  std::string near_miss;  // bytes that match the pattern in part only
};

// One match put at every position of texts of lengths 0 to 300, after a near miss, searched
// from the start, from the match and from just after it.
TEST(ByteScanTest, PatternScansAgreeAtEveryPositionAndLength) {
  const PatternCase cases[] = {
      {"colon", {{0, 0, 0}, {':', ':', ':'}}, ";"},
      {"blanks and hyphen", {{0, 1, 2}, {' ', ' ', '-'}}, " -  x-  "},
      {"spread", {{0, 3, 7}, {'A', 'B', '\xC9'}}, "A  B   xA  x   \xC9"},
  };
  for (ScanLevel level : Levels()) {
    SCOPED_TRACE(ScanLevelName(level));
    const ByteScans& scans = *ByteScansAt(level);
    for (const PatternCase& c : cases) {
      SCOPED_TRACE(c.name);
      const std::size_t reach =
          c.pattern.offset[2] > c.pattern.offset[1] ? c.pattern.offset[2] : c.pattern.offset[1];
      for (std::size_t length = 0; length <= 300; ++length) {
        std::string text(length, 'q');
        for (std::size_t i = 0; i + c.near_miss.size() <= length; i += 37) {
          text.replace(i, c.near_miss.size(), c.near_miss);
        }
        if (length <= reach) {
          Buffer buffer(text);
          EXPECT_EQ(scans.find_pattern(buffer.begin(), 0, npos, c.pattern), npos);
          continue;
        }
        const std::size_t last = length - 1 - reach;
        Buffer plain(text);
        ASSERT_EQ(scans.find_pattern(plain.begin(), 0, last, c.pattern),
                  ExpectedMatch(text, 0, last, c.pattern))
            << length;
        for (std::size_t at = 0; at <= last; ++at) {
          std::string marked = text;
          for (int k = 0; k < 3; ++k) marked[at + c.pattern.offset[k]] = c.pattern.byte[k];
          Buffer buffer(marked);
          for (std::size_t from : {std::size_t{0}, at, at + 1}) {
            ASSERT_EQ(scans.find_pattern(buffer.begin(), from, last, c.pattern),
                      ExpectedMatch(marked, from, last, c.pattern))
                << length << " " << at << " " << from;
          }
        }
      }
    }
  }
}

// The search ends at `last`: a match just after it is not found, nor one that begins before
// `from`.
TEST(ByteScanTest, PatternScansStayWithinTheirRange) {
  const BytePattern3 colon = {{0, 0, 0}, {':', ':', ':'}};
  std::string text(100, '.');
  text[10] = ':';
  text[60] = ':';
  Buffer buffer(text);
  for (ScanLevel level : Levels()) {
    SCOPED_TRACE(ScanLevelName(level));
    const ByteScans& scans = *ByteScansAt(level);
    EXPECT_EQ(scans.find_pattern(buffer.begin(), 0, 59, colon), 10u);
    EXPECT_EQ(scans.find_pattern(buffer.begin(), 11, 59, colon), npos);
    EXPECT_EQ(scans.find_pattern(buffer.begin(), 11, 60, colon), 60u);
    EXPECT_EQ(scans.find_pattern(buffer.begin(), 61, 60, colon), npos);
  }
}

// The scans in use can be switched to every level, the scalar one included, whatever the
// processor offers; ZELK_BYTE_SCAN lowers the level chosen.
TEST(ByteScanTest, TheScansInUseFollowTheSwitch) {
  const ByteScans* before = &ActiveByteScans();
  for (ScanLevel level : Levels()) {
    UseByteScans(level);
    EXPECT_EQ(&ActiveByteScans(), ByteScansAt(level)) << ScanLevelName(level);
    Buffer buffer("abc\x1A\xC3");
    EXPECT_EQ(FindHighOrCtrlZ(buffer.begin(), buffer.end()), buffer.begin() + 3);
  }
  ASSERT_EQ(setenv("ZELK_BYTE_SCAN", "scalar", 1), 0);
  ChooseByteScans();
  EXPECT_EQ(&ActiveByteScans(), ByteScansAt(ScanLevel::kScalar));
  ASSERT_EQ(unsetenv("ZELK_BYTE_SCAN"), 0);
  ChooseByteScans();
  EXPECT_EQ(&ActiveByteScans(), before);
}

}  // namespace
}  // namespace zelk

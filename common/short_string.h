#ifndef ZELK_COMMON_SHORT_STRING_H_
#define ZELK_COMMON_SHORT_STRING_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zelk {

// A length-prefixed text of at most N bytes (N <= 255), the way every text of this system is
// held. Assigning or appending cuts the result after the N-th byte; that is never an error.
// Bytes are 8-bit character codes (CP437) and pass through unchanged.
template <std::size_t N>
class ShortString {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 bytes");

 public:
  static constexpr std::size_t kCapacity = N;

  constexpr ShortString() = default;
  ShortString(std::string_view text) { assign(text); }  // NOLINT: implicit on purpose
  template <std::size_t M>
  ShortString(const ShortString<M>& other) {  // NOLINT: implicit on purpose
    assign(other.view());
  }

  ShortString& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  template <std::size_t M>
  ShortString& operator=(const ShortString<M>& other) {
    assign(other.view());
    return *this;
  }

  void assign(std::string_view text) {
    std::size_t n = text.size() < N ? text.size() : N;
    // The source may overlap our own bytes (a = a.view().substr(..)): move, not copy.
    if (n != 0) std::memmove(bytes_.data(), text.data(), n);
    len_ = static_cast<std::uint8_t>(n);
  }
  void append(std::string_view text) {
    std::size_t room = N - len_;
    std::size_t n = text.size() < room ? text.size() : room;
    // The source may be our own bytes (a += a.view()).
    if (n != 0) std::memmove(bytes_.data() + len_, text.data(), n);
    len_ = static_cast<std::uint8_t>(len_ + n);
  }
  void push_back(char c) {
    if (len_ < N) bytes_[len_++] = c;
  }
  ShortString& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  template <std::size_t M>
  ShortString& operator+=(const ShortString<M>& other) {
    append(other.view());
    return *this;
  }

  void clear() { len_ = 0; }
  // Keeps the first n bytes (nothing happens when n is not smaller than the length).
  void truncate(std::size_t n) {
    if (n < len_) len_ = static_cast<std::uint8_t>(n);
  }

  std::size_t size() const { return len_; }
  std::size_t length() const { return len_; }
  bool empty() const { return len_ == 0; }
  std::string_view view() const { return std::string_view(bytes_.data(), len_); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
  std::string str() const { return std::string(view()); }
  const char* data() const { return bytes_.data(); }
  char* data() { return bytes_.data(); }

  char operator[](std::size_t i) const { return bytes_[i]; }
  char& operator[](std::size_t i) { return bytes_[i]; }
  // The byte at 1-based position p, as an unsigned code.
  std::uint8_t at1(std::size_t p) const { return static_cast<std::uint8_t>(bytes_[p - 1]); }

  friend bool operator==(const ShortString& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.view() == b.view();
  }

 private:
  std::uint8_t len_ = 0;
  std::array<char, N> bytes_{};
};

using Str255 = ShortString<255>;

}  // namespace zelk

#endif  // ZELK_COMMON_SHORT_STRING_H_

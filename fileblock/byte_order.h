#ifndef ZELK_FILEBLOCK_BYTE_ORDER_H_
#define ZELK_FILEBLOCK_BYTE_ORDER_H_

// Little-endian integers in the engine's files, encoded byte by byte (no struct copies), so the
// layout does not depend on the host.

#include <cstdint>

namespace zelk::fileblock {

inline void PutInt32LE(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::int32_t GetInt32LE(const std::uint8_t* p) {
  const std::uint32_t v = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 |
                          static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(v);
}

inline void PutInt16LE(std::uint8_t* p, std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline std::int16_t GetInt16LE(const std::uint8_t* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
}

// Counts read from a file may sit at the ends of the int32 range; these step them with the
// two's-complement wrap of the 32-bit arithmetic instead of undefined overflow.
inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The largest byte offset a file of the engine may reach (offsets are signed 32-bit).
constexpr std::int64_t kMaxFileOffset = 0x7FFFFFFF;

// True when [position, position + count) lies within 0 .. 2^31 - 1.
inline bool RangeFits(std::int64_t position, std::int64_t count) {
  return position >= 0 && count >= 0 && position + count <= kMaxFileOffset;
}

}  // namespace zelk::fileblock

#endif  // ZELK_FILEBLOCK_BYTE_ORDER_H_

#ifndef ZELK_FILEBLOCK_TESTING_DIALOG_TEST_SUPPORT_H_
#define ZELK_FILEBLOCK_TESTING_DIALOG_TEST_SUPPORT_H_

// Builds dialog files for the engine's tests: each function appends one entry (layout in
// dialog_format.h) to the bytes of a dialog file.

#include <cstdint>
#include <vector>

#include "fileblock/data_format.h"
#include "fileblock/index_format.h"

namespace zelk::fileblock::dialog {

using Bytes = std::vector<std::uint8_t>;

inline void Int16(Bytes& d, std::int16_t v) {
  d.push_back(static_cast<std::uint8_t>(v));
  d.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8));
}

inline void Int32(Bytes& d, std::int32_t v) {
  for (int i = 0; i < 4; ++i) d.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A page entry: n items of key k (KeyLen `key_len`), item bytes `fill`, page `page`, and the
// page's int32 `page_int`.
inline void PageEntry(Bytes& d, int n, int k, int key_len, std::uint8_t fill, std::int32_t page,
                      std::int32_t page_int) {
  Int16(d, static_cast<std::int16_t>(n));
  Int16(d, static_cast<std::int16_t>(k));
  const int size = 6 + n * (key_len + 9);
  d.push_back(0xEE);  // bytes 4 and 5 of the page: replaced by the copy below
  d.push_back(0xEE);
  for (int i = 6; i < size; ++i) d.push_back(fill);
  Int32(d, page);
  Int32(d, page_int);
}

inline void DataHeaderEntry(Bytes& d, const DataHeader& h, std::int32_t link) {
  Int16(d, 1000);
  Int16(d, 0);
  const DataHeaderBytes b = EncodeDataHeader(h);
  d.insert(d.end(), b.begin(), b.end());
  for (int i = 21; i < 26; ++i) d.push_back(0);
  Int32(d, link);
}

inline void KeyHeaderEntry(Bytes& d, int k, const KeyHeader& h, std::int32_t link) {
  Int16(d, 1000);
  Int16(d, static_cast<std::int16_t>(k));
  const KeyHeaderBytes b = EncodeKeyHeader(h);
  d.insert(d.end(), b.begin(), b.end());
  Int32(d, link);
}

inline void End(Bytes& d) { Int16(d, 2000); }

}  // namespace zelk::fileblock::dialog

#endif  // ZELK_FILEBLOCK_TESTING_DIALOG_TEST_SUPPORT_H_

#ifndef ZELK_COMMON_LINE_READER_H_
#define ZELK_COMMON_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/short_string.h"
#include "common/text_file.h"

namespace zelk {

// Reads DOS text lines from an InputFile:
//   - a CR ends a line; an LF directly after it belongs to the line end;
//   - an LF anywhere else is an ordinary byte of the line;
//   - a Ctrl-Z (1A hex) ends the text: the bytes before it on its line still form that line,
//     nothing after it is ever read;
//   - a line is cut after its 255th byte; the rest of it and its line end are skipped;
//   - the end of the file also ends the last line (a CR as the very last byte ends the last
//     line; no empty line follows it).
// Bytes are not converted. Read failures throw RuntimeError "reading NAME" (see InputFile),
// except in ReadLongLine.
class LineReader {
 public:
  static constexpr unsigned char kCtrlZ = 0x1A;

  explicit LineReader(InputFile& file) : file_(file) {}

  // True when no byte remains or the next byte is Ctrl-Z.
  bool AtEnd() {
    int next = file_.Peek();
    return next < 0 || next == kCtrlZ;
  }

  // Reads the next line into `line` (its first 255 bytes, without the line end). At the end
  // of the text `line` becomes empty.
  void ReadLine(Str255& line);

  // As ReadLine, but the line is returned as a view: of the file's own buffer when the line
  // lies whole in it (no copy), else of `scratch`, where its bytes are gathered. The view is
  // valid until the next read from the file.
  std::string_view ReadLine(char (&scratch)[Str255::kCapacity]);

  // Reads the next line into buffer[0 .. capacity) and puts a zero byte after it (so the
  // buffer holds capacity + 1 bytes); bytes of the line past `capacity` are consumed and
  // dropped. Returns false, leaving the buffer unusable, when the text ends before any byte
  // of a line (end of file or Ctrl-Z), or when a read fails: this read never throws.
  bool ReadLongLine(char* buffer, std::size_t capacity);

 private:
  // Takes bytes up to the line end into out[0 .. capacity), returning how many were kept.
  // Sets *ended when the line ended at CR (false: end of text). A read failure gives
  // *error != 0 when `error` is given, and throws otherwise.
  std::size_t Take(char* out, std::size_t capacity, bool* ended, bool* took_any, int* error);

  // The first Ctrl-Z in the file's window at or after `from`, or nullptr. The window is
  // searched once per fill, not once per line.
  const char* CtrlZFrom(const char* from) {
    if (scanned_fill_ == file_.FillCount() &&
        (first_ctrl_z_ == nullptr || first_ctrl_z_ >= from)) {
      return first_ctrl_z_;
    }
    return ScanCtrlZ(from);
  }
  const char* ScanCtrlZ(const char* from);

  InputFile& file_;
  std::uint64_t scanned_fill_ = ~std::uint64_t{0};
  const char* first_ctrl_z_ = nullptr;
};

}  // namespace zelk

#endif  // ZELK_COMMON_LINE_READER_H_

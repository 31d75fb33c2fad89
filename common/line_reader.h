#ifndef ZELK_COMMON_LINE_READER_H_
#define ZELK_COMMON_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "common/file_seam.h"
#include "common/short_string.h"
#include "common/utf8_to_cp437.h"

namespace zelk {

// Reads text lines from an InputFile, DOS files and Linux ones alike:
//   - the three bytes EF BB BF (a byte-order mark) at the very start of the file are dropped;
//   - the first line end decides the file's kind. An LF before any CR makes it a Unix text
//     file: every LF ends a line and a CR directly before the LF belongs to the line end (a CR
//     anywhere else is an ordinary byte). Otherwise it is a DOS file: a CR ends a line, an LF
//     directly after it belongs to the line end, and an LF anywhere else is an ordinary byte;
//   - a Ctrl-Z (1A hex) ends the text: the bytes before it on its line still form that line,
//     nothing after it is ever read;
//   - a line that holds a byte of 128 or more and is well-formed UTF-8 as a whole (all its
//     bytes up to its line end) is put into the PC character set first (Utf8ToCp437); every
//     other line is taken byte for byte;
//   - a line is then cut after its 255th byte; the rest of it and its line end are skipped;
//   - the end of the file also ends the last line (a line end as the very last bytes ends the
//     last line; no empty line follows it).
// Read failures throw RuntimeError "reading NAME" (see InputFile), except in ReadLongLine and
// the Try forms, which give the failure's errno instead.
class LineReader {
 public:
  static constexpr unsigned char kCtrlZ = 0x1A;
  enum class LineEnds { kUndecided, kDos, kUnix };

  explicit LineReader(InputFile& file) : file_(file) {}

  // Reads the file from its start again (after it was opened anew): the byte-order mark is
  // looked for and the kind of the file decided again. The count of changed characters stays.
  void Restart();
  // Reads on from the file's current position, which must be the start of a line of a file
  // of the given kind (a position the viewer remembered).
  void ResumeWithin(LineEnds kind);
  // The kind the file was found to be; kUndecided until its first line end was read.
  LineEnds line_ends() const { return kind_; }

  // The characters of UTF-8 lines that were replaced to fit the PC set (by a table text, a
  // decomposition or "?"), counted over the kept part of every line read.
  std::uint64_t characters_changed() const { return changed_; }
  void ResetCharactersChanged() { changed_ = 0; }

  // The replaced characters of the line read last (by either ReadLine or ReadLongLine) that
  // lie within `piece`, a view of that line in the buffer it was read into: their offsets
  // from piece's start, in order, given to `visit`. A view of any other text (a line taken
  // byte for byte, which the file's buffer holds, or a copy) holds none. Only lines of UTF-8
  // ever hold any, so for every other line this is one test.
  template <typename Visit>
  void ForEachChangeWithin(std::string_view piece, Visit&& visit) const {
    if (change_count_ == 0) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(piece.data());
    const auto base = reinterpret_cast<std::uintptr_t>(change_base_);
    if (begin < base || begin > base + change_extent_) return;
    const std::size_t from = begin - base;
    for (std::size_t k = 0; k < change_count_; ++k) {
      const std::size_t at = changes_[k];
      if (at >= from && at - from < piece.size()) visit(at - from);
    }
  }
  // True when the line read last holds replaced characters.
  bool HasChanges() const { return change_count_ != 0; }
  // How many of them there are.
  std::size_t ChangesWithin(std::string_view piece) const {
    std::size_t count = 0;
    ForEachChangeWithin(piece, [&count](std::size_t) { ++count; });
    return count;
  }

  // True when no byte remains or the next byte is Ctrl-Z.
  bool AtEnd() {
    if (started_ && file_.Available() != 0) return NextIsCtrlZ();
    return AtEndSlow();
  }
  // As AtEnd(), but a read failure gives true (nothing more can be read) and its errno in
  // *error instead of throwing (*error is 0 otherwise).
  bool TryAtEnd(int* error) {
    *error = 0;
    if (started_ && file_.Available() != 0) return NextIsCtrlZ();
    return TryAtEndSlow(error);
  }

  // Reads the next line into `line` (its first 255 bytes, without the line end). At the end
  // of the text `line` becomes empty.
  void ReadLine(Str255& line);

  // As ReadLine, but the line is returned as a view: of the file's own buffer when the line
  // lies whole in it and is taken byte for byte (no copy), else of `scratch`, where its bytes
  // are gathered. The view is valid until the next read from the file.
  std::string_view ReadLine(char (&scratch)[Str255::kCapacity]) {
    const std::string_view line = QuickLine();
    if (line.data() != nullptr) return line;
    return ReadLineSlow(scratch);
  }
  // As ReadLine(scratch), but a read failure gives an empty view and its errno in *error
  // instead of throwing (*error is 0 otherwise); the line it cut is lost.
  std::string_view TryReadLine(char (&scratch)[Str255::kCapacity], int* error) {
    *error = 0;
    const std::string_view line = QuickLine();
    if (line.data() != nullptr) return line;
    return TryReadLineSlow(scratch, error);
  }

  // Reads the next line into buffer[0 .. capacity) and puts a zero byte after it (so the
  // buffer holds capacity + 1 bytes); bytes of the line past `capacity` are consumed and
  // dropped. Returns false, leaving the buffer unusable, when the text ends before any byte
  // of a line (end of file or Ctrl-Z), or when a read fails: this read never throws.
  bool ReadLongLine(char* buffer, std::size_t capacity) {
    std::size_t length = 0;
    return ReadLongLine(buffer, capacity, &length);
  }
  // As above, and *length is the number of bytes of the line kept (a zero byte in the line is
  // one of them).
  bool ReadLongLine(char* buffer, std::size_t capacity, std::size_t* length);

 private:
  // ReadLine's common case, inline: the kind of the file is known, the whole line and its
  // line end are in the window, and no Ctrl-Z and no byte of 128 or more comes before the
  // line end. The line is then viewed where it lies and consumed; in every other case nothing
  // is consumed and the view has no data (nullptr).
  __attribute__((always_inline)) std::string_view QuickLine() {
    const char* data = file_.Data();
    const std::size_t available = file_.Available();
    if (kind_ == LineEnds::kDos) {
      const char* cr = static_cast<const char*>(std::memchr(data, '\r', available));
      // The byte after the CR must be in the window too: an LF there belongs to the line end.
      if (cr != nullptr && cr + 1 < data + available && SpecialFrom(data) > cr) {
        const std::size_t span = static_cast<std::size_t>(cr - data);
        file_.Consume(span + 1 + (cr[1] == '\n' ? 1 : 0));
        return std::string_view(data, span < Str255::kCapacity ? span : Str255::kCapacity);
      }
    } else if (kind_ == LineEnds::kUnix) {
      const char* lf = static_cast<const char*>(std::memchr(data, '\n', available));
      if (lf != nullptr && SpecialFrom(data) > lf) {
        std::size_t span = static_cast<std::size_t>(lf - data);
        file_.Consume(span + 1);
        if (span > 0 && lf[-1] == '\r') --span;
        return std::string_view(data, span < Str255::kCapacity ? span : Str255::kCapacity);
      }
    }
    return {};
  }

  // ReadLine for every other case: the first line, a line across a refill, a line with a
  // Ctrl-Z or a byte of 128 or more. The throwing form wraps the other.
  std::string_view ReadLineSlow(char (&scratch)[Str255::kCapacity]);
  std::string_view TryReadLineSlow(char (&scratch)[Str255::kCapacity], int* error);
  // AtEnd for a reader not started or an empty window. The throwing form wraps the other.
  bool AtEndSlow();
  bool TryAtEndSlow(int* error);
  bool NextIsCtrlZ() const { return static_cast<unsigned char>(*file_.Data()) == kCtrlZ; }
  // Throws RuntimeError "reading NAME" with `error`.
  [[noreturn]] void ThrowReadFailure(int error) const;

  // Drops the byte-order mark. A read failure gives its errno in *error (0 otherwise).
  void Start(int* error);

  // Takes bytes up to the line end into out[0 .. capacity), returning how many were kept.
  // Sets *ended when a line end ended the line (false: end of text). A read failure gives its
  // errno in *error (0 otherwise) and 0 bytes: the line it cut is lost.
  std::size_t Take(char* out, std::size_t capacity, bool* ended, bool* took_any, int* error);

  // The first byte in the window at or after `from` that the quick path must not pass: a
  // Ctrl-Z or a byte of 128 or more; the window's end when there is none. Searched again only
  // after the read position has passed the one found, so that lines of plain ASCII cost one
  // comparison here.
  const char* SpecialFrom(const char* from) {
    if (special_fill_ == file_.FillCount() && special_ >= from) return special_;
    return ScanSpecial(from);
  }
  const char* ScanSpecial(const char* from);

  void ForgetScans() { special_fill_ = ~std::uint64_t{0}; }

  InputFile& file_;
  bool started_ = false;
  LineEnds kind_ = LineEnds::kUndecided;
  std::uint64_t changed_ = 0;
  std::uint64_t special_fill_ = ~std::uint64_t{0};
  const char* special_ = nullptr;
  Utf8ToCp437 utf8_;
  std::unique_ptr<char[]> converted_;  // where a UTF-8 line's PC text is put together
  std::size_t converted_capacity_ = 0;
  // Where the replaced characters of the last UTF-8 line begin: offsets from change_base_
  // (the buffer it was read into), which spans change_extent_ bytes.
  std::unique_ptr<std::uint16_t[]> changes_;
  std::size_t change_count_ = 0;
  const char* change_base_ = nullptr;
  std::size_t change_extent_ = 0;
};

}  // namespace zelk

#endif  // ZELK_COMMON_LINE_READER_H_

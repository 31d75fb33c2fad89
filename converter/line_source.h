#ifndef ZELK_CONVERTER_LINE_SOURCE_H_
#define ZELK_CONVERTER_LINE_SOURCE_H_

#include <cstddef>
#include <string_view>

namespace zelk::converter {

// The download's lines after the one a reader is looking at, for the readers whose fields run
// on over the next lines (an abstract). Lines taken here are the reader's: the conversion loop
// does not see them.
class LineSource {
 public:
  // The longest line ReadLongLine keeps.
  static constexpr std::size_t kLongLineCapacity = 1024;

  virtual ~LineSource() = default;

  // True when the download has no line left.
  virtual bool AtEnd() = 0;

  // The next line, its first 255 bytes (empty at the end). The view is valid until the next
  // read.
  virtual std::string_view ReadLine() = 0;

  // The next line, its first 1024 bytes, followed by a zero byte (text holding a zero byte
  // ends at it); nullptr, without ending the program, when the text ends before any byte of a
  // line or a read fails. Valid until the next read.
  virtual const char* ReadLongLine() = 0;
};

}  // namespace zelk::converter

#endif  // ZELK_CONVERTER_LINE_SOURCE_H_

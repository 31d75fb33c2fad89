#include "common/line_reader.h"

#include <cstring>

#include "common/byte_scan.h"
#include "common/program_exit.h"

namespace zelk {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

void LineReader::Restart() {
  started_ = false;
  kind_ = LineEnds::kUndecided;
  ForgetScans();
}

void LineReader::ResumeWithin(LineEnds kind) {
  started_ = true;
  kind_ = kind;
  ForgetScans();
}

void LineReader::Start(int* error) {
  bool whole = file_.TryGather(3, error);
  if (*error != 0) return;
  started_ = true;
  if (whole && std::memcmp(file_.Data(), kByteOrderMark, 3) == 0) file_.Consume(3);
}

const char* LineReader::ScanSpecial(const char* from) {
  const char* end = file_.Data() + file_.Available();
  special_fill_ = file_.FillCount();
  // One pass over each window of a download: it must cost little beside the line search.
  special_ = FindHighOrCtrlZ(from, end);
  return special_;
}

std::size_t LineReader::Take(char* out, std::size_t capacity, bool* ended, bool* took_any,
                             int* error) {
  change_count_ = 0;
  *error = 0;
  std::size_t kept = 0;
  bool high = false;        // the line holds a byte of 128 or more: it may be UTF-8
  bool pending_cr = false;  // Unix file: a CR ended the window; an LF after it ends the line
  *ended = false;
  *took_any = false;

  // Inlined: it runs for every piece of every line that takes this path.
  auto append = [&](const char* bytes, std::size_t n) __attribute__((always_inline)) {
    if (n == 0) return;
    *took_any = true;
    if (!high && FindHighByte(bytes, bytes + n) != bytes + n) {
      high = true;
      if (converted_capacity_ < capacity) {
        converted_.reset(new char[capacity]);
        changes_.reset(new std::uint16_t[capacity]);
        converted_capacity_ = capacity;
      }
      // The offsets of replaced characters are 16-bit numbers.
      utf8_.Start(converted_.get(), capacity, capacity <= 0xFFFF ? changes_.get() : nullptr);
      // The line so far is ASCII, and kept whole unless it is past the cut already.
      utf8_.Feed(out, kept);
    }
    if (high) utf8_.Feed(bytes, n);
    if (kept < capacity) {
      std::size_t take = n < capacity - kept ? n : capacity - kept;
      std::memcpy(out + kept, bytes, take);
      kept += take;
    }
  };

  for (;;) {
    if (file_.Available() == 0 && !file_.TryFill(error)) break;  // end of file, or a failure
    const char* data = file_.Data();
    std::size_t available = file_.Available();
    if (pending_cr) {
      pending_cr = false;
      if (data[0] == kLF) {
        file_.Consume(1);
        *ended = true;
        *took_any = true;
        break;
      }
      append("\r", 1);
    }
    // The line end this file's kind looks for; until the kind is known, the first of both.
    const char* stop;
    if (kind_ == LineEnds::kDos) {
      stop = static_cast<const char*>(std::memchr(data, kCR, available));
    } else if (kind_ == LineEnds::kUnix) {
      stop = static_cast<const char*>(std::memchr(data, kLF, available));
    } else {
      const char* cr = static_cast<const char*>(std::memchr(data, kCR, available));
      std::size_t lf_room = cr != nullptr ? static_cast<std::size_t>(cr - data) : available;
      const char* lf = static_cast<const char*>(std::memchr(data, kLF, lf_room));
      stop = lf != nullptr ? lf : cr;
    }
    std::size_t span = stop != nullptr ? static_cast<std::size_t>(stop - data) : available;
    // Only the line's own bytes are searched: this path runs once per refill at least.
    const char* ctrl_z = static_cast<const char*>(std::memchr(data, kCtrlZ, span));
    if (ctrl_z != nullptr) {
      span = static_cast<std::size_t>(ctrl_z - data);
      append(data, span);
      file_.Consume(span);  // the Ctrl-Z stays unread, so the input stays at its end
      break;
    }
    if (stop == nullptr) {
      if (kind_ == LineEnds::kUnix && data[span - 1] == kCR) {
        // The CR may be the first half of a CR LF split by the refill.
        append(data, span - 1);
        pending_cr = true;
      } else {
        append(data, span);
      }
      file_.Consume(span);
      continue;
    }
    if (kind_ == LineEnds::kUndecided) kind_ = *stop == kLF ? LineEnds::kUnix : LineEnds::kDos;
    *ended = true;
    *took_any = true;
    if (kind_ == LineEnds::kUnix) {
      append(data, span > 0 && data[span - 1] == kCR ? span - 1 : span);
      file_.Consume(span + 1);
      break;
    }
    append(data, span);
    file_.Consume(span + 1);
    // An LF right after the CR belongs to the line end, even across a buffer refill.
    if (file_.Available() == 0 && !file_.TryFill(error)) break;
    if (*file_.Data() == kLF) file_.Consume(1);
    break;
  }
  if (*error != 0) return 0;
  // A CR that the end of the text follows is an ordinary byte of the line.
  if (pending_cr) append("\r", 1);
  if (high && utf8_.WellFormed()) {
    std::memcpy(out, converted_.get(), utf8_.size());
    kept = utf8_.size();
    changed_ += utf8_.replaced();
    change_count_ = utf8_.mark_count();
    change_base_ = out;
    change_extent_ = kept;
  }
  return kept;
}

void LineReader::ThrowReadFailure(int error) const {
  throw RuntimeError(error, "reading " + file_.name());
}

std::string_view LineReader::ReadLineSlow(char (&scratch)[Str255::kCapacity]) {
  int error = 0;
  const std::string_view line = TryReadLineSlow(scratch, &error);
  if (error != 0) ThrowReadFailure(error);
  return line;
}

std::string_view LineReader::TryReadLineSlow(char (&scratch)[Str255::kCapacity], int* error) {
  if (!started_) {
    Start(error);
    if (*error != 0) return {};
  }
  bool ended = false;
  bool took_any = false;
  std::size_t kept = Take(scratch, sizeof scratch, &ended, &took_any, error);
  return std::string_view(scratch, kept);
}

bool LineReader::AtEndSlow() {
  int error = 0;
  const bool at_end = TryAtEndSlow(&error);
  if (error != 0) ThrowReadFailure(error);
  return at_end;
}

bool LineReader::TryAtEndSlow(int* error) {
  if (!started_) {
    Start(error);
    if (*error != 0) return true;
  }
  if (file_.Available() == 0 && !file_.TryFill(error)) return true;
  return NextIsCtrlZ();
}

void LineReader::ReadLine(Str255& line) {
  char bytes[Str255::kCapacity];
  Str255 read(ReadLine(bytes));  // a fresh copy, then one block copy into `line`
  line = read;
}

bool LineReader::ReadLongLine(char* buffer, std::size_t capacity, std::size_t* length) {
  int error = 0;
  if (!started_) {
    Start(&error);
    if (error != 0) return false;
  }
  bool ended = false;
  bool took_any = false;
  std::size_t kept = Take(buffer, capacity, &ended, &took_any, &error);
  if (error != 0) return false;
  if (!ended && !took_any) return false;
  buffer[kept] = '\0';
  *length = kept;
  return true;
}

}  // namespace zelk

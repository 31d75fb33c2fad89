#include "common/line_reader.h"

#include <cstring>

namespace zelk {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

}  // namespace

const char* LineReader::ScanCtrlZ(const char* from) {
  const char* end = file_.Data() + file_.Available();
  scanned_fill_ = file_.FillCount();
  first_ctrl_z_ = static_cast<const char*>(
      std::memchr(from, kCtrlZ, static_cast<std::size_t>(end - from)));
  return first_ctrl_z_;
}

std::size_t LineReader::Take(char* out, std::size_t capacity, bool* ended, bool* took_any,
                             int* error) {
  std::size_t kept = 0;
  *ended = false;
  *took_any = false;
  for (;;) {
    if (file_.Available() == 0) {
      bool more = error != nullptr ? file_.TryFill(error) : file_.Fill();
      if (!more) return kept;  // end of file (or a failure reported through *error)
    }
    const char* data = file_.Data();
    std::size_t available = file_.Available();
    const char* cr = static_cast<const char*>(std::memchr(data, kCR, available));
    std::size_t span = cr != nullptr ? static_cast<std::size_t>(cr - data) : available;
    const char* ctrl_z = CtrlZFrom(data);
    bool text_ends = ctrl_z != nullptr && ctrl_z < data + span;
    if (text_ends) span = static_cast<std::size_t>(ctrl_z - data);
    if (span > 0) *took_any = true;
    if (kept < capacity) {
      std::size_t n = span < capacity - kept ? span : capacity - kept;
      std::memcpy(out + kept, data, n);
      kept += n;
    }
    if (text_ends) {
      file_.Consume(span);  // the Ctrl-Z stays unread, so the input stays at its end
      return kept;
    }
    if (cr == nullptr) {
      file_.Consume(span);
      continue;
    }
    file_.Consume(span + 1);
    *ended = true;
    *took_any = true;
    // An LF right after the CR belongs to the line end, even across a buffer refill.
    if (file_.Available() == 0) {
      bool more = error != nullptr ? file_.TryFill(error) : file_.Fill();
      if (!more) return kept;
    }
    if (*file_.Data() == kLF) file_.Consume(1);
    return kept;
  }
}

std::string_view LineReader::ReadLine(char (&scratch)[Str255::kCapacity]) {
  // The common case: the whole line and the byte after its CR are in the window, with no
  // Ctrl-Z before the CR. The line is then viewed where it lies.
  const char* data = file_.Data();
  std::size_t available = file_.Available();
  const char* cr = available > 0
                       ? static_cast<const char*>(std::memchr(data, kCR, available))
                       : nullptr;
  if (cr != nullptr && cr + 1 < data + available) {
    const char* ctrl_z = CtrlZFrom(data);
    if (ctrl_z == nullptr || ctrl_z > cr) {
      std::size_t span = static_cast<std::size_t>(cr - data);
      file_.Consume(span + 1 + (cr[1] == kLF ? 1 : 0));
      return std::string_view(data, span < Str255::kCapacity ? span : Str255::kCapacity);
    }
  }
  bool ended = false;
  bool took_any = false;
  std::size_t kept = Take(scratch, sizeof scratch, &ended, &took_any, nullptr);
  return std::string_view(scratch, kept);
}

void LineReader::ReadLine(Str255& line) {
  char bytes[Str255::kCapacity];
  Str255 read(ReadLine(bytes));  // a fresh copy, then one block copy into `line`
  line = read;
}

bool LineReader::ReadLongLine(char* buffer, std::size_t capacity) {
  bool ended = false;
  bool took_any = false;
  int error = 0;
  std::size_t kept = Take(buffer, capacity, &ended, &took_any, &error);
  if (error != 0) return false;
  if (!ended && !took_any) return false;
  buffer[kept] = '\0';
  return true;
}

}  // namespace zelk

#include "common/line_reader.h"

#include <cstring>

namespace zelk {
namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

}  // namespace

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
    const char* ctrl_z = static_cast<const char*>(std::memchr(data, kCtrlZ, span));
    bool text_ends = ctrl_z != nullptr;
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

void LineReader::ReadLine(Str255& line) {
  char bytes[Str255::kCapacity];
  bool ended = false;
  bool took_any = false;
  std::size_t kept = Take(bytes, sizeof bytes, &ended, &took_any, nullptr);
  line.assign(std::string_view(bytes, kept));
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

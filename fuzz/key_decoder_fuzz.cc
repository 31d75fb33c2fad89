// Feeds arbitrary terminal bytes through the key decoder as the terminal uses it: it must
// always make progress, never read past the input, only produce PC codes in range, and
// keep for later no more than a begun sequence.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/key_codes.h"
#include "platform/key_decoder.h"

namespace {

using zelk::platform::InputEvent;

void CheckEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (event.kind == InputEvent::Kind::kNone) std::abort();
    if (event.kind == InputEvent::Kind::kKey &&
        (event.key < 1 || event.key > zelk::platform::keys::kLastKey)) {
      std::abort();
    }
    if (event.kind == InputEvent::Kind::kMousePress && (event.col < 0 || event.row < 0))
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view rest = input;
  while (!rest.empty()) {
    InputEvent event;
    std::size_t partial = zelk::platform::DecodeKey(rest, false, event);
    if (partial > rest.size()) std::abort();
    std::size_t used = zelk::platform::DecodeKey(rest, true, event);
    if (used == 0 || used > rest.size()) std::abort();
    if (event.kind == InputEvent::Kind::kKey &&
        (event.key < 1 || event.key > zelk::platform::keys::kLastKey)) {
      std::abort();
    }
    rest.remove_prefix(used);
  }

  // The terminal's way: what arrives is decoded up to a begun sequence, which waits for the
  // next bytes; when none come, it is taken as typed.
  std::vector<InputEvent> events;
  std::size_t used = zelk::platform::DecodeKeys(input, /*final=*/false, events);
  if (used > input.size()) std::abort();
  CheckEvents(events);
  events.clear();
  if (zelk::platform::DecodeKeys(input.substr(used), /*final=*/true, events) != size - used) {
    std::abort();
  }
  CheckEvents(events);
  return 0;
}

// Feeds arbitrary terminal bytes through the key decoder: it must always make progress,
// never read past the input, and only produce PC codes in range.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    zelk::platform::InputEvent event;
    std::size_t partial = zelk::platform::DecodeKey(rest, false, event);
    if (partial > rest.size()) std::abort();
    std::size_t used = zelk::platform::DecodeKey(rest, true, event);
    if (used == 0 || used > rest.size()) std::abort();
    if (event.kind == zelk::platform::InputEvent::Kind::kKey && (event.key < 1 || event.key > 511)) {
      std::abort();
    }
    rest.remove_prefix(used);
  }
  return 0;
}

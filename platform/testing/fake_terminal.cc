/*
 * Replaces keyboard, display and time for tests. The Push methods append events to one queue,
 * which ReadInput empties from the front, so different kinds of input arrive in the order they
 * were scripted. Present copies the whole screen, so later drawing does not change what Row reads.
 */
#include "platform/testing/fake_terminal.h"

#include <vector>

#include "platform/key_decoder.h"

namespace zelk::platform {

std::int64_t FakeClock::NowMs() { return now; }
void FakeClock::SleepMs(int ms) {
  if (ms > 0) now += ms;
}

FakeTerminal::FakeTerminal(bool colour) : colour_(colour) {}

void FakeTerminal::PushKey(int pc_code) {
  InputEvent e;
  e.kind = InputEvent::Kind::kKey;
  e.key = pc_code;
  input_.push_back(e);
}

void FakeTerminal::PushKeys(std::initializer_list<int> codes) {
  for (int code : codes) PushKey(code);
}

void FakeTerminal::PushText(std::string_view text) {
  // The cast keeps bytes above 127 positive where char is signed: 0x82 becomes key 130, not -126.
  for (char c : text) PushKey(static_cast<unsigned char>(c));
}

void FakeTerminal::PushBytes(std::string_view raw) {
  std::vector<InputEvent> events;
  // Nothing is carried over to the next call, so an escape sequence must be pushed whole.
  DecodeKeys(raw, /*final=*/true, events);
  input_.insert(input_.end(), events.begin(), events.end());
}

void FakeTerminal::PushClick(int col, int row) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMousePress;
  e.col = col;
  e.row = row;
  input_.push_back(e);
}

void FakeTerminal::PushBreak() {
  InputEvent e;
  e.kind = InputEvent::Kind::kBreak;
  input_.push_back(e);
}

void FakeTerminal::PushResize() {
  InputEvent e;
  e.kind = InputEvent::Kind::kResize;
  input_.push_back(e);
}

std::string FakeTerminal::Row(int row) const {
  std::string out;
  out.reserve(Screen::kCols);
  for (int col = 1; col <= Screen::kCols; ++col) {
    out.push_back(static_cast<char>(shown_.Get(col, row).ch));
  }
  return out;
}

void FakeTerminal::Present(const Screen& screen) {
  shown_ = screen;
  ++presents_;
}

bool FakeTerminal::ReadInput(InputEvent& event, int timeout_ms) {
  if (input_.empty()) {
    // A wait without limit throws at once; timed polls return false 100000 times in a row before
    // the next one throws.
    if (timeout_ms < 0 || ++empty_polls_ > 100000) throw ScriptExhausted{};
    return false;
  }
  empty_polls_ = 0;
  event = input_.front();
  input_.pop_front();
  return true;
}

}  // namespace zelk::platform

#include "programs/batch_signals.h"

#include <cerrno>

#include "common/program_exit.h"

namespace zelk::shell {

volatile std::sig_atomic_t g_batch_signal = 0;

namespace {

extern "C" void OnBatchSignal(int sig) { g_batch_signal = sig; }

// The calls the batch table replaces.
int (*g_inner_open)(const char*, int, mode_t) = nullptr;
ssize_t (*g_inner_read)(int, void*, std::size_t) = nullptr;

// Opening a pipe waits for its writer; a signal ends that wait too.
int BatchOpen(const char* path, int flags, mode_t mode) {
  const int fd = g_inner_open(path, flags, mode);
  if (fd < 0 && errno == EINTR) CheckBatchSignal();
  return fd;
}

// Every read is also a point where a signal that came meanwhile ends the run.
ssize_t BatchRead(int fd, void* buffer, std::size_t count) {
  CheckBatchSignal();
  const ssize_t got = g_inner_read(fd, buffer, count);
  if (got < 0 && errno == EINTR) CheckBatchSignal();
  return got;
}

}  // namespace

void InstallBatchSignals() {
  struct sigaction action {};
  action.sa_handler = OnBatchSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns and the note is seen
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

void ThrowSignalExit() { throw ProgramExit{128 + static_cast<int>(g_batch_signal)}; }

FileOps BatchFileOps() {
  FileOps ops = CurrentFileOps();
  g_inner_open = ops.open;
  g_inner_read = ops.read;
  ops.open = BatchOpen;
  ops.read = BatchRead;
  return ops;
}

}  // namespace zelk::shell

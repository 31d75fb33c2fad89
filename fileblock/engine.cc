// Engine start-up and end, and the engine-wide file layer.

#include "fileblock/engine.h"

#include "common/exit_steps.h"
#include "fileblock/close_fileblock.h"
#include "fileblock/file_record.h"
#include "fileblock/fileblock_descriptor.h"
#include "fileblock/heap_model.h"
#include "fileblock/pagestack.h"
#include "fileblock/posix_file_layer.h"

namespace zelk::fileblock {
namespace {

FileLayer* g_layer = nullptr;
bool g_exit_step_registered = false;

}  // namespace

FileLayer& ActiveFileLayer() { return g_layer != nullptr ? *g_layer : DefaultPosixFileLayer(); }

void SetFileLayer(FileLayer* layer) { g_layer = layer; }

void EngineExitHandler() {
  g_exit_step_registered = false;
  EngineCall call;
  call.Finish(CloseEveryFileblock());
}

void InitEngine() {
  EngineCall call;
  // A fresh start: fileblocks left from an earlier run in this process are dropped without
  // writing to their files (their handles are let go, as the end of a program lets them go,
  // and their locks with them), and the Pagestack is emptied.
  auto& list = FileblockList();
  for (auto& fb : list) {
    if (fb->index.handle >= 0) (void)FileClose(fb->index);
    if (fb->data.handle >= 0) (void)FileClose(fb->data);
    FreeDescriptor(fb);
    HeapGive(kListNodeHeapSize);
  }
  list.clear();
  ReleasePagestack();
  if (!g_exit_step_registered) {
    g_exit_step_registered = true;
    AddExitStep([] { EngineExitHandler(); });
  }
}

bool EngineFileExists(std::string_view path) {
  bool is_file = false;
  FileLayer& layer = ActiveFileLayer();
  return layer.Probe(std::string(path), is_file) == 0 && is_file;
}

}  // namespace zelk::fileblock

/*
 * Keeps two byte counters, capacity and bytes taken, and works out the free heap from them.
 */
#include "fileblock/heap_model.h"

#include "fileblock/engine.h"

namespace zelk::fileblock {
namespace {

std::int32_t g_capacity = kDefaultHeapCapacity;
std::int32_t g_used = 0;

}  // namespace

// SetHeapCapacity may drop the capacity below g_used; the free heap is then 0, not negative.
std::int32_t FreeHeap() { return g_used >= g_capacity ? 0 : g_capacity - g_used; }

void SetHeapCapacity(std::int32_t bytes) { g_capacity = bytes < 0 ? 0 : bytes; }

bool HeapHasRoom(std::int64_t bytes) { return bytes <= FreeHeap(); }

void HeapTake(std::int32_t bytes) { g_used += bytes; }

void HeapGive(std::int32_t bytes) { g_used = bytes > g_used ? 0 : g_used - bytes; }

std::int32_t HeapUsed() { return g_used; }

}  // namespace zelk::fileblock

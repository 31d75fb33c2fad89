/*
 * Keeps whole files in memory and answers file calls with errno values. A name leads to a shared
 * File, and each handle holds that File with its own position and lock, so several handles see the
 * same bytes. Write changes a file's current bytes, Flush and Sync copy them to its committed
 * bytes, and Crash goes back to the committed ones. Calls that open, create, probe or erase
 * resolve the name's case first, while SetFile, FileBytes, Exists and RemoveFile take it exactly.
 */
#include "fileblock/testing/mem_file_layer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/file_names.h"
#include "fileblock/byte_order.h"

namespace zelk::fileblock {

std::string MemFileLayer::Resolve(const std::string& name) {
  return ResolveNameCase(
      name, [this](const std::string& path) { return files_.count(path) != 0; },
      [this](const std::string& directory, std::vector<std::string>* names) {
        // The current directory is the files' names without a directory part.
        const std::string_view dir = directory == "." ? std::string_view() : directory;
        names->clear();
        for (const auto& [path, file] : files_) {
          if (DirectoryPart(path) == dir) names->emplace_back(BaseNamePart(path));
        }
        return true;
      });
}

// Compares the exact string, and a parent is not implied: adding a/b does not add a.
bool MemFileLayer::DirectoryExists(const std::string& name) const {
  const std::string dir(DirectoryPart(name));
  return dir.empty() || directories_.count(dir) != 0;
}

MemFileLayer::Handle* MemFileLayer::Find(int handle) {
  auto it = handles_.find(handle);
  return it == handles_.end() ? nullptr : &it->second;
}

int MemFileLayer::Create(const std::string& name, int& handle) {
  const std::string real = Resolve(name);
  if (!DirectoryExists(real) || BaseNamePart(real).empty()) return ENOENT;
  if (files_.count(real) != 0) return EEXIST;
  auto& slot = files_[real];
  slot = std::make_shared<File>();
  // Handle numbers only go up, so one that was closed or lost in a crash gets EBADF instead of
  // reaching a newer file.
  handle = next_handle_++;
  handles_[handle] = Handle{slot, 0};
  return 0;
}

int MemFileLayer::Open(const std::string& name, int& handle) {
  auto it = files_.find(Resolve(name));
  if (it == files_.end()) return ENOENT;
  handle = next_handle_++;
  handles_[handle] = Handle{it->second, 0};
  return 0;
}

// The handle's lock goes with it, but nothing is committed: unflushed bytes are still lost in
// Crash.
int MemFileLayer::Close(int handle) { return handles_.erase(handle) == 1 ? 0 : EBADF; }

// Removes only the name. Open handles keep the File alive and go on reading and writing it.
int MemFileLayer::Erase(const std::string& name) {
  return files_.erase(Resolve(name)) == 1 ? 0 : ENOENT;
}

int MemFileLayer::Probe(const std::string& name, bool& is_file) {
  if (files_.count(Resolve(name)) == 0) return ENOENT;
  is_file = true;
  return 0;
}

int MemFileLayer::Seek(int handle, std::int64_t position) {
  Handle* h = Find(handle);
  if (h == nullptr) return EBADF;
  if (position < 0 || position > kMaxFileOffset) return EINVAL;
  h->position = position;
  return 0;
}

int MemFileLayer::SeekEnd(int handle, std::int64_t& position) {
  Handle* h = Find(handle);
  if (h == nullptr) return EBADF;
  h->position = static_cast<std::int64_t>(h->file->bytes.size());
  position = h->position;
  return 0;
}

int MemFileLayer::Read(int handle, std::uint8_t* buffer, std::size_t count, std::size_t& done) {
  done = 0;
  Handle* h = Find(handle);
  if (h == nullptr) return EBADF;
  const auto size = static_cast<std::int64_t>(h->file->bytes.size());
  // At or past the end nothing is read, and that is no error. With 10 bytes, position 8 and count
  // 4, done is 2 and the position becomes 10.
  if (h->position < size) {
    const auto available = static_cast<std::size_t>(size - h->position);
    done = count < available ? count : available;
    if (done > 0) std::memcpy(buffer, h->file->bytes.data() + h->position, done);
  }
  h->position += static_cast<std::int64_t>(done);
  return 0;
}

int MemFileLayer::Write(int handle, const std::uint8_t* buffer, std::size_t count,
                        std::size_t& done) {
  done = 0;
  Handle* h = Find(handle);
  if (h == nullptr) return EBADF;
  if (!RangeFits(h->position, static_cast<std::int64_t>(count))) {
    std::fprintf(stderr, "MemFileLayer: write of %zu bytes at offset %lld leaves 0..2^31-1\n",
                 count, static_cast<long long>(h->position));
    std::abort();
  }
  Bytes& bytes = h->file->bytes;
  const auto pos = static_cast<std::size_t>(h->position);
  // A zero count sets the length to the position: 10 bytes at position 4 become 4, and at position
  // 12 they grow to 12 with zeros.
  if (count == 0) {
    bytes.resize(pos);
    return 0;
  }
  // After a seek past the end, the gap before the new bytes is filled with zeros.
  if (bytes.size() < pos + count) bytes.resize(pos + count);
  std::memcpy(bytes.data() + pos, buffer, count);
  done = count;
  h->position += static_cast<std::int64_t>(count);
  return 0;
}

int MemFileLayer::Flush(int handle) {
  Handle* h = Find(handle);
  if (h == nullptr) return EBADF;
  h->file->committed = h->file->bytes;
  return 0;
}

int MemFileLayer::Sync(int handle) {
  ++syncs_;
  return Flush(handle);
}

int MemFileLayer::SyncFolder(const std::string&) {
  ++folder_syncs_;
  return 0;
}

int MemFileLayer::Lock(int handle, bool exclusive) {
  Handle* h = Find(handle);
  if (h == nullptr) return EBADF;
  for (const auto& [other, held] : handles_) {
    // Handles are matched by File, not by name, and the caller's own is skipped, so it can go from
    // shared to exclusive when no other handle holds a lock.
    if (other == handle || held.file != h->file || held.lock == Held::kNone) continue;
    if (exclusive || held.lock == Held::kExclusive) return EAGAIN;
  }
  h->lock = exclusive ? Held::kExclusive : Held::kShared;
  return 0;
}

void MemFileLayer::SetFile(const std::string& name, Bytes bytes) {
  auto& slot = files_[name];
  if (!slot) slot = std::make_shared<File>();
  // Changes the File in place, so handles already open see the new bytes; the committed copy
  // follows, so they survive a Crash.
  slot->bytes = std::move(bytes);
  slot->committed = slot->bytes;
}

bool MemFileLayer::Exists(const std::string& name) const { return files_.count(name) != 0; }

const MemFileLayer::Bytes& MemFileLayer::FileBytes(const std::string& name) const {
  static const Bytes kNone;
  auto it = files_.find(name);
  return it == files_.end() ? kNone : it->second->bytes;
}

void MemFileLayer::RemoveFile(const std::string& name) { files_.erase(name); }

std::vector<std::string> MemFileLayer::FileNames() const {
  std::vector<std::string> names;
  for (const auto& [name, file] : files_) names.push_back(name);
  return names;
}

void MemFileLayer::AddDirectory(const std::string& dir) { directories_.insert(dir); }

// Names are not rolled back: a file created but never flushed stays listed, and an erased one
// stays gone. Clearing the handles releases their locks too.
void MemFileLayer::Crash() {
  for (auto& [name, file] : files_) file->bytes = file->committed;
  handles_.clear();
}

}  // namespace zelk::fileblock

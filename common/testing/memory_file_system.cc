/*
 * Keeps a tree of files as a map from absolute name to a shared node, and answers the calls of a
 * FileOps table from it. The table's functions reach the one live instance through a file-wide
 * pointer. Calls that take a path turn it into a map key with Walk and then look the node up;
 * calls that take a descriptor find an open-file record that holds the node itself, so they no
 * longer depend on the name. Bytes are kept twice per node, as written and as last committed, and
 * a simulated crash copies the second over the first. Failures set errno and return -1.
 */
#include "common/testing/memory_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zelk::testing {
namespace {

// The instance that the table's functions work on. They capture nothing, so this pointer is their
// one way to it; it is set by the constructor and cleared by the destructor.
MemoryFileSystem* current = nullptr;

// The largest offset a file may reach: the engine's files are DOS files of at most 2^31 - 1
// bytes.
constexpr std::int64_t kLargestOffset = 0x7FFFFFFF;
constexpr int kMostLinks = 40;  // as the kernel's ELOOP limit

// The int -1 widens to -1 in the ssize_t and off_t functions too, so all of them can end with
// `return Fail(...)`.
int Fail(int error) {
  errno = error;
  return -1;
}

// The directory part of an absolute name ("/" for a name at the root).
std::string Parent(const std::string& absolute) {
  // Needs a name as Absolute makes it, with a leading slash and none at the end: "/a/b" gives
  // "/a", "/a" gives "/". The root is its own parent, which callers that compare parents must
  // allow for.
  const std::size_t slash = absolute.rfind('/');
  return slash == 0 ? std::string("/") : absolute.substr(0, slash);
}

std::string LastPart(const std::string& absolute) {
  return absolute.substr(absolute.rfind('/') + 1);
}

// True for a name at any depth under `directory`, not for the directory itself. The test for a
// slash after the prefix keeps "/ab" from counting as below "/a". The root needs its own case
// because its name already ends in the slash.
bool Below(const std::string& name, const std::string& directory) {
  if (directory == "/") return name.size() > 1;
  return name.size() > directory.size() && name.compare(0, directory.size(), directory) == 0 &&
         name[directory.size()] == '/';
}

// Built once, at the first call, and shared by instances that follow one another: the functions
// look `current` up at each call, so the table holds nothing of an instance.
const FileOps& MemoryOps() {
  static const FileOps ops = [] {
    FileOps t;
    t.open = [](const char* p, int f, mode_t m) { return current->Open(p, f, m); };
    t.read = [](int fd, void* b, std::size_t n) { return current->Read(fd, b, n); };
    t.write = [](int fd, const void* b, std::size_t n) { return current->Write(fd, b, n); };
    t.close = [](int fd) { return current->Close(fd); };
    t.file_mode = [](int fd, mode_t* m) { return current->FileMode(fd, m); };
    t.set_blocking = [](int fd) { return current->SetBlocking(fd); };
    t.seek = [](int fd, off_t o, int w) { return current->Seek(fd, o, w); };
    // The two status entries share one method and differ only in whether a link in the last part
    // is followed.
    t.status = [](const char* p, FileStatus* s) { return current->Status(p, s, true); };
    t.link_status = [](const char* p, FileStatus* s) { return current->Status(p, s, false); };
    t.list_directory = [](const char* p, std::vector<std::string>* n) {
      return current->ListDirectory(p, n);
    };
    t.access = [](const char* p, int m) { return current->Access(p, m); };
    t.rename = [](const char* f, const char* to) { return current->Rename(f, to); };
    t.unlink = [](const char* p) { return current->Unlink(p); };
    t.chmod = [](const char* p, mode_t m) { return current->ChangeMode(p, m); };
    t.sync = [](int fd) { return current->Sync(fd, false); };
    t.read_at = [](int fd, void* b, std::size_t n, off_t o) {
      return current->ReadAt(fd, b, n, o);
    };
    t.write_at = [](int fd, const void* b, std::size_t n, off_t o) {
      return current->WriteAt(fd, b, n, o);
    };
    t.truncate = [](int fd, off_t l) { return current->Truncate(fd, l); };
    t.file_size = [](int fd, std::int64_t* s) { return current->FileSize(fd, s); };
    t.data_sync = [](int fd) { return current->Sync(fd, true); };
    t.write_back = [](int fd, off_t o, off_t n) { return current->WriteBack(fd, o, n); };
    t.lock = [](int fd, bool x) { return current->Lock(fd, x); };
    t.current_directory = [](std::string* p) { return current->CurrentDirectory(p); };
    return t;
  }();
  return ops;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : ops_(MemoryOps()) {
  if (current != nullptr) {
    std::fprintf(stderr, "MemoryFileSystem: a second instance while one lives\n");
    std::abort();
  }
  current = this;
  // The root must be there from the start: MakeDirectories stops at "/" without making it, and
  // Open and Rename look for a parent node even for names at the top.
  nodes_["/"] = std::make_shared<Node>(Node{S_IFDIR | 0755, {}, {}, {}});
}

MemoryFileSystem::~MemoryFileSystem() { current = nullptr; }

// Works on the text alone and looks up no node. With "/a" current, "../b/./c/" becomes
// "/a/../b/./c/" and ends as "/b/c". A ".." at the root drops nothing, and a name with no parts
// left gives "/". The map's keys all have this form, so two spellings of a name meet at one entry.
std::string MemoryFileSystem::Absolute(std::string_view name) const {
  std::string whole =
      !name.empty() && name[0] == '/' ? std::string(name) : current_ + "/" + std::string(name);
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= whole.size()) {
    std::size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    const std::string part = whole.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Find(const std::string& absolute) const {
  auto it = nodes_.find(absolute);
  return it == nodes_.end() ? nullptr : it->second;
}

// Checks the prefixes of the name from the top down. At a link it puts the target in place of the
// prefix and starts again, since the target may hold links of its own. If "/a/l" leads to "b",
// "/a/l/c" becomes "/a/b/c". On success, the directories in the result hold no links, so callers
// can use it as a key straight away.
int MemoryFileSystem::Walk(const std::string& name, bool follow, std::string* out) const {
  if (name.empty()) return ENOENT;
  std::string path = Absolute(name);
  // Counts links followed, not parts of the name. Forty may be followed; the forty-first ends the
  // loop with ELOOP, which is also how a link that leads to itself comes to an end.
  for (int links = 0; links <= kMostLinks;) {
    // Finds the first part of the name, from the top, that is a link to follow.
    std::size_t at = 1;
    bool restarted = false;
    while (path != "/" && at <= path.size()) {
      std::size_t end = path.find('/', at);
      if (end == std::string::npos) end = path.size();
      const std::string prefix = path.substr(0, end);
      const bool last = end == path.size();
      const auto node = Find(prefix);
      if (node == nullptr) {
        // A missing directory is an error, but a missing last part leaves the loop with
        // `restarted` false and so counts as success. Callers that need an existing entry must
        // therefore test Find for null afterwards.
        if (!last) return ENOENT;
        break;
      }
      if (S_ISLNK(node->mode) && (!last || follow)) {
        const std::string rest = last ? "" : path.substr(end);
        const std::string& target = node->target;
        // A relative target starts at the directory that holds the link, not at the current
        // directory. The double slash this makes for a link at the root is dropped by Absolute.
        const std::string base = target[0] == '/' ? target : Parent(prefix) + "/" + target;
        path = Absolute(base + rest);
        ++links;
        restarted = true;
        break;
      }
      if (!last && !S_ISDIR(node->mode)) return ENOTDIR;
      at = end + 1;
    }
    if (!restarted) {
      *out = path;
      return 0;
    }
  }
  return ELOOP;
}

MemoryFileSystem::OpenFile* MemoryFileSystem::Descriptor(int fd) {
  auto it = open_.find(fd);
  return it == open_.end() ? nullptr : &it->second;
}

void MemoryFileSystem::CheckRange(std::int64_t offset, std::int64_t count) {
  // The end may equal the limit: one byte at offset 2147483646 passes, one byte at 2147483647
  // aborts.
  if (offset < 0 || count < 0 || offset + count > kLargestOffset) {
    std::fprintf(stderr, "MemoryFileSystem: write of %lld bytes at offset %lld leaves 0..2^31-1\n",
                 static_cast<long long>(count), static_cast<long long>(offset));
    std::abort();
  }
}

// Works from the root down by recursion. An entry of another kind in the way, a link among them,
// is replaced by a directory; descriptors open on the old node keep it.
void MemoryFileSystem::MakeDirectories(const std::string& absolute) {
  if (absolute == "/") return;
  MakeDirectories(Parent(absolute));
  auto& slot = nodes_[absolute];
  if (slot == nullptr || !S_ISDIR(slot->mode)) {
    slot = std::make_shared<Node>(Node{S_IFDIR | 0755, {}, {}, {}});
  }
}

// ---- Test access ----

void MemoryFileSystem::SetFile(const std::string& name, Bytes bytes) {
  const std::string absolute = Absolute(name);
  MakeDirectories(Parent(absolute));
  auto& slot = nodes_[absolute];
  // A regular file keeps its node, so descriptors already open on it see the new bytes. For any
  // other entry a new node takes the name.
  if (slot == nullptr || !S_ISREG(slot->mode)) slot = std::make_shared<Node>();
  slot->mode = S_IFREG | 0644;
  slot->bytes = std::move(bytes);
  slot->committed = slot->bytes;
}

void MemoryFileSystem::SetText(const std::string& name, std::string_view bytes) {
  SetFile(name, Bytes(bytes.begin(), bytes.end()));
}

// The reference leads into the live node, so it shows later writes to the file, and it must not be
// used after the node is gone. The static empty vector gives the other cases something that
// outlives the call.
const MemoryFileSystem::Bytes& MemoryFileSystem::FileBytes(const std::string& name) const {
  static const Bytes kNone;
  std::string real;
  if (Walk(name, true, &real) != 0) return kNone;
  const auto node = Find(real);
  return node == nullptr || !S_ISREG(node->mode) ? kNone : node->bytes;
}

std::string MemoryFileSystem::FileText(const std::string& name) const {
  const Bytes& bytes = FileBytes(name);
  return std::string(bytes.begin(), bytes.end());
}

bool MemoryFileSystem::Exists(const std::string& name) const {
  return Find(Absolute(name)) != nullptr;
}

void MemoryFileSystem::RemoveFile(const std::string& name) {
  const std::string absolute = Absolute(name);
  if (absolute == "/") return;
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    it = it->first == absolute || Below(it->first, absolute) ? nodes_.erase(it) : std::next(it);
  }
}

std::vector<std::string> MemoryFileSystem::FileNames() const {
  std::vector<std::string> names;
  for (const auto& [name, node] : nodes_) {
    if (S_ISDIR(node->mode)) continue;
    // With "/a" current, "/a/b" loses three characters and gives "b". The root has no slash of its
    // own to skip after its name, so only one character goes there.
    names.push_back(Below(name, current_) ? name.substr(current_ == "/" ? 1 : current_.size() + 1)
                                          : name);
  }
  return names;
}

void MemoryFileSystem::AddDirectory(const std::string& name) { MakeDirectories(Absolute(name)); }

void MemoryFileSystem::AddLink(const std::string& name, const std::string& target) {
  const std::string absolute = Absolute(name);
  MakeDirectories(Parent(absolute));
  nodes_[absolute] = std::make_shared<Node>(Node{S_IFLNK | 0777, {}, {}, target});
}

void MemoryFileSystem::SetCurrentDirectory(const std::string& name) {
  current_ = Absolute(name);
  MakeDirectories(current_);
}

// Only contents go back. Names are not part of a commit, so a created, renamed or removed entry
// stays that way, and a new file that was never synced is left empty.
void MemoryFileSystem::Crash() {
  for (auto& [name, node] : nodes_) node->bytes = node->committed;
  open_.clear();
}

// ---- The seam's entries ----

int MemoryFileSystem::Open(const char* path, int flags, mode_t mode) {
  std::string real;
  // The first walk stops at a link in the last part, so that O_EXCL and O_NOFOLLOW below can judge
  // the link itself and not what it leads to.
  if (const int error = Walk(path, false, &real); error != 0) return Fail(error);
  const auto parent = Find(Parent(real));
  if (parent == nullptr) return Fail(ENOENT);
  if (!S_ISDIR(parent->mode)) return Fail(ENOTDIR);
  std::shared_ptr<Node> node = Find(real);
  if (node != nullptr && (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) return Fail(EEXIST);
  if (node != nullptr && S_ISLNK(node->mode)) {
    if ((flags & O_NOFOLLOW) != 0) return Fail(ELOOP);
    // Overwrites `real` with the place the link leads to, so with O_CREAT a dangling link makes
    // the file at its target, not at the link's name.
    if (const int error = Walk(path, true, &real); error != 0) return Fail(error);
    node = Find(real);
    if (node == nullptr && (Find(Parent(real)) == nullptr)) return Fail(ENOENT);
  }
  const int access = flags & O_ACCMODE;
  const bool writes = access == O_WRONLY || access == O_RDWR;
  if (node == nullptr) {
    if ((flags & O_CREAT) == 0 || (flags & O_DIRECTORY) != 0) return Fail(ENOENT);
    // The permission tests are in the other branch, so a file made with mode 0444 can still be
    // written through the descriptor that created it. The mode is taken without a umask.
    node = std::make_shared<Node>(Node{static_cast<mode_t>(S_IFREG | (mode & 0777)), {}, {}, {}});
    nodes_[real] = node;
  } else {
    if ((flags & O_DIRECTORY) != 0 && !S_ISDIR(node->mode)) return Fail(ENOTDIR);
    if (S_ISDIR(node->mode) && writes) return Fail(EISDIR);
    if (access != O_WRONLY && (node->mode & S_IRUSR) == 0) return Fail(EACCES);
    if (writes && (node->mode & S_IWUSR) == 0) return Fail(EACCES);
    // Leaves the committed bytes alone: a crash before the next sync brings the old contents back.
    if ((flags & O_TRUNC) != 0 && writes && S_ISREG(node->mode)) node->bytes.clear();
  }
  int fd = kFirstDescriptor;
  while (open_.count(fd) != 0) ++fd;
  open_[fd] = OpenFile{node, flags, 0, Held::kNone};
  return fd;
}

// Erasing the record also releases its lock, which is stored there, and drops its hold on the
// node; a file already unlinked goes with its last descriptor.
int MemoryFileSystem::Close(int fd) { return open_.erase(fd) == 1 ? 0 : Fail(EBADF); }

int MemoryFileSystem::FileMode(int fd, mode_t* mode) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  *mode = file->node->mode;
  return 0;
}

int MemoryFileSystem::SetBlocking(int fd) { return Descriptor(fd) == nullptr ? Fail(EBADF) : 0; }

off_t MemoryFileSystem::Seek(int fd, off_t offset, int whence) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = file->position;
  if (whence == SEEK_END) base = static_cast<std::int64_t>(file->node->bytes.size());
  if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return Fail(EINVAL);
  // Only a negative result is refused. A position past the end is allowed: reads there return 0,
  // and a write fills the gap with zeros.
  if (base + offset < 0) return Fail(EINVAL);
  file->position = base + offset;
  return static_cast<off_t>(file->position);
}

ssize_t MemoryFileSystem::Read(int fd, void* buffer, std::size_t count) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  // ReadAt makes the access checks and applies the piece limit; the position then moves by what
  // was really handed over, so a short read goes on at the right byte.
  const ssize_t n = ReadAt(fd, buffer, count, static_cast<off_t>(file->position));
  if (n > 0) file->position += n;
  return n;
}

ssize_t MemoryFileSystem::ReadAt(int fd, void* buffer, std::size_t count, off_t offset) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr || (file->flags & O_ACCMODE) == O_WRONLY) return Fail(EBADF);
  if (S_ISDIR(file->node->mode)) return Fail(EISDIR);
  if (offset < 0) return Fail(EINVAL);
  const Bytes& bytes = file->node->bytes;
  // This test must come before the subtraction below, which is unsigned and would wrap for an
  // offset past the end. With 10 bytes, offset 4, a count of 100 and a piece of 4, n goes from 6
  // to 4.
  if (static_cast<std::size_t>(offset) >= bytes.size()) return 0;
  std::size_t n = bytes.size() - static_cast<std::size_t>(offset);
  if (count < n) n = count;
  if (read_piece_ > 0 && n > read_piece_) n = read_piece_;
  if (n > 0) std::memcpy(buffer, bytes.data() + offset, n);
  return static_cast<ssize_t>(n);
}

// The common part of Write and WriteAt; it does not touch the position. A write past the end grows
// the file with zeros: 2 bytes at offset 5 of a 3-byte file make it 7 long, with bytes 3 and 4
// zero.
ssize_t MemoryFileSystem::Transfer(OpenFile& file, const void* buffer, std::size_t count,
                                   std::int64_t offset) {
  if ((file.flags & O_ACCMODE) == O_RDONLY) return Fail(EBADF);
  CheckRange(offset, static_cast<std::int64_t>(count));
  Bytes& bytes = file.node->bytes;
  const auto end = static_cast<std::size_t>(offset) + count;
  if (bytes.size() < end) bytes.resize(end);
  if (count > 0) std::memcpy(bytes.data() + offset, buffer, count);
  return static_cast<ssize_t>(count);
}

ssize_t MemoryFileSystem::Write(int fd, const void* buffer, std::size_t count) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  // Done at each write, not once at open, so bytes added through another descriptor in the
  // meantime are not overwritten.
  if ((file->flags & O_APPEND) != 0) {
    file->position = static_cast<std::int64_t>(file->node->bytes.size());
  }
  const ssize_t n = Transfer(*file, buffer, count, file->position);
  if (n > 0) file->position += n;
  return n;
}

ssize_t MemoryFileSystem::WriteAt(int fd, const void* buffer, std::size_t count, off_t offset) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  return Transfer(*file, buffer, count, offset);
}

int MemoryFileSystem::Truncate(int fd, off_t length) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  // A negative length is answered here with EINVAL and never reaches CheckRange, so only a length
  // above the limit aborts. Growing the file fills it with zeros.
  if ((file->flags & O_ACCMODE) == O_RDONLY || !S_ISREG(file->node->mode) || length < 0) {
    return Fail(EINVAL);
  }
  CheckRange(length, 0);
  file->node->bytes.resize(static_cast<std::size_t>(length));
  return 0;
}

int MemoryFileSystem::FileSize(int fd, std::int64_t* size) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  *size = static_cast<std::int64_t>(file->node->bytes.size());
  return 0;
}

int MemoryFileSystem::Sync(int fd, bool data_only) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  if (data_only) {
    ++data_syncs_;
  } else if (S_ISDIR(file->node->mode)) {
    ++directory_syncs_;
  } else {
    ++syncs_;
  }
  // Commits the whole node, including bytes written through other descriptors of the same file.
  // For a directory this changes nothing, as its bytes are empty.
  file->node->committed = file->node->bytes;
  return 0;
}

// Checks its arguments and commits nothing: bytes given to it are still lost in a crash unless a
// sync follows.
int MemoryFileSystem::WriteBack(int fd, off_t offset, off_t count) {
  if (Descriptor(fd) == nullptr) return Fail(EBADF);
  return offset < 0 || count < 0 ? Fail(EINVAL) : 0;
}

// Never waits. Files are compared by node, so two descriptors of one file conflict even after a
// rename. The descriptor's own lock is passed over, which lets it change between shared and
// exclusive; when that is refused, it keeps the lock it had.
int MemoryFileSystem::Lock(int fd, bool exclusive) {
  OpenFile* file = Descriptor(fd);
  if (file == nullptr) return Fail(EBADF);
  for (const auto& [other, held] : open_) {
    if (other == fd || held.node != file->node || held.lock == Held::kNone) continue;
    if (exclusive || held.lock == Held::kExclusive) return Fail(EAGAIN);
  }
  file->lock = exclusive ? Held::kExclusive : Held::kShared;
  return 0;
}

int MemoryFileSystem::Status(const char* path, FileStatus* out, bool follow) {
  std::string real;
  if (const int error = Walk(path, follow, &real); error != 0) return Fail(error);
  const auto node = Find(real);
  if (node == nullptr) return Fail(ENOENT);
  out->mode = node->mode;
  out->size =
      static_cast<std::int64_t>(S_ISLNK(node->mode) ? node->target.size() : node->bytes.size());
  // A fixed time keeps results the same from run to run, but no test can tell a newer file from an
  // older one by it.
  out->mtime = 0;
  return 0;
}

int MemoryFileSystem::ListDirectory(const char* path, std::vector<std::string>* names) {
  std::string real;
  if (const int error = Walk(path, true, &real); error != 0) return Fail(error);
  const auto node = Find(real);
  if (node == nullptr) return Fail(ENOENT);
  if (!S_ISDIR(node->mode)) return Fail(ENOTDIR);
  names->clear();
  for (const auto& [name, entry] : nodes_) {
    // Parent keeps deeper names out. Below is needed for the root, which is its own parent and
    // would otherwise be listed inside itself.
    if (Below(name, real) && Parent(name) == real) names->push_back(LastPart(name));
  }
  return 0;
}

int MemoryFileSystem::Access(const char* path, int mode) {
  std::string real;
  if (const int error = Walk(path, true, &real); error != 0) return Fail(error);
  const auto node = Find(real);
  if (node == nullptr) return Fail(ENOENT);
  // Looks at the owner's bits alone, whoever runs the test. A mode of F_OK asks for none of them,
  // so it succeeds for any entry that exists.
  if (((mode & R_OK) != 0 && (node->mode & S_IRUSR) == 0) ||
      ((mode & W_OK) != 0 && (node->mode & S_IWUSR) == 0) ||
      ((mode & X_OK) != 0 && (node->mode & S_IXUSR) == 0)) {
    return Fail(EACCES);
  }
  return 0;
}

// Neither name's last part is followed, so a link is itself moved or replaced. All checks come
// before the first change to the map, and a refused rename leaves the tree as it was.
int MemoryFileSystem::Rename(const char* from, const char* to) {
  std::string source;
  std::string target;
  if (const int error = Walk(from, false, &source); error != 0) return Fail(error);
  if (const int error = Walk(to, false, &target); error != 0) return Fail(error);
  const auto node = Find(source);
  if (node == nullptr) return Fail(ENOENT);
  const auto parent = Find(Parent(target));
  if (parent == nullptr) return Fail(ENOENT);
  if (!S_ISDIR(parent->mode)) return Fail(ENOTDIR);
  if (source == target) return 0;
  // A directory cannot go below itself. This also keeps the root in place, since every other name
  // is below it.
  if (S_ISDIR(node->mode) && Below(target, source)) return Fail(EINVAL);
  if (const auto old = Find(target); old != nullptr) {
    if (S_ISDIR(old->mode) && !S_ISDIR(node->mode)) return Fail(EISDIR);
    if (!S_ISDIR(old->mode) && S_ISDIR(node->mode)) return Fail(ENOTDIR);
    if (S_ISDIR(old->mode)) {
      std::vector<std::string> inside;
      if (ListDirectory(target.c_str(), &inside) == 0 && !inside.empty()) return Fail(ENOTEMPTY);
    }
  }
  // The entry and everything below it move to the new name.
  std::vector<std::pair<std::string, std::shared_ptr<Node>>> moved;
  // The keys are full names, so each entry below a directory needs a new one: moving "/a" to "/b"
  // turns "/a/x" into "/b/x". The nodes themselves are carried over, which keeps open descriptors
  // working. New names go in only after the loop, so it never meets them.
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    if (it->first == source || Below(it->first, source)) {
      moved.emplace_back(target + it->first.substr(source.size()), it->second);
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [name, moved_node] : moved) nodes_[name] = moved_node;
  return 0;
}

int MemoryFileSystem::Unlink(const char* path) {
  std::string real;
  if (const int error = Walk(path, false, &real); error != 0) return Fail(error);
  const auto node = Find(real);
  if (node == nullptr) return Fail(ENOENT);
  if (S_ISDIR(node->mode)) return Fail(EISDIR);
  // Takes away the name only; open descriptors share the node and keep it alive.
  nodes_.erase(real);
  return 0;
}

int MemoryFileSystem::ChangeMode(const char* path, mode_t mode) {
  std::string real;
  if (const int error = Walk(path, true, &real); error != 0) return Fail(error);
  const auto node = Find(real);
  if (node == nullptr) return Fail(ENOENT);
  // The type bits stay, so 0444 on a regular file gives S_IFREG | 0444. Permissions are tested at
  // open, so descriptors already open keep their access.
  node->mode = (node->mode & S_IFMT) | (mode & 07777);
  return 0;
}

int MemoryFileSystem::CurrentDirectory(std::string* path) {
  *path = current_;
  return 0;
}

}  // namespace zelk::testing

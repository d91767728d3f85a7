/*
 * Simulates a disk that loses unsynced work when the power goes. Visible and durable name maps
 * point to shared inodes, and each inode holds visible and durable bytes. A name change takes
 * effect in the visible map at once and waits in a queue until its folder is fsynced, while fsync
 * of a file copies its bytes. Mutating calls pass through a step counter that can trigger the cut;
 * restart() then rebuilds the visible state from the durable one.
 */
#include "engine/support/PowerCutFileSystem.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace testsupport {

void PowerCutFileSystem::addFolder(const std::string& path) {
  folders_.push_back(path);
}

std::string PowerCutFileSystem::folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool PowerCutFileSystem::inFolder(const std::string& path) const {
  return std::find(folders_.begin(), folders_.end(), folderOf(path)) != folders_.end();
}

bool PowerCutFileSystem::dead() {
  if (!cut_) return false;
  errno = EIO;
  return true;
}

// Counts first and compares after, so with a cut at 3 the first two steps run and the third fails
// before doing its work. A cut point of 0 never matches, as the count is at least 1 here. Calls
// after the cut are not counted.
bool PowerCutFileSystem::step() {
  if (dead()) return false;
  ++steps_;
  if (steps_ == cutAt_) {
    cut_ = true;
    errno = EIO;
    return false;
  }
  return true;
}

void PowerCutFileSystem::apply(const NameChange& change, std::map<std::string, std::shared_ptr<Inode>>& names) {
  for (const auto& [path, inode] : change.names) {
    if (inode) {
      names[path] = inode;
    } else {
      names.erase(path);
    }
  }
}

void PowerCutFileSystem::record(NameChange change) {
  apply(change, names_);
  pending_.push_back(std::move(change));
}

// With a queued creation of a.tmp and then a rename to a, keeping 1 change leaves a.tmp and
// keeping 2 leaves a. A file whose name survives but which was never fsynced comes back empty. The
// cut is disarmed, but the step count and the sync, link and write settings stay as they were.
void PowerCutFileSystem::restart(std::size_t keepNameChanges) {
  for (std::size_t i = 0; i < keepNameChanges && i < pending_.size(); ++i) apply(pending_[i], durableNames_);
  pending_.clear();
  open_.clear();
  names_ = durableNames_;
  for (auto& [path, inode] : names_) inode->data = inode->durable;
  cut_ = false;
  cutAt_ = 0;
}

int PowerCutFileSystem::open(const char* path, int flags, mode_t) {
  const std::string name = path;
  if ((flags & O_DIRECTORY) != 0) {
    if (dead()) return -1;
    if (std::find(folders_.begin(), folders_.end(), name) == folders_.end()) {
      errno = ENOENT;
      return -1;
    }
    open_[nextFd_] = Open{nullptr, name, 0, false};
    return nextFd_++;
  }
  const bool create = (flags & O_CREAT) != 0;
  // With O_CREAT the call counts as a step even if the file already exists; a plain open only
  // checks for the cut.
  if (create ? !step() : dead()) return -1;
  if (!inFolder(name)) {
    errno = ENOENT;
    return -1;
  }
  auto it = names_.find(name);
  std::shared_ptr<Inode> inode;
  if (it != names_.end()) {
    inode = it->second;
    // Only the visible bytes go; the durable copy keeps the old content until the next fsync of
    // the file.
    if ((flags & O_TRUNC) != 0) inode->data.clear();
  } else if (create) {
    inode = std::make_shared<Inode>();
    record(NameChange{folderOf(name), {{name, inode}}});
  } else {
    errno = ENOENT;
    return -1;
  }
  open_[nextFd_] = Open{inode, folderOf(name), 0, (flags & O_ACCMODE) != O_RDONLY};
  return nextFd_++;
}

ssize_t PowerCutFileSystem::write(int fd, const void* data, std::size_t size) {
  if (!step()) return -1;
  auto it = open_.find(fd);
  if (it == open_.end() || !it->second.inode || !it->second.writable) {
    errno = EBADF;
    return -1;
  }
  Open& f = it->second;
  // With a limit of 4, a 10-byte buffer takes three calls of 4, 4 and 2 bytes, provided the caller
  // loops on the returned count.
  if (maxWrite_ > 0) size = std::min(size, maxWrite_);
  std::string& bytes = f.inode->data;
  if (bytes.size() < f.offset + size) bytes.resize(f.offset + size);
  std::memcpy(bytes.data() + f.offset, data, size);
  f.offset += size;
  return static_cast<ssize_t>(size);
}

ssize_t PowerCutFileSystem::read(int fd, void* data, std::size_t size) {
  if (dead()) return -1;
  auto it = open_.find(fd);
  if (it == open_.end() || !it->second.inode) {
    errno = EBADF;
    return -1;
  }
  Open& f = it->second;
  const std::string& bytes = f.inode->data;
  // The offset can lie past the end after another open truncated the file; testing that first
  // keeps the unsigned subtraction from wrapping.
  const std::size_t n = f.offset >= bytes.size() ? 0 : std::min(size, bytes.size() - f.offset);
  std::memcpy(data, bytes.data() + f.offset, n);
  f.offset += n;
  return static_cast<ssize_t>(n);
}

int PowerCutFileSystem::fsync(int fd) {
  if (!step()) return -1;
  auto it = open_.find(fd);
  if (it == open_.end()) {
    errno = EBADF;
    return -1;
  }
  if (it->second.inode) {
    if (!ignoreFileSync_) it->second.inode->durable = it->second.inode->data;
    return 0;
  }
  if (ignoreFolderSync_) return 0;
  const std::string& folder = it->second.folder;
  // Changes of other folders stay queued in their old order, so a later restart() still keeps a
  // true prefix of them.
  std::vector<NameChange> others;
  for (NameChange& change : pending_) {
    if (change.folder == folder) {
      apply(change, durableNames_);
    } else {
      others.push_back(std::move(change));
    }
  }
  pending_ = std::move(others);
  return 0;
}

int PowerCutFileSystem::close(int fd) {
  const bool alive = step();
  const bool known = open_.erase(fd) > 0;  // the descriptor is gone either way
  if (!alive) return -1;
  if (!known) {
    errno = EBADF;
    return -1;
  }
  return 0;
}

int PowerCutFileSystem::rename(const char* from, const char* to) {
  if (!step()) return -1;
  auto it = names_.find(from);
  if (it == names_.end() || !inFolder(to)) {
    errno = ENOENT;
    return -1;
  }
  // A queued change belongs to a single folder, so both names must share it for one folder fsync
  // to commit the rename.
  if (folderOf(from) != folderOf(to)) {
    errno = EXDEV;
    return -1;
  }
  // The new name takes over the same inode, so bytes not fsynced before the rename are still lost
  // in a cut.
  record(NameChange{folderOf(to), {{to, it->second}, {from, nullptr}}});
  return 0;
}

int PowerCutFileSystem::link(const char* existing, const char* newPath) {
  if (!step()) return -1;
  if (linksUnsupported_) {
    errno = EPERM;
    return -1;
  }
  auto it = names_.find(existing);
  if (it == names_.end() || !inFolder(newPath)) {
    errno = ENOENT;
    return -1;
  }
  if (names_.count(newPath) != 0) {
    errno = EEXIST;
    return -1;
  }
  // Both names share one inode: a write or fsync through either shows under the other.
  record(NameChange{folderOf(newPath), {{newPath, it->second}}});
  return 0;
}

int PowerCutFileSystem::unlink(const char* path) {
  if (!step()) return -1;
  if (names_.count(path) == 0) {
    errno = ENOENT;
    return -1;
  }
  // Descriptors already open hold the inode themselves and keep working after the name is gone.
  record(NameChange{folderOf(path), {{path, nullptr}}});
  return 0;
}

int PowerCutFileSystem::stat(const char* path, struct stat* out) {
  if (dead()) return -1;
  std::memset(out, 0, sizeof *out);
  if (std::find(folders_.begin(), folders_.end(), std::string(path)) != folders_.end()) {
    out->st_mode = S_IFDIR | 0700;
    return 0;
  }
  auto it = names_.find(path);
  if (it == names_.end()) {
    errno = ENOENT;
    return -1;
  }
  out->st_mode = S_IFREG | 0600;
  // The size is that of the visible bytes, synced or not.
  out->st_size = static_cast<off_t>(it->second->data.size());
  return 0;
}

}  // namespace testsupport

/*
 * Stands between the store and the real file system so that a test can break one chosen call. Each
 * override first asks shouldFail, which counts the call and says whether its turn to fail has
 * come; otherwise the call goes on to engine::FileSystem. Failures look like the system's own: -1
 * with errno set. The faults are chosen by call number, so a test calls reset before arming them.
 */
#include "engine/support/FaultyFileSystem.h"

#include <cerrno>

namespace testsupport {

const char* callName(Call call) {
  switch (call) {
    case Call::Open:
      return "open";
    case Call::Write:
      return "write";
    case Call::Read:
      return "read";
    case Call::Fsync:
      return "fsync";
    case Call::Close:
      return "close";
    case Call::Rename:
      return "rename";
    case Call::Link:
      return "link";
    case Call::Unlink:
      return "unlink";
    default:
      return "?";
  }
}

// Call::Count matches no real call, so it disarms failAt. The setting for unsupported links is not
// touched and stays on.
void FaultyFileSystem::reset() {
  counts_.fill(0);
  failKind_ = Call::Count;
  failAt_ = 0;
  fullAtWrite_ = 0;
  deviceFull_ = false;
  renames_.clear();
}

// Holds one fault at a time: a second call replaces the first.
void FaultyFileSystem::failAt(Call kind, int k, int error) {
  failKind_ = kind;
  failAt_ = k;
  failError_ = error;
}

void FaultyFileSystem::fillDeviceAtWrite(int k) {
  fullAtWrite_ = k;
}

bool FaultyFileSystem::renamed(const std::string& from, const std::string& to) const {
  for (const auto& r : renames_) {
    if (r == from + " -> " + to) return true;
  }
  return false;
}

// Counts before it decides, so failed calls are numbered too. The exact match makes the fault fire
// once, and a k already passed does not fire.
bool FaultyFileSystem::shouldFail(Call kind) {
  int n = ++counts_[static_cast<std::size_t>(kind)];
  if (kind == failKind_ && n == failAt_) {
    errno = failError_;
    return true;
  }
  return false;
}

int FaultyFileSystem::open(const char* path, int flags, mode_t mode) {
  if (shouldFail(Call::Open)) return -1;
  return engine::FileSystem::open(path, flags, mode);
}

ssize_t FaultyFileSystem::write(int fd, const void* data, std::size_t size) {
  if (shouldFail(Call::Write)) return -1;
  if (deviceFull_) {
    errno = ENOSPC;
    return -1;
  }
  // With k = 3 and 100 bytes, the third write stores 50 and returns 50; a retry for the rest is
  // write 4 and gets ENOSPC.
  if (fullAtWrite_ > 0 && calls(Call::Write) == fullAtWrite_) {
    deviceFull_ = true;
    // Half of one byte would be a write of nothing, so this fails at once.
    if (size < 2) {
      errno = ENOSPC;
      return -1;
    }
    return engine::FileSystem::write(fd, data, size / 2);
  }
  return engine::FileSystem::write(fd, data, size);
}

ssize_t FaultyFileSystem::read(int fd, void* data, std::size_t size) {
  if (shouldFail(Call::Read)) return -1;
  return engine::FileSystem::read(fd, data, size);
}

int FaultyFileSystem::fsync(int fd) {
  if (shouldFail(Call::Fsync)) return -1;
  return engine::FileSystem::fsync(fd);
}

int FaultyFileSystem::close(int fd) {
  if (shouldFail(Call::Close)) {
    engine::FileSystem::close(fd);  // the descriptor is gone either way, as on Linux
    // Set after the real close, which may itself change errno.
    errno = failError_;
    return -1;
  }
  return engine::FileSystem::close(fd);
}

int FaultyFileSystem::rename(const char* from, const char* to) {
  if (shouldFail(Call::Rename)) return -1;
  int r = engine::FileSystem::rename(from, to);
  if (r == 0) renames_.push_back(std::string(from) + " -> " + to);
  return r;
}

int FaultyFileSystem::link(const char* existing, const char* newPath) {
  if (shouldFail(Call::Link)) return -1;
  if (linksUnsupported_) {
    errno = EPERM;
    return -1;
  }
  return engine::FileSystem::link(existing, newPath);
}

int FaultyFileSystem::unlink(const char* path) {
  if (shouldFail(Call::Unlink)) return -1;
  return engine::FileSystem::unlink(path);
}

}  // namespace testsupport

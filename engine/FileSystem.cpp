/*
 * Forwards each call to the matching system function and leaves errno as that function set it.
 * Opening, reading, writing and syncing are repeated while a signal interrupts them; the other
 * calls are made once.
 */
#include "engine/FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace engine {

int FileSystem::open(const char* path, int flags, mode_t mode) {
  int fd;
  do {
    // O_CLOEXEC joins the caller's flags so that the descriptor does not leak into a program
    // started by exec.
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t FileSystem::write(int fd, const void* data, std::size_t size) {
  ssize_t n;
  // Only an interrupted call is repeated. A short count is returned as it is, so the caller must
  // write the rest.
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

ssize_t FileSystem::read(int fd, void* data, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

int FileSystem::fsync(int fd) {
  int r;
  do {
    r = ::fsync(fd);
  } while (r < 0 && errno == EINTR);
  return r;
}

// close() is not retried on EINTR: on Linux the descriptor is released either way.
int FileSystem::close(int fd) {
  return ::close(fd);
}

int FileSystem::rename(const char* from, const char* to) {
  return std::rename(from, to);
}

int FileSystem::link(const char* existing, const char* newPath) {
  return ::link(existing, newPath);
}

int FileSystem::unlink(const char* path) {
  return ::unlink(path);
}

int FileSystem::stat(const char* path, struct stat* out) {
  return ::stat(path, out);
}

FileSystem& FileSystem::posix() {
  static FileSystem real;
  return real;
}

}  // namespace engine

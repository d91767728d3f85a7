// The file-system calls the persistent store makes, behind one small interface so that tests can
// make the k-th write, fsync, rename or link fail (a full disk, an I/O error), or cut the power in
// the middle of a save, and check that no stored state is lost.
//
// Every method has the POSIX meaning and the POSIX result convention: -1 (or a short count for
// write/read) with errno set on failure. FileSystem::posix() is the real one and is what every
// caller uses unless it is handed another. An implementation holds no state the store relies on;
// it must not be used to cache file contents.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace engine {

class FileSystem {
public:
  virtual ~FileSystem() = default;

  virtual int open(const char* path, int flags, mode_t mode);
  virtual ssize_t write(int fd, const void* data, std::size_t size);
  virtual ssize_t read(int fd, void* data, std::size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int link(const char* existing, const char* newPath);
  virtual int unlink(const char* path);
  virtual int stat(const char* path, struct stat* out);

  // The process-wide real file system (never null, not owned by the caller).
  static FileSystem& posix();
};

}  // namespace engine

// A FileSystem for tests that passes every call to the real one, counts the calls of each kind
// and makes chosen ones fail: the k-th call of a kind (counted from reset()), a short write
// followed by a full device, or every link (a file system without hard links).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/FileSystem.h"

namespace testsupport {

enum class Call { Open, Write, Read, Fsync, Close, Rename, Link, Unlink, Count };
const char* callName(Call call);

class FaultyFileSystem : public engine::FileSystem {
public:
  // Forget counts, faults and the rename log.
  void reset();
  // The k-th call (1-based) of `kind` after reset() fails with `error` without touching the disk.
  void failAt(Call kind, int k, int error);
  // The k-th write writes only half of its bytes; that write and every later one then fail
  // with ENOSPC (a device that fills up in the middle of a file).
  void fillDeviceAtWrite(int k);
  // Every link() fails with EPERM, as on a file system without hard links.
  void setLinksUnsupported(bool on) { linksUnsupported_ = on; }

  int calls(Call kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  // "from -> to" of every rename that succeeded since reset().
  const std::vector<std::string>& renames() const { return renames_; }
  bool renamed(const std::string& from, const std::string& to) const;

  int open(const char* path, int flags, mode_t mode) override;
  ssize_t write(int fd, const void* data, std::size_t size) override;
  ssize_t read(int fd, void* data, std::size_t size) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const char* from, const char* to) override;
  int link(const char* existing, const char* newPath) override;
  int unlink(const char* path) override;

private:
  bool shouldFail(Call kind);  // counts the call; true (errno set) when it is the one to fail

  std::array<int, static_cast<std::size_t>(Call::Count)> counts_{};
  Call failKind_ = Call::Count;
  int failAt_ = 0;
  int failError_ = 0;
  int fullAtWrite_ = 0;
  bool deviceFull_ = false;
  bool linksUnsupported_ = false;
  std::vector<std::string> renames_;
};

}  // namespace testsupport

// FullDiskVfs: an SQLite file system for tests that passes everything to the system's own, except
// that once armed, every write to a write-ahead log fails as a full disk would (SQLITE_FULL), and
// once made unreadable, every read of a database file or its log fails (SQLITE_IOERR_READ).
// While an instance lives it is the default file system, so databases opened meanwhile use it;
// the system's own becomes the default again when it goes.
#pragma once

#include <sqlite3.h>

#include <atomic>

namespace servertest {

class FullDiskVfs {
public:
  FullDiskVfs();
  ~FullDiskVfs();
  FullDiskVfs(const FullDiskVfs&) = delete;
  FullDiskVfs& operator=(const FullDiskVfs&) = delete;

  void setFull(bool full) { full_ = full; }
  void setUnreadable(bool unreadable) { unreadable_ = unreadable; }
  // Writes to a log refused since the last call.
  int refusedWrites() { return refused_.exchange(0); }

private:
  struct File;
  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static FullDiskVfs* self(sqlite3_vfs* vfs) { return static_cast<FullDiskVfs*>(vfs->pAppData); }

  sqlite3_vfs vfs_{};
  sqlite3_vfs* real_ = nullptr;
  std::atomic<bool> full_{false};
  std::atomic<bool> unreadable_{false};
  std::atomic<int> refused_{0};
};

}  // namespace servertest

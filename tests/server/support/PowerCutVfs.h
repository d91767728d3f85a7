// PowerCutVfs: an SQLite file system for tests that passes everything to the system's own and
// keeps, for every file, what its writes since its last sync overwrote. Its write, truncate, sync
// and delete calls are counted; at a chosen count the power goes: that call and every later one
// fails without touching the disk. cutPower() then does what a power loss does to a disk: every
// write and truncation not yet synced is undone, and the shared-memory index files (never synced,
// they live in memory) are emptied. Deletions count as done when called (a simplification: the
// system's own file system syncs the folder only where it is configured to).
// While an instance lives it is the default file system, so databases opened meanwhile use it;
// the system's own becomes the default again when it goes.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace servertest {

class PowerCutVfs {
public:
  PowerCutVfs();
  ~PowerCutVfs();
  PowerCutVfs(const PowerCutVfs&) = delete;
  PowerCutVfs& operator=(const PowerCutVfs&) = delete;

  // The power goes at the `step`-th counted call from now (1 = the next); 0 = never.
  void cutAt(long step);
  // Counted calls so far.
  long steps() const { return steps_; }
  bool dead() const { return dead_; }
  // Undoes every unsynced change on disk and empties the shared-memory files; the power is back.
  // Call once nothing has the files open.
  void cutPower();

private:
  struct File;
  struct Undo {
    std::int64_t at = 0;
    std::string bytes;  // what was there before (beyond the old end: nothing)
  };
  struct FileState {
    std::int64_t syncedSize = -1;  // -1: the size it had when first seen
    std::vector<Undo> undo;        // oldest first
  };
  static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags);
  static PowerCutVfs* self(sqlite3_vfs* vfs) { return static_cast<PowerCutVfs*>(vfs->pAppData); }
  // Counts a call; false once the power is gone (the call must then do nothing).
  bool step();
  // Before a change to [at, at + n) of `path`: keeps what is there now.
  void keep(const std::string& path, sqlite3_file* real, std::int64_t at, std::int64_t n);

  sqlite3_vfs vfs_{};
  sqlite3_vfs* real_ = nullptr;
  std::atomic<long> steps_{0};
  std::atomic<long> cutAt_{0};
  std::atomic<bool> dead_{false};
  std::mutex mutex_;
  std::map<std::string, FileState> files_;
  std::vector<std::string> shm_;
};

}  // namespace servertest

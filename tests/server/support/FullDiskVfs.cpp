/*
 * Registers a wrapper around the system's SQLite file system and makes it the default. Opening a
 * file builds a wrapper file in front of the system's own and notes from the open flags what kind
 * it is. Reads and writes then check the owner's switches before being passed on, so flipping a
 * switch also affects files that are already open.
 */
#include "server/support/FullDiskVfs.h"

#include "server/support/VfsForwarding.h"

#include <cstring>

namespace servertest {

// The wrapper's file: the system file it passes calls to follows it in the same allocation.
struct FullDiskVfs::File {
  // Must stay the first member: SQLite only knows the sqlite3_file pointer, and of() casts it
  // straight back to the wrapper.
  sqlite3_file base;
  FullDiskVfs* owner;
  bool log;
  bool data;  // a database file or its log
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
};

FullDiskVfs::FullDiskVfs() {
  real_ = sqlite3_vfs_find(nullptr);
  // The copy brings over limits such as the longest path name. The callbacks are then replaced,
  // because SQLite passes them this object while the system's functions expect their own.
  vfs_ = *real_;
  vfs_.zName = "tilvane-full-disk";
  vfs_.pAppData = this;
  // SQLite allocates this many bytes per file, which must hold the wrapper and the system file
  // that real() finds right behind it.
  vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
  vfs_.xOpen = &FullDiskVfs::open;
  // Calls on the file system itself (delete, access, full path names, time) go straight to the
  // system's own with its own object.
  vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) { return self(v)->real_->xDelete(self(v)->real_, n, s); };
  vfs_.xAccess = [](sqlite3_vfs* v, const char* n, int f, int* o) {
    return self(v)->real_->xAccess(self(v)->real_, n, f, o);
  };
  vfs_.xFullPathname = [](sqlite3_vfs* v, const char* n, int size, char* out) {
    return self(v)->real_->xFullPathname(self(v)->real_, n, size, out);
  };
  vfs_.xDlOpen = nullptr;
  vfs_.xDlError = nullptr;
  vfs_.xDlSym = nullptr;
  vfs_.xDlClose = nullptr;
  vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
    return self(v)->real_->xRandomness(self(v)->real_, n, out);
  };
  vfs_.xSleep = [](sqlite3_vfs* v, int us) { return self(v)->real_->xSleep(self(v)->real_, us); };
  vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) { return self(v)->real_->xCurrentTime(self(v)->real_, t); };
  vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
    // This callback may be null in the system's table, so zero is returned in its place.
    return self(v)->real_->xGetLastError ? self(v)->real_->xGetLastError(self(v)->real_, n, out) : 0;
  };
  vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
    return self(v)->real_->xCurrentTimeInt64(self(v)->real_, t);
  };
  // Version 2 is the one that added xCurrentTimeInt64; the system call hooks nulled below belong
  // to version 3, so SQLite does not look at them.
  vfs_.iVersion = 2;
  vfs_.xSetSystemCall = nullptr;
  vfs_.xGetSystemCall = nullptr;
  vfs_.xNextSystemCall = nullptr;
  sqlite3_vfs_register(&vfs_, 1);
}

FullDiskVfs::~FullDiskVfs() {
  // Databases opened through this object must be closed before this point, since their files keep
  // a pointer to it.
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(real_, 1);
}

int FullDiskVfs::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  using F = VfsForwarding<File>;
  // One table serves every instance; what differs between them is reached through the file's
  // owner.
  static const sqlite3_io_methods methods = {
      3,
      [](sqlite3_file* f) {
        File* w = File::of(f);
        const int rc = w->real()->pMethods ? w->real()->pMethods->xClose(w->real()) : SQLITE_OK;
        return rc;
      },
      [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
        File* w = File::of(f);
        if (w->data && w->owner->unreadable_) return SQLITE_IOERR_READ;
        return w->real()->pMethods->xRead(w->real(), out, n, at);
      },
      [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
        File* w = File::of(f);
        // Only the log is refused, so writes to the main database file still go through while the
        // disk counts as full.
        if (w->log && w->owner->full_) {
          ++w->owner->refused_;
          return SQLITE_FULL;
        }
        return w->real()->pMethods->xWrite(w->real(), in, n, at);
      },
      F::truncate,
      F::sync,
      F::fileSize,
      F::lock,
      F::unlock,
      F::checkReservedLock,
      F::fileControl,
      F::sectorSize,
      F::deviceCharacteristics,
      F::shmMap,
      F::shmLock,
      F::shmBarrier,
      F::shmUnmap,
      F::fetch,
      F::unfetch,
  };
  FullDiskVfs* owner = self(vfs);
  File* w = File::of(file);
  std::memset(w, 0, sizeof(File));
  w->owner = owner;
  // The flags are the only place the file's kind is told, so it is stored here for later calls.
  // Rollback journals and temporary files set neither mark and are always passed on.
  w->log = (flags & SQLITE_OPEN_WAL) != 0;
  w->data = (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_DB)) != 0;
  sqlite3_file* real = w->real();
  // Cleared first so that pMethods reads as null below if the system's open fails without setting
  // it.
  std::memset(real, 0, static_cast<std::size_t>(owner->real_->szOsFile));
  const int rc = owner->real_->xOpen(owner->real_, name, real, flags, outFlags);
  // SQLite calls xClose on a file whose open failed only when pMethods is set.
  w->base.pMethods = real->pMethods ? &methods : nullptr;
  return rc;
}

}  // namespace servertest

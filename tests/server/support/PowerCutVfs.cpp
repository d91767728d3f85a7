/*
 * Puts a counting layer between SQLite and the default file system so that a test can stop the
 * disk at a chosen call and then roll the files back to their last synced state. Writes and
 * truncations first pass step(), then keep() saves the bytes they are about to change; a
 * successful sync throws those records away. cutPower() replays what is left and resets the
 * failure. The records are shared by every handle on a path and guarded by one mutex, while the
 * counters are atomic.
 */
#include "server/support/PowerCutVfs.h"

#include "server/support/VfsForwarding.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace servertest {

// The wrapper's file: the system file it passes calls to follows it in the same allocation.
struct PowerCutVfs::File {
  // Must stay the first member: SQLite sees only a sqlite3_file, and of() casts that pointer back
  // to the whole File.
  sqlite3_file base;
  PowerCutVfs* owner;
  const char* path;  // null for a temporary file without a name (not kept)
  sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
};

PowerCutVfs::PowerCutVfs() {
  real_ = sqlite3_vfs_find(nullptr);
  vfs_ = *real_;
  vfs_.zName = "tilvane-power-cut";
  vfs_.pAppData = this;
  // SQLite allocates this many bytes for each file it opens, so the size covers the wrapper and
  // the system file that real() finds right behind it.
  vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
  vfs_.xOpen = &PowerCutVfs::open;
  vfs_.xDelete = [](sqlite3_vfs* v, const char* n, int s) {
    PowerCutVfs* me = self(v);
    if (!me->step()) return SQLITE_IOERR_DELETE;
    {
      std::lock_guard<std::mutex> lock(me->mutex_);
      // Forgets the records of the deleted file; otherwise cutPower() would write old bytes into a
      // new file made under the same path.
      me->files_.erase(n);
    }
    return me->real_->xDelete(me->real_, n, s);
  };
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
    return self(v)->real_->xGetLastError ? self(v)->real_->xGetLastError(self(v)->real_, n, out) : 0;
  };
  vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
    return self(v)->real_->xCurrentTimeInt64(self(v)->real_, t);
  };
  // Version 2 includes xCurrentTimeInt64 but not the system call hooks of version 3, which are
  // therefore left null.
  vfs_.iVersion = 2;
  vfs_.xSetSystemCall = nullptr;
  vfs_.xGetSystemCall = nullptr;
  vfs_.xNextSystemCall = nullptr;
  sqlite3_vfs_register(&vfs_, 1);
}

PowerCutVfs::~PowerCutVfs() {
  // Removes vfs_ from SQLite's list before its storage goes away with this object, then makes the
  // system's own the default again.
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(real_, 1);
}

void PowerCutVfs::cutAt(long step) {
  // Turns the relative step into an absolute count: after 40 calls, cutAt(1) stores 41, and the
  // next call counts as 41 and fails.
  cutAt_ = step > 0 ? steps_ + step : 0;
}

bool PowerCutVfs::step() {
  if (dead_) return false;
  // The atomic increment gives each call its own number even with several threads. Calls after the
  // cut return above and aren't counted.
  const long count = ++steps_;
  const long cut = cutAt_;
  if (cut > 0 && count >= cut) {
    dead_ = true;
    return false;
  }
  return true;
}

void PowerCutVfs::keep(const std::string& path, sqlite3_file* real, std::int64_t at, std::int64_t n) {
  std::lock_guard<std::mutex> lock(mutex_);
  FileState& state = files_[path];
  // Only the first change to a path sees -1 and records the size; later changes must not, as the
  // file may have grown by then.
  if (state.syncedSize < 0) {
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    state.syncedSize = size;
  }
  Undo undo;
  undo.at = at;
  // For a 4096-byte file and a 4096-byte write at 4096 this keeps 4096 zeros. cutPower() writes
  // them back and then cuts the file to 4096.
  undo.bytes.assign(static_cast<std::size_t>(n), '\0');
  // A read past the end fills the rest with zeros; the truncation to the synced size drops it.
  real->pMethods->xRead(real, undo.bytes.data(), static_cast<int>(n), at);
  state.undo.push_back(std::move(undo));
}

void PowerCutVfs::cutPower() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [path, state] : files_) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) continue;
    // Newest first, so the oldest content wins: if A became B and then C, the records hold A, B,
    // and writing B before A ends with A.
    for (auto it = state.undo.rbegin(); it != state.undo.rend(); ++it) {
      if (::pwrite(fd, it->bytes.data(), it->bytes.size(), it->at) < 0) break;
    }
    if (state.syncedSize >= 0 && ::ftruncate(fd, state.syncedSize) != 0) {
      // Left as it is: the check after the cut then sees whatever is there.
    }
    ::close(fd);
  }
  files_.clear();
  for (const std::string& shm : shm_) {
    if (::truncate(shm.c_str(), 0) != 0) {
      // No index file was made.
    }
  }
  // Forgetting the old paths and clearing the flags below lets databases be reopened through the
  // same instance with counting continued.
  shm_.clear();
  dead_ = false;
  cutAt_ = 0;
}

int PowerCutVfs::open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  using F = VfsForwarding<File>;
  // The entries are matched by position to sqlite3_io_methods: close, read, write, truncate, sync,
  // then the forwarded calls. Version 3 is needed for the memory-mapped fetch and unfetch at the
  // end.
  static const sqlite3_io_methods methods = {
      3,
      [](sqlite3_file* f) {
        File* w = File::of(f);
        return w->real()->pMethods ? w->real()->pMethods->xClose(w->real()) : SQLITE_OK;
      },
      [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
        File* w = File::of(f);
        // Reads fail once the power is gone but aren't counted, so they don't shift the step at
        // which a cut happens.
        if (w->owner->dead_) return SQLITE_IOERR_READ;
        return w->real()->pMethods->xRead(w->real(), out, n, at);
      },
      [](sqlite3_file* f, const void* in, int n, sqlite3_int64 at) {
        File* w = File::of(f);
        if (!w->owner->step()) return SQLITE_IOERR_WRITE;
        // Must come before the write, while the old bytes are still there.
        if (w->path) w->owner->keep(w->path, w->real(), at, n);
        return w->real()->pMethods->xWrite(w->real(), in, n, at);
      },
      [](sqlite3_file* f, sqlite3_int64 size) {
        File* w = File::of(f);
        if (!w->owner->step()) return SQLITE_IOERR_TRUNCATE;
        sqlite3_int64 now = 0;
        w->real()->pMethods->xFileSize(w->real(), &now);
        // Only the part cut off needs saving: shrinking 8192 bytes to 4096 keeps the 4096 bytes
        // from offset 4096.
        if (w->path && now > size) w->owner->keep(w->path, w->real(), size, now - size);
        return w->real()->pMethods->xTruncate(w->real(), size);
      },
      [](sqlite3_file* f, int flags) {
        File* w = File::of(f);
        if (!w->owner->step()) return SQLITE_IOERR_FSYNC;
        const int rc = w->real()->pMethods->xSync(w->real(), flags);
        if (rc == SQLITE_OK && w->path) {
          // Everything written to the file so far, through any handle, is on the disk now.
          sqlite3_int64 size = 0;
          w->real()->pMethods->xFileSize(w->real(), &size);
          // Clearing the undo list and setting the new size happen under one lock, so no other
          // thread sees one without the other.
          std::lock_guard<std::mutex> lock(w->owner->mutex_);
          FileState& state = w->owner->files_[w->path];
          state.undo.clear();
          state.syncedSize = size;
        }
        return rc;
      },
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
  PowerCutVfs* owner = self(vfs);
  File* w = File::of(file);
  std::memset(w, 0, sizeof(File));
  w->owner = owner;
  // SQLite keeps the name it passes valid until the file is closed.
  w->path = name;
  if (name && (flags & SQLITE_OPEN_MAIN_DB)) {
    std::lock_guard<std::mutex> lock(owner->mutex_);
    // The shared-memory index sits beside the main database under this name; it is noted here
    // because cutPower() has to empty it.
    owner->shm_.push_back(std::string(name) + "-shm");
  }
  sqlite3_file* real = w->real();
  // Zeroed so that pMethods, read after xOpen, is set only if the system's open set it.
  std::memset(real, 0, static_cast<std::size_t>(owner->real_->szOsFile));
  const int rc = owner->real_->xOpen(owner->real_, name, real, flags, outFlags);
  // SQLite calls xClose on a file whose open failed only when pMethods is set.
  w->base.pMethods = real->pMethods ? &methods : nullptr;
  return rc;
}

}  // namespace servertest

// An in-memory FileSystem that keeps, besides what a program sees, what a disk would still hold
// after the power went out, so that a test can cut the power at any step of a save and start
// again from what survived.
//
// Durability follows the weakest guarantees POSIX gives: a file's bytes survive only once the
// file was fsynced; names (creating, renaming, linking, unlinking) survive only once their folder
// was fsynced. Name changes since the last folder fsync are kept in order, and a cut may let any
// prefix of them through (a journal commits them in order, but how far it got is unknown), so
// restart(k) keeps the first k. Files no surviving name points to are gone.
//
// Steps are the calls that change or sync something: open with O_CREAT, write, fsync, close,
// rename, link, unlink. cutBeforeStep(n) makes the n-th step (1-based, counted from
// startCounting()) and every call after it fail with EIO, as a dead machine would.
// For showing that a test would catch a writer that does not sync, fsync can be made to report
// success without making anything durable.
//
// Folders are flat: every file lives directly in a folder given to addFolder(). Not thread-safe.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/FileSystem.h"

namespace testsupport {

class PowerCutFileSystem : public engine::FileSystem {
public:
  void addFolder(const std::string& path);

  void startCounting() { steps_ = 0; }
  int steps() const { return steps_; }
  void cutBeforeStep(int n) { cutAt_ = n; }
  bool isCut() const { return cut_; }
  // Name changes that had not reached the disk when the power went (restart() can keep 0..this).
  std::size_t unsyncedNameChanges() const { return pending_.size(); }
  // Power back: the disk as the cut left it, with the first `keepNameChanges` unsynced name
  // changes. Open descriptors are gone. Without a cut, the same as a cut now.
  void restart(std::size_t keepNameChanges);

  // Testing the test: fsync of files / of folders answers 0 and makes nothing durable.
  void setFileSyncIgnored(bool on) { ignoreFileSync_ = on; }
  void setFolderSyncIgnored(bool on) { ignoreFolderSync_ = on; }
  // link() fails with EPERM, as on a file system without hard links.
  void setLinksUnsupported(bool on) { linksUnsupported_ = on; }
  // write() takes at most this many bytes per call (0: all), so a file takes several writes and
  // the power can go between them.
  void setMaxWriteBytes(std::size_t n) { maxWrite_ = n; }

  int open(const char* path, int flags, mode_t mode) override;
  ssize_t write(int fd, const void* data, std::size_t size) override;
  ssize_t read(int fd, void* data, std::size_t size) override;
  int fsync(int fd) override;
  int close(int fd) override;
  int rename(const char* from, const char* to) override;
  int link(const char* existing, const char* newPath) override;
  int unlink(const char* path) override;
  int stat(const char* path, struct stat* out) override;

private:
  struct Inode {
    std::string data;     // what the program sees
    std::string durable;  // what the disk holds
  };
  // One call's change of names, reaching the disk whole or not at all (a rename is one).
  struct NameChange {
    std::string folder;
    std::vector<std::pair<std::string, std::shared_ptr<Inode>>> names;  // null inode: the name goes
  };
  struct Open {
    std::shared_ptr<Inode> inode;  // null for a folder
    std::string folder;
    std::size_t offset = 0;
    bool writable = false;
  };

  bool step();  // counts a step; false (errno EIO) once the power is cut
  bool dead();  // false and EIO once cut
  static std::string folderOf(const std::string& path);
  void record(NameChange change);
  static void apply(const NameChange& change, std::map<std::string, std::shared_ptr<Inode>>& names);
  bool inFolder(const std::string& path) const;

  std::vector<std::string> folders_;
  std::map<std::string, std::shared_ptr<Inode>> names_;  // what the program sees
  std::map<std::string, std::shared_ptr<Inode>> durableNames_;
  std::vector<NameChange> pending_;  // since the last folder fsync, oldest first
  std::map<int, Open> open_;
  int nextFd_ = 100;
  int steps_ = 0;
  int cutAt_ = 0;
  bool cut_ = false;
  bool ignoreFileSync_ = false;
  bool ignoreFolderSync_ = false;
  bool linksUnsupported_ = false;
  std::size_t maxWrite_ = 0;
};

}  // namespace testsupport

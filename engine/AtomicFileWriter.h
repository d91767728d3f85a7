// Replaces a whole file so that a crash at any moment leaves either the complete old content or
// the complete new content on disk, optionally keeping the replaced file as "<path>.bak".
//
// The new bytes go to "<path>.tmp" in the same folder (write all, fsync, close); the current file
// is hard-linked to "<path>.bak.tmp" and renamed over "<path>.bak" (so an older backup is replaced
// atomically too); then the temporary file is renamed over "<path>" and the folder is fsynced.
// Where hard links are not supported, the current file is renamed to the backup instead (a crash
// in the short window after that rename leaves only the backup, which readers fall back to).
//
// Every system call goes through the FileSystem it is given (not owned). It owns no state between
// calls and must not be used for files that several processes write at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/FileSystem.h"

namespace engine {

class AtomicFileWriter {
public:
  struct Result {
    bool ok = false;         // everything, including the folder fsync, succeeded
    bool committed = false;  // the new content is in place under the file's name
    std::string error;       // what failed ("fsync /dir/file.tmp: Input/output error"), empty when ok
    int errorCode = 0;       // errno of the call that failed (ENOSPC, EACCES, EIO ...), 0 when ok
  };

  explicit AtomicFileWriter(FileSystem& fs = FileSystem::posix()) : fs_(fs) {}

  // Writes `bytes` as the new content of `path`. With keepBackup, the file being replaced (if
  // any) becomes "<path>.bak". On failure before the commit, the old file and backup are left
  // as they were and the temporary file is removed.
  Result write(const std::string& path, std::string_view bytes, bool keepBackup);

  // The whole content of `path`, or none with errno's value in *error (ENOENT when absent).
  // Files larger than maxBytes are refused with EFBIG.
  std::optional<std::string> read(const std::string& path, int* error, std::size_t maxBytes = std::size_t{1} << 30);

  static std::string backupPath(const std::string& path) { return path + ".bak"; }
  static std::string temporaryPath(const std::string& path) { return path + ".tmp"; }

  // fsyncs the folder that holds `path`, so that renames and links in it are durable.
  bool syncFolder(const std::string& path, std::string* error, int* errorCode);

private:
  bool writeAll(int fd, std::string_view bytes);
  FileSystem& fs_;
};

}  // namespace engine

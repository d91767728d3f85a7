// Moves a file that cannot be used out of the way under a new name, so that nothing written
// later under the old name can destroy it: "<path>.damaged-<YYYYMMDD-HHMMSS>" in the same
// folder, with "-2", "-3" ... added when that name is taken. An existing file is never
// replaced: the new name is made with link() (which refuses to overwrite) and the old one then
// unlinked; where hard links are not supported, a rename to a name that does not exist yet.
// The folder is fsynced, so the move survives a power cut.
//
// Every system call goes through the FileSystem given (not owned). Holds nothing.
#pragma once

#include <ctime>
#include <string>

#include "engine/FileSystem.h"

namespace engine {

struct KeptAside {
  bool ok = false;
  std::string path;   // the new name, when ok
  std::string error;  // what failed, when not ok
  int errorCode = 0;
};

// `when` names the file (local time); the caller passes the time it found the file unusable.
KeptAside keepAside(FileSystem& fs, const std::string& path, std::time_t when);

}  // namespace engine

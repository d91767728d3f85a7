/*
 * Tries numbered names until one is free, moves the file there and then syncs the folder. Success
 * is reported only after that sync.
 */
#include "engine/KeepAside.h"

#include "engine/LinkErrors.h"

#include <cerrno>
#include <cstring>

#include "engine/AtomicFileWriter.h"

namespace engine {
namespace {

constexpr int kMaxCandidates = 1000;

std::string stamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  // The text takes 15 characters plus the terminator, well within the buffer.
  return text;
}

KeptAside failure(const char* op, const std::string& target, int err) {
  KeptAside result;
  result.errorCode = err;
  result.error = std::string(op) + " " + target + ": " + std::strerror(err);
  return result;
}

}  // namespace

KeptAside keepAside(FileSystem& fs, const std::string& path, std::time_t when) {
  const std::string base = path + ".damaged-" + stamp(when);
  // The first try uses the bare base, the second adds "-2", and the last adds "-1000" before the
  // function gives up with EEXIST.
  for (int n = 1; n <= kMaxCandidates; ++n) {
    const std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    if (fs.link(path.c_str(), candidate.c_str()) == 0) {
      if (fs.unlink(path.c_str()) != 0) return failure("unlink", path, errno);
    } else if (errno == EEXIST) {
      continue;
    } else if (linksUnsupported(errno)) {
      struct stat existing {};
      // rename() would replace an existing file, so this branch goes on only when stat reports
      // ENOENT; a name in use moves the loop to the next number.
      if (fs.stat(candidate.c_str(), &existing) == 0) continue;
      if (errno != ENOENT) return failure("stat", candidate, errno);
      if (fs.rename(path.c_str(), candidate.c_str()) != 0) return failure("rename", path, errno);
    } else {
      return failure("link", path, errno);
    }
    KeptAside result;
    AtomicFileWriter files(fs);
    // The file already has its new name here, but if the sync fails ok stays false and path stays
    // empty.
    if (!files.syncFolder(path, &result.error, &result.errorCode)) return result;
    result.ok = true;
    result.path = candidate;
    return result;
  }
  return failure("name", base, EEXIST);
}

}  // namespace engine

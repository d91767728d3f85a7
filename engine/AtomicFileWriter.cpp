#include "engine/AtomicFileWriter.h"

#include "engine/LinkErrors.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

std::string describe(const char* op, const std::string& path, int err) {
  return std::string(op) + " " + path + ": " + std::strerror(err);
}

}  // namespace

bool AtomicFileWriter::writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write() may accept only part of the data, so the loop goes on from the first unwritten byte.
    ssize_t n = fs_.write(fd, p, left);
    if (n < 0) return false;
    if (n == 0) {  // no progress and no error: treat as a full device rather than spin
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::syncFolder(const std::string& path, std::string* error, int* errorCode) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string folder = parent.empty() ? std::string(1, '.') : parent.string();
  int fd = fs_.open(folder.c_str(), O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) {
    *errorCode = errno;
    *error = describe("open", folder, errno);
    return false;
  }
  bool ok = fs_.fsync(fd) == 0;
  if (!ok) {
    *errorCode = errno;
    *error = describe("fsync", folder, errno);
  }
  if (fs_.close(fd) != 0 && ok) {
    *errorCode = errno;
    *error = describe("close", folder, errno);
    ok = false;
  }
  return ok;
}

AtomicFileWriter::Result AtomicFileWriter::write(const std::string& path, std::string_view bytes, bool keepBackup) {
  Result result;
  const std::string tmp = temporaryPath(path);
  const std::string bak = backupPath(path);
  const std::string bakTmp = bak + ".tmp";

  auto fail = [&](const char* op, const std::string& target) {
    result.errorCode = errno;
    result.error = describe(op, target, errno);
    int saved = errno;
    fs_.unlink(tmp.c_str());
    errno = saved;
    return result;
  };

  int fd = fs_.open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return fail("open", tmp);
  if (!writeAll(fd, bytes)) {
    int saved = errno;
    fs_.close(fd);
    errno = saved;
    return fail("write", tmp);
  }
  if (fs_.fsync(fd) != 0) {
    int saved = errno;
    fs_.close(fd);
    errno = saved;
    return fail("fsync", tmp);
  }
  // close() can report a deferred write error; the file is not trusted then.
  if (fs_.close(fd) != 0) return fail("close", tmp);

  if (keepBackup) {
    if (fs_.unlink(bakTmp.c_str()) != 0 && errno != ENOENT) return fail("unlink", bakTmp);
    if (fs_.link(path.c_str(), bakTmp.c_str()) == 0) {
      if (fs_.rename(bakTmp.c_str(), bak.c_str()) != 0) {
        result.errorCode = errno;
        result.error = describe("rename", bakTmp, errno);
        fs_.unlink(bakTmp.c_str());
        fs_.unlink(tmp.c_str());
        return result;
      }
    } else if (errno == ENOENT) {
      // Nothing to keep yet: the first write of this file.
    } else if (linksUnsupported(errno)) {
      if (fs_.rename(path.c_str(), bak.c_str()) != 0 && errno != ENOENT) return fail("rename", path);
    } else {
      return fail("link", path);
    }
  }

  if (fs_.rename(tmp.c_str(), path.c_str()) != 0) return fail("rename", tmp);
  result.committed = true;
  result.ok = syncFolder(path, &result.error, &result.errorCode);
  return result;
}

std::optional<std::string> AtomicFileWriter::read(const std::string& path, int* error, std::size_t maxBytes) {
  int fd = fs_.open(path.c_str(), O_RDONLY, 0);
  if (fd < 0) {
    *error = errno;
    return std::nullopt;
  }
  std::string content;
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = fs_.read(fd, buffer, sizeof buffer);
    if (n < 0) {
      *error = errno;
      fs_.close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
      *error = EFBIG;
      fs_.close(fd);
      return std::nullopt;
    }
    content.append(buffer, static_cast<std::size_t>(n));
  }
  fs_.close(fd);
  *error = 0;
  return content;
}

}  // namespace engine

// Which errors of link() mean "this file system has no hard links" rather than "something broke":
// the atomic writer and the keep-aside of damaged files then fall back to a rename. A plain
// function over errno values; it owns nothing.
#pragma once

#include <cerrno>

namespace engine {

inline bool linksUnsupported(int err) {
  // ENOTSUP and EOPNOTSUPP are one value on Linux and two elsewhere.
  // NOLINTBEGIN(misc-redundant-expression)
  return err == EPERM || err == EXDEV || err == ENOTSUP || err == EOPNOTSUPP || err == EMLINK || err == ENOSYS;
  // NOLINTEND(misc-redundant-expression)
}

}  // namespace engine

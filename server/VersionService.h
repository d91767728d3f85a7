// VersionService: the body of the version check. "SAVERSION:" and the version number clients up
// to which may run, or "SACLOSE:" with the maintenance title, a newline and the message while
// maintenance is on. The settings are swapped whole on a reload, so a request always sees one
// consistent set.
#pragma once

#include "server/ServerConfig.h"

#include <memory>
#include <mutex>
#include <string>

namespace server {

class VersionService {
public:
  explicit VersionService(VersionSettings settings);

  static std::string replyText(const VersionSettings& settings);

  std::string reply() const;
  bool maintenance() const;
  void update(VersionSettings settings);

private:
  mutable std::mutex mutex_;
  VersionSettings settings_;
};

}  // namespace server

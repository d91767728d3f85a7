/*
 * One mutex guards the settings, and a reply is built while it is held, so no reload can mix two
 * sets.
 */
#include "server/VersionService.h"

namespace server {

VersionService::VersionService(VersionSettings settings) : settings_(std::move(settings)) {}

// Takes no lock itself: reply calls it with the mutex already held.
std::string VersionService::replyText(const VersionSettings& settings) {
  if (settings.maintenance) return "SACLOSE:" + settings.maintenanceTitle + "\n" + settings.maintenanceMessage;
  return "SAVERSION:" + std::to_string(settings.clientVersion);
}

std::string VersionService::reply() const {
  std::lock_guard lock(mutex_);
  return replyText(settings_);
}

bool VersionService::maintenance() const {
  std::lock_guard lock(mutex_);
  return settings_.maintenance;
}

void VersionService::update(VersionSettings settings) {
  std::lock_guard lock(mutex_);
  // The caller's copy was made before locking.
  settings_ = std::move(settings);
}

}  // namespace server

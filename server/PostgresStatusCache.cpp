/*
 * Maps each account to a status and a flag that decides whether guess() may hand it out.
 * committed() stores the status, refused() clears the flag, and read() sets it by comparing the
 * database's status with the stored one. These four methods hold mutex_ throughout, and guess()
 * returns a copy.
 */
#include "server/PostgresStatusCache.h"

namespace server {

bool PostgresStatusCache::same(const PlayerStatus& a, const PlayerStatus& b) {
  return a.accountId == b.accountId && a.reportedAt == b.reportedAt && a.receivedAt == b.receivedAt &&
         a.resources == b.resources && a.jobs == b.jobs;
}

std::optional<PlayerStatus> PostgresStatusCache::guess(std::uint32_t accountId) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = entries_.find(accountId);
  if (found == entries_.end() || !found->second.trusted) return std::nullopt;
  return found->second.status;
}

void PostgresStatusCache::committed(const PlayerStatus& status) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = entries_.find(status.accountId);
  if (found != entries_.end()) {
    // An untrusted player stays so until a read confirms this process's value.
    found->second.status = status;
    return;
  }
  // Clearing also drops the untrusted marks, so a forgotten player is trusted again from its next
  // commit.
  if (entries_.size() >= kMaxPlayers) entries_.clear();
  entries_.emplace(status.accountId, Entry{status, true});
}

void PostgresStatusCache::refused(std::uint32_t accountId) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = entries_.find(accountId);
  if (found != entries_.end()) found->second.trusted = false;
}

void PostgresStatusCache::read(std::uint32_t accountId, const std::optional<PlayerStatus>& found) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto entry = entries_.find(accountId);
  if (entry == entries_.end()) return;
  // A missing row or any difference clears the flag, and the stored status is not replaced by the
  // one read.
  entry->second.trusted = found && same(*found, entry->second.status);
}

}  // namespace server

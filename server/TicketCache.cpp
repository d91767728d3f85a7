/*
 * One mutex guards the map in every method, and find returns a copy, so no caller holds a
 * reference into it.
 */
#include "server/TicketCache.h"

namespace server {

std::optional<TicketRecord> TicketCache::find(std::uint32_t ticket, std::uint32_t now) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto found = tickets_.find(ticket);
  if (found == tickets_.end()) return std::nullopt;
  // Expired from the very second `expiresAt` names.
  if (found->second.expiresAt <= now) {
    tickets_.erase(found);
    return std::nullopt;
  }
  return found->second;
}

void TicketCache::keep(const TicketRecord& ticket) {
  if (ticket.accountId == 0) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // Replacing a kept number adds no entry, so it never empties a full cache.
  if (tickets_.size() >= kMaxTickets && tickets_.find(ticket.ticket) == tickets_.end()) tickets_.clear();
  tickets_[ticket.ticket] = ticket;
}

void TicketCache::forget(std::uint32_t ticket) {
  std::lock_guard<std::mutex> lock(mutex_);
  tickets_.erase(ticket);
}

}  // namespace server

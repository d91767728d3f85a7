// TicketCache: tickets this process looked up that already act for an account, kept so
// that the next look-up of one outside a unit of work need not wait for the database. A kept
// ticket is never trusted blindly: the unit of work it is looked up for confirms it with a check
// the database refuses when the ticket no longer is as kept (replaced, removed), and that unit
// then fails without changing anything (see Storage::confirmTicket). Only
// tickets with an account are kept (a ticket without one changes when its account is made), and
// only until they expire by this machine's clock. Bounded: once it holds kMaxTickets, it starts
// over empty. Safe to use from several threads.
#pragma once

#include "server/StorageRecords.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace server {

class TicketCache {
public:
  static constexpr std::size_t kMaxTickets = std::size_t{1} << 15;

  // The kept ticket, when there is one that has not expired at `now`.
  std::optional<TicketRecord> find(std::uint32_t ticket, std::uint32_t now);
  // A look-up found `ticket` in the database.
  void keep(const TicketRecord& ticket);
  // The ticket was written, or its check refused: the kept one may be stale.
  void forget(std::uint32_t ticket);

private:
  std::mutex mutex_;
  std::unordered_map<std::uint32_t, TicketRecord> tickets_;
};

}  // namespace server

// PostgresStatusCache: the last status this process committed for each player, kept as a guess
// for the next read of that status inside a unit of work. A guess is never trusted blindly: the
// unit sends a check the database refuses when the stored status differs (see
// PostgresStorage::findStatus), so the cache only decides whether a unit waits for the read.
// A player whose guess was refused (another process wrote its status since) is not guessed again
// until a read that waited finds this process's last value in the database once more, so players
// whose requests go to several processes in turn cost no more than one refused guess each.
// Bounded: once it holds kMaxPlayers, it starts over empty. Safe to use from several threads.
#pragma once

#include "server/StorageRecords.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace server {

class PostgresStatusCache {
public:
  static constexpr std::size_t kMaxPlayers = std::size_t{1} << 15;

  // The status to take for the player, when there is a trusted one.
  std::optional<PlayerStatus> guess(std::uint32_t accountId) const;
  // A unit that wrote `status` committed.
  void committed(const PlayerStatus& status);
  // The database refused the guess for the player.
  void refused(std::uint32_t accountId);
  // A read of the player's status that waited for the database found `found`.
  void read(std::uint32_t accountId, const std::optional<PlayerStatus>& found);

  static bool same(const PlayerStatus& a, const PlayerStatus& b);

private:
  struct Entry {
    PlayerStatus status;
    bool trusted = true;
  };
  mutable std::mutex mutex_;
  std::unordered_map<std::uint32_t, Entry> entries_;
};

}  // namespace server

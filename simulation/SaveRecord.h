// The player's save in the store: which key holds what, written from a PlayerState and read back
// into one. Values from a damaged or edited store are bounded, and every list (written from index
// 0 without gaps) ends at its first missing entry whatever its stored count says, so a damaged
// count can neither run a loop for billions of rounds nor make up entries. Writing never flushes:
// PlayerMgr flushes and records how that went.
#pragma once

#include "simulation/PlayerState.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zkextension {
class EncryptMgr;
}  // namespace zkextension

namespace simulation::save_record {

// Everything the periodic save holds: resources, jobs, items, technologies, the queue, god power,
// the research, the battle and rating marks, the account name and the save time.
void writeState(const PlayerState& state, zkextension::EncryptMgr& store);
void writeMilestones(const PlayerState& state, zkextension::EncryptMgr& store);
void writeBattleCoins(const PlayerState& state, zkextension::EncryptMgr& store);
void writeAdData(const PlayerState& state, zkextension::EncryptMgr& store);

// A clock value of the store, within the 32-bit clock.
std::uint32_t clockValue(std::int64_t seconds);

// Reads the account name, the battle mark, the amounts (gold whole) and the jobs.
void readAmounts(PlayerState& state, zkextension::EncryptMgr& store);
// The owned items (id, count) and the technologies in the order saved, for PlayerMgr to apply.
std::vector<std::pair<int, double>> readItems(zkextension::EncryptMgr& store);
std::vector<int> readTechs(zkextension::EncryptMgr& store);
// The queue entries that can still complete; an advert offer stays only when `adOffers`.
void readQueue(PlayerState& state, zkextension::EncryptMgr& store, bool adOffers);
// God power, the research under way, the battle count and the rating mark.
void readProgress(PlayerState& state, zkextension::EncryptMgr& store);
// The advert counters, and the battle coins received less than a day before `now`.
void readCounters(PlayerState& state, zkextension::EncryptMgr& store, std::uint32_t now);
// Adds the milestones the store says were paid.
void readMilestones(PlayerState& state, zkextension::EncryptMgr& store);

}  // namespace simulation::save_record

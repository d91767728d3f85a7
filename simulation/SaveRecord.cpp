/*
 * Maps a PlayerState to keys of the store and back. A list takes one count key and then numbered
 * keys for each entry, and its reader rebuilds it by walking the same numbers. Amounts, times and
 * levels pass through clamps on the way in, so the rest of the simulation starts from bounded
 * values. The four write functions cover separate groups of keys and do not call each other;
 * readItems and readTechs hand their lists back, while the other readers fill the state directly.
 */
#include "simulation/SaveRecord.h"

#include "simulation/StoreKey.h"
#include "zkextension/EncryptMgr.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace simulation::save_record {

using namespace rules;

namespace {

// Bounds for values read from a damaged or edited store. Real saves stay far below them; they
// keep later arithmetic (limits raised per unit, level-ups) finite and defined.
constexpr double kMaxLoadedCount = 1e12;
constexpr int kMaxLoadedLevel = 1000000;

// The cap comes last, so whatever finiteNonNegative lets through ends at 1e12 or below.
double loadedCount(double x) {
  return std::min(finiteNonNegative(x), kMaxLoadedCount);
}

// NaN, infinite and negative times all become 0.
float loadedSeconds(float x) {
  return std::isfinite(x) && x > 0.0f ? x : 0.0f;
}

int wholeCount(double x) {
  return static_cast<int>(std::clamp(std::trunc(x), 0.0, static_cast<double>(INT_MAX)));
}

}  // namespace

// Holds the value at the ends of the range where a plain cast would wrap: -1 becomes 0, not
// 4294967295.
std::uint32_t clockValue(std::int64_t seconds) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(seconds, 0, UINT32_MAX));
}

void writeState(const PlayerState& state, zkextension::EncryptMgr& store) {
  store.setBoolForKey("save", true);
  store.setLongForKey("time", static_cast<long>(state.lastSaveTime));
  store.setStringForKey("accname", state.accountName);
  store.setBoolForKey("isbattle", state.inBattle);
  store.setBoolForKey("save104", true);
  for (int i = 0; i < kResourceCount; ++i) {
    store.setDoubleForKey(storeKey("r_%d", i), state.amount[i]);
  }
  for (int j = 0; j < kJobCount; ++j) {
    store.setDoubleForKey(storeKey("p_pa_%d", j), state.jobs[j]);
  }
  // Entries left in the store by a longer earlier list are not erased here; the smaller count is
  // what keeps readItems from picking them up. The same holds for the other lists.
  store.setIntegerForKey("itemcount", static_cast<int>(state.items.size()));
  int i = 0;
  for (const auto& [id, count] : state.items) {
    store.setIntegerForKey(storeKey("i_%d", i), id);
    store.setDoubleForKey(storeKey("ic_%d", i), count);
    ++i;
  }
  store.setIntegerForKey("techcount", static_cast<int>(state.researchOrder.size()));
  i = 0;
  for (int id : state.researchOrder) {
    store.setIntegerForKey(storeKey("tech_%d", i++), id);
  }
  store.setIntegerForKey("qcount", static_cast<int>(state.queue.size()));
  i = 0;
  // The map key is not stored: readQueue gets it again from entry.key().
  for (const auto& [key, entry] : state.queue) {
    store.setIntegerForKey(storeKey("qt_%d", i), entry.getType());
    store.setIntegerForKey(storeKey("qv_%d", i), entry.getId());
    // A count below 1 is written as 0, and readQueue drops such an entry.
    store.setIntegerForKey(storeKey("qc_%d", i), wholeCount(entry.getCount()));
    store.setFloatForKey(storeKey("qtt_%d", i), entry.getTotalTime());
    store.setFloatForKey(storeKey("qtl_%d", i), entry.getTimeLeft());
    store.setBoolForKey(storeKey("qtad_%d", i), entry.hasAdOffer());
    ++i;
  }
  store.setIntegerForKey("gpl", state.godLevel);
  store.setDoubleForKey("gde", state.godExp);
  store.setIntegerForKey("rtid", state.currentResearch);
  store.setDoubleForKey("rttime", state.researchTimeLeft);
  store.setIntegerForKey("battle_count", state.battleCount);
  store.setBoolForKey("have_rate", state.haveRated);
}

// writeState does not touch these keys, so a change to paidMilestones needs this call to reach the
// store.
void writeMilestones(const PlayerState& state, zkextension::EncryptMgr& store) {
  store.setIntegerForKey("ms_count", static_cast<int>(state.paidMilestones.size()));
  int i = 0;
  for (int id : state.paidMilestones) {
    store.setIntegerForKey(storeKey("ms_%d", i++), id);
  }
}

// The time doubles as the end mark on reading: readCounters stops at the first index without one.
void writeBattleCoins(const PlayerState& state, zkextension::EncryptMgr& store) {
  store.setIntegerForKey("bcoin_count", static_cast<int>(state.battleCoins.size()));
  int i = 0;
  for (const auto& [time, coins] : state.battleCoins) {
    store.setLongForKey(storeKey("bcoin_t_%d", i), static_cast<long>(time));
    store.setIntegerForKey(storeKey("bcoin_c_%d", i), coins);
    ++i;
  }
}

void writeAdData(const PlayerState& state, zkextension::EncryptMgr& store) {
  store.setLongForKey("ad_time", static_cast<long>(state.adTime));
  store.setIntegerForKey("ad_left", state.adLeft);
}

void readAmounts(PlayerState& state, zkextension::EncryptMgr& store) {
  state.accountName = store.getStringForKey("accname", "");
  state.inBattle = store.getBoolForKey("isbattle", false);
  for (int i = 0; i < kResourceCount; ++i) {
    state.amount[i] = loadedCount(store.getDoubleForKey(storeKey("r_%d", i), 0.0));
  }
  // Rounded after the cap; the other resources keep their fractions.
  state.amount[kGold] = nearestWhole(state.amount[kGold]);
  for (int j = 0; j < kJobCount; ++j) {
    state.jobs[j] = nearestWhole(loadedCount(store.getDoubleForKey(storeKey("p_pa_%d", j), 0.0)));
  }
}

std::vector<std::pair<int, double>> readItems(zkextension::EncryptMgr& store) {
  std::vector<std::pair<int, double>> items;
  const int itemCount = store.getIntegerForKey("itemcount", 0);
  for (int i = 0; i < itemCount; ++i) {
    const int id = store.getIntegerForKey(storeKey("i_%d", i), INT_MIN);
    // INT_MIN stands for a missing key, so 0 and other negative ids still count as entries.
    if (id == INT_MIN) {
      break;
    }
    items.emplace_back(id, loadedCount(store.getDoubleForKey(storeKey("ic_%d", i), 0.0)));
  }
  return items;
}

// Repeated or unknown ids are not sorted out here; the caller gets the list as stored.
std::vector<int> readTechs(zkextension::EncryptMgr& store) {
  std::vector<int> techs;
  const int techCount = store.getIntegerForKey("techcount", 0);
  for (int i = 0; i < techCount; ++i) {
    const int id = store.getIntegerForKey(storeKey("tech_%d", i), INT_MIN);
    if (id == INT_MIN) {
      break;
    }
    techs.push_back(id);
  }
  return techs;
}

void readQueue(PlayerState& state, zkextension::EncryptMgr& store, bool adOffers) {
  const int queueCount = store.getIntegerForKey("qcount", 0);
  for (int i = 0; i < queueCount; ++i) {
    const int type = store.getIntegerForKey(storeKey("qt_%d", i), INT_MIN);
    const int id = store.getIntegerForKey(storeKey("qv_%d", i), INT_MIN);
    // A missing half ends the list, whereas an entry that is whole but unusable is only skipped
    // below, so the ones after it still load.
    if (type == INT_MIN || id == INT_MIN) {
      break;
    }
    const int count = store.getIntegerForKey(storeKey("qc_%d", i), 0);
    // Training must name a job from 0 up to, but not including, kJobUnemployed; the id of a
    // building is not checked here.
    const bool trainsForJob = type == kQueueTraining && id >= 0 && id < kJobUnemployed;
    if ((!trainsForJob && type != kQueueBuilding) || count <= 0) {
      continue;  // nothing that could ever complete
    }
    QueueObject entry(type, id, count, loadedSeconds(store.getFloatForKey(storeKey("qtt_%d", i), 0.0f)),
                      loadedSeconds(store.getFloatForKey(storeKey("qtl_%d", i), 0.0f)),
                      store.getBoolForKey(storeKey("qtad_%d", i), false) && adOffers);
    // Two stored entries with the same key end as one, the later replacing the earlier.
    state.queue.insert_or_assign(entry.key(), entry);
  }
}

void readProgress(PlayerState& state, zkextension::EncryptMgr& store) {
  // A missing level reads as 1, and the cap leaves later level-ups far from the end of int.
  state.godLevel = std::clamp(store.getIntegerForKey("gpl", 1), 1, kMaxLoadedLevel);
  state.godExp = finiteNonNegative(store.getDoubleForKey("gde", 0.0));
  state.currentResearch = store.getIntegerForKey("rtid", 0);
  state.researchTimeLeft = finiteNonNegative(store.getDoubleForKey("rttime", 0.0));
  state.battleCount = std::max(0, store.getIntegerForKey("battle_count", 0));
  state.haveRated = store.getBoolForKey("have_rate", false);
}

void readCounters(PlayerState& state, zkextension::EncryptMgr& store, std::uint32_t now) {
  state.adTime = clockValue(store.getLongForKey("ad_time", 0));
  state.adLeft = std::clamp(store.getIntegerForKey("ad_left", 0), 0, 2);

  const int coinCount = store.getIntegerForKey("bcoin_count", 0);
  for (int i = 0; i < coinCount; ++i) {
    // A real time is 0 or more, so the default of -1 can mark the end of the list.
    const std::int64_t received = store.getLongForKey(storeKey("bcoin_t_%d", i), -1);
    if (received < 0) {
      break;
    }
    const int coins = std::max(0, store.getIntegerForKey(storeKey("bcoin_c_%d", i), 0));
    // An entry exactly kDaySeconds old is still kept, and an older one is passed over without
    // ending the list. The 64-bit difference keeps a time later than now from wrapping into a huge
    // age.
    if (static_cast<std::int64_t>(now) - received <= static_cast<std::int64_t>(kDaySeconds)) {
      state.battleCoins[clockValue(received)] = coins;
    }
  }
}

// Does not empty the container first, and neither do readQueue and the coin loop of readCounters:
// what the state already holds stays, so a full load has to start from a fresh state.
void readMilestones(PlayerState& state, zkextension::EncryptMgr& store) {
  const int count = store.getIntegerForKey("ms_count", 0);
  for (int i = 0; i < count; ++i) {
    const int id = store.getIntegerForKey(storeKey("ms_%d", i), INT_MIN);
    if (id == INT_MIN) {
      break;  // a list is written without gaps: its first missing entry ends it
    }
    state.paidMilestones.insert(id);
  }
}

}  // namespace simulation::save_record

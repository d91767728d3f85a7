// GuildMgr: the store. Incremental name saves live beside the replies in GuildMgr.cpp; the full
// saves, the clan list, slogans, challenge timers and loading with expiry are here.
#include "clan/GuildMgr.h"

#include "zkextension/EncryptMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

namespace clan {

namespace {

std::string key(const char* format, long i) {
  // The format is applied at run time and must hold exactly one %ld. The longest one used,
  // "challengeguild_%ld_time", has 20 fixed characters and a number of at most 20, so 48 bytes are
  // enough.
  char text[48];
  std::snprintf(text, sizeof text, format, i);
  return text;
}

// No valid id is negative, so -1 as the default tells a missing entry from a stored id 0.
constexpr std::int64_t kNoId = -1;

// A stored id: none when missing or outside the 32-bit unsigned range.
bool storedId(std::int64_t v, std::uint32_t& id) {
  if (v < 0 || v > static_cast<std::int64_t>(std::numeric_limits<std::uint32_t>::max())) return false;
  id = static_cast<std::uint32_t>(v);
  return true;
}

std::int32_t storedTime(std::int64_t v) {
  // Clamping instead of a plain cast keeps an oversized time from turning negative: 3000000000
  // becomes 2147483647.
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

float storedValue(float v) {
  return std::isfinite(v) ? v : 0.0f;
}

// Whether an entry received at `time` is still fresh at `now`: 1 marks one that never expires.
bool fresh(std::int64_t time, std::int64_t now, std::int64_t life) {
  // The sum is 64-bit, so a 32-bit time near its limit does not overflow. The bound is inclusive:
  // time 1000 with a life of 100 is still fresh at 1100 and expired at 1101.
  return time == 1 || time + life >= now;
}

}  // namespace

void GuildMgr::storeClanId() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;
  store->setLongForKey("gid", static_cast<long>(clanId_));
  store->flush();
}

void GuildMgr::writeClanList() {
  zkextension::EncryptMgr* store = services_.store;
  // The store must not be null: both callers test it first, and both flush afterwards. Entries are
  // numbered from 0 without gaps because loadSave stops at the first missing id. Nothing is erased
  // here, so the count is what keeps leftovers of a longer earlier list from being read.
  store->setIntegerForKey("gslistcount", static_cast<int>(clanList_.size()));
  long i = 0;
  for (const auto& [id, g] : clanList_) {
    store->setLongForKey(key("g_%ld_id", i), static_cast<long>(g->clanId));
    store->setLongForKey(key("g_%ld_leader", i), static_cast<long>(g->leaderId));
    store->setFloatForKey(key("g_%ld_win", i), g->win);
    store->setFloatForKey(key("g_%ld_rob", i), g->rob);
    store->setFloatForKey(key("g_%ld_kill", i), g->kill);
    store->setIntegerForKey(key("g_%ld_mc", i), g->memberCount);
    store->setIntegerForKey(key("g_%ld_sv", i), static_cast<int>(g->sloganVersion));
    store->setLongForKey(key("g_%ld_time", i), g->entryTime);
    ++i;
  }
}

void GuildMgr::saveAllName() {
  zkextension::EncryptMgr* store = services_.store;
  if (!namesDirty_ || store == nullptr) return;
  store->setLongForKey("gid", static_cast<long>(clanId_));

  store->setLongForKey("pnamecount", static_cast<long>(playerNames_.size()));
  long i = 0;
  for (const auto& [id, name] : playerNames_) {
    store->setLongForKey(key("pnameid_%ld", i), static_cast<long>(id));
    store->setStringForKey(key("pname_%ld", i), name);
    store->setLongForKey(key("pname_time_%ld", i), getNameTime(id));
    ++i;
  }

  store->setLongForKey("gnamecount", static_cast<long>(clanNames_.size()));
  i = 0;
  for (const auto& [id, name] : clanNames_) {
    store->setLongForKey(key("gnameid_%ld", i), static_cast<long>(id));
    store->setStringForKey(key("gname_%ld", i), name);
    store->setLongForKey(key("gname_time_%ld", i), getGuildNameTime(id));
    auto flag = clanFlags_.find(id);
    // A clan without a flag or short form still gets both keys written, otherwise a value left at
    // this index by an earlier save would be loaded for the wrong clan.
    store->setIntegerForKey(key("gsflag_%ld", i), flag != clanFlags_.end() ? flag->second : 0);
    auto shortForm = clanShortForms_.find(id);
    store->setStringForKey(key("gsname_%ld", i), shortForm != clanShortForms_.end() ? shortForm->second : "");
    ++i;
  }

  store->setLongForKey("gslogancount", static_cast<long>(slogans_.size()));
  i = 0;
  for (const auto& [id, slogan] : slogans_) {
    store->setLongForKey(key("gsloganid_%ld", i), static_cast<long>(id));
    store->setStringForKey(key("gslogan_%ld", i), slogan);
    auto v = sloganVersions_.find(id);
    store->setLongForKey(key("gsloganv_%ld", i), static_cast<long>(v != sloganVersions_.end() ? v->second : 0));
    ++i;
  }

  writeClanList();
  store->flush();
  // Cleared only after the flush. The early return for a missing store leaves it set, so a later
  // call still saves the changes.
  namesDirty_ = false;
}

void GuildMgr::saveGuildList() {
  if (zkextension::EncryptMgr* store = services_.store) {
    writeClanList();
    store->setLongForKey("gslisttime", static_cast<long>(clanListTime_));
    store->flush();
  }
  clanListTime_ = now();
}

void GuildMgr::saveSlogan() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;
  store->setLongForKey("gslogancount", static_cast<long>(slogans_.size()));
  long i = 0;
  // Only clans with a slogan text are written; a version kept after its text expired is not
  // stored.
  for (const auto& [id, slogan] : slogans_) {
    store->setLongForKey(key("gsloganid_%ld", i), static_cast<long>(id));
    store->setStringForKey(key("gslogan_%ld", i), slogan);
    auto v = sloganVersions_.find(id);
    store->setLongForKey(key("gsloganv_%ld", i), static_cast<long>(v != sloganVersions_.end() ? v->second : 0));
    store->setLongForKey(key("gsloga_time_%ld", i), getSloganTime(id));
    ++i;
  }
  store->flush();
}

void GuildMgr::saveChallengeTime() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;
  store->setIntegerForKey("challengeguild_count", static_cast<int>(challengeClans_.size()));
  long i = 0;
  for (const auto& [id, t] : challengeClans_) {
    store->setLongForKey(key("challengeguild_%ld_id", i), static_cast<long>(id));
    store->setLongForKey(key("challengeguild_%ld_time", i), static_cast<long>(t));
    ++i;
  }
  store->setIntegerForKey("challenge_count", static_cast<int>(challengePlayers_.size()));
  // Numbering restarts because loadSave reads each list from index 0.
  i = 0;
  for (const auto& [id, t] : challengePlayers_) {
    store->setLongForKey(key("challenge_%ld_id", i), static_cast<long>(id));
    store->setLongForKey(key("challenge_%ld_time", i), static_cast<long>(t));
    ++i;
  }
  store->flush();
}

void GuildMgr::loadSave() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;

  // Without a store the state in memory stays as it was. With one, the maps are emptied first so
  // that no earlier entry mixes with the loaded ones; the challenge timers are cleared in their
  // own loop further down.
  playerNames_.clear();
  playerNameTimes_.clear();
  clanNames_.clear();
  clanFlags_.clear();
  clanShortForms_.clear();
  clanNameTimes_.clear();
  slogans_.clear();
  sloganVersions_.clear();
  sloganTimes_.clear();
  clanList_.clear();

  std::uint32_t id = 0;
  clanId_ = storedId(store->getLongForKey("gid", 0), id) ? id : 0;

  // Every list is read up to its first entry without an id, so a damaged count cannot make the
  // loader walk (or allocate) beyond what the store holds.
  const std::int64_t names = store->getLongForKey("pnamecount", 0);
  for (long i = 0; i < names; ++i) {
    const std::int64_t raw = store->getLongForKey(key("pnameid_%ld", i), kNoId);
    if (raw == kNoId) break;
    // A missing id ends the list, but an out-of-range one costs only its own entry: -1 breaks off,
    // while 4294967296 is skipped and the next index is read.
    if (!storedId(raw, id)) continue;
    playerNames_[id] = store->getStringForKey(key("pname_%ld", i), "");
    // A missing time reads as 0, which counts as expired once the clock has passed kNameLife.
    playerNameTimes_[id] = storedTime(store->getLongForKey(key("pname_time_%ld", i), 0));
  }

  const std::int64_t clanNames = store->getLongForKey("gnamecount", 0);
  for (long i = 0; i < clanNames; ++i) {
    const std::int64_t raw = store->getLongForKey(key("gnameid_%ld", i), kNoId);
    if (raw == kNoId) break;
    if (!storedId(raw, id)) continue;
    clanNames_[id] = store->getStringForKey(key("gname_%ld", i), "");
    clanNameTimes_[id] = storedTime(store->getLongForKey(key("gname_time_%ld", i), 0));
    clanFlags_[id] = store->getIntegerForKey(key("gsflag_%ld", i), 0);
    clanShortForms_[id] = store->getStringForKey(key("gsname_%ld", i), "").substr(0, 3);
  }

  const std::int64_t slogans = store->getLongForKey("gslogancount", 0);
  for (long i = 0; i < slogans; ++i) {
    const std::int64_t raw = store->getLongForKey(key("gsloganid_%ld", i), kNoId);
    if (raw == kNoId) break;
    if (!storedId(raw, id)) continue;
    slogans_[id] = store->getStringForKey(key("gslogan_%ld", i), "");
    std::uint32_t version = 0;
    // The version needs its own variable: storedId writes to its second argument, and id is still
    // the map key.
    sloganVersions_[id] = storedId(store->getLongForKey(key("gsloganv_%ld", i), 0), version) ? version : 0;
    sloganTimes_[id] = storedTime(store->getLongForKey(key("gsloga_time_%ld", i), 0));
  }

  const int clans = store->getIntegerForKey("gslistcount", 0);
  for (int i = 0; i < clans; ++i) {
    const std::int64_t raw = store->getLongForKey(key("g_%ld_id", i), kNoId);
    if (raw == kNoId) break;
    if (!storedId(raw, id)) continue;
    auto g = Guild::create(id);
    std::uint32_t leader = 0;
    g->leaderId = storedId(store->getLongForKey(key("g_%ld_leader", i), 0), leader) ? leader : 0;
    // NaN and infinite values become 0, so they cannot upset later comparisons between clans.
    g->win = storedValue(store->getFloatForKey(key("g_%ld_win", i), 0.0f));
    g->rob = storedValue(store->getFloatForKey(key("g_%ld_rob", i), 0.0f));
    g->kill = storedValue(store->getFloatForKey(key("g_%ld_kill", i), 0.0f));
    g->memberCount = std::max(0, store->getIntegerForKey(key("g_%ld_mc", i), 0));
    // Undoes the signed cast in writeClanList: version 4294967295 is stored as -1 and comes back
    // as 4294967295.
    g->sloganVersion = static_cast<std::uint32_t>(store->getIntegerForKey(key("g_%ld_sv", i), 0));
    g->entryTime = storedTime(store->getLongForKey(key("g_%ld_time", i), 0));
    clanList_[id] = g;
  }

  std::uint32_t listTime = 0;
  clanListTime_ = storedId(store->getLongForKey("gslisttime", 0), listTime) ? listTime : 0;

  const bool serverTime = store->getBoolForKey("save104", false);
  // The clock is read once, so all the expiry checks below judge their entries against the same
  // moment.
  const std::int64_t current = serverTime ? now() : deviceNow();

  // Both timer lists share one loop body; the pointer in each tuple makes it fill the member map
  // itself. The id and time formats each need their single %ld for key().
  for (auto [countKey, idKey, timeKey, timers] :
       {std::tuple{"challengeguild_count", "challengeguild_%ld_id", "challengeguild_%ld_time", &challengeClans_},
        std::tuple{"challenge_count", "challenge_%ld_id", "challenge_%ld_time", &challengePlayers_}}) {
    timers->clear();
    const int count = store->getIntegerForKey(countKey, 0);
    for (int i = 0; i < count; ++i) {
      const std::int64_t raw = store->getLongForKey(key(idKey, i), kNoId);
      if (raw == kNoId) break;
      std::uint32_t t = 0;
      if (!storedId(raw, id) || !storedId(store->getLongForKey(key(timeKey, i), 0), t)) continue;
      // Widened to 64 bits because an unsigned 32-bit time plus the life could wrap around and
      // look expired. Expired timers never enter the map, so they need no sweep afterwards. Unlike
      // in fresh(), a time of 1 has no special meaning here.
      if (static_cast<std::int64_t>(t) + kChallengeLife >= current) {
        (*timers)[id] = t;
      }
    }
  }

  // Going through the times reaches every name, because the loader fills both maps under the same
  // ids. The name is erased first, while the iterator still gives its id; erase then returns the
  // next valid iterator.
  for (auto it = playerNameTimes_.begin(); it != playerNameTimes_.end();) {
    if (!fresh(it->second, current, kNameLife)) {
      playerNames_.erase(it->first);
      it = playerNameTimes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = clanNameTimes_.begin(); it != clanNameTimes_.end();) {
    if (!fresh(it->second, current, kNameLife)) {
      // Flag and short form leave together with the name, so neither outlives it.
      clanNames_.erase(it->first);
      clanFlags_.erase(it->first);
      clanShortForms_.erase(it->first);
      it = clanNameTimes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = sloganTimes_.begin(); it != sloganTimes_.end();) {
    if (!fresh(it->second, current, kNameLife)) {
      slogans_.erase(it->first);  // the version stays
      it = sloganTimes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = clanList_.begin(); it != clanList_.end();) {
    if (!fresh(it->second->entryTime, current, kNameLife)) {
      it = clanList_.erase(it);
    } else {
      ++it;
    }
  }

  // Comes after loading and expiry, so the request starts from the restored clan id and finds no
  // expired entries.
  if (clanId_ != 0) {
    requestGuildInfo(true);
  }
  // The loaded state counts as saved: saveAllName writes nothing until the flag is set again.
  namesDirty_ = false;
}

}  // namespace clan

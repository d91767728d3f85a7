/*
 * Keeps three kinds of opponents, the offered list, one challenge and a queue of pending attacks,
 * and turns server replies into them. A request stores its type and id in members, and the replies
 * that follow are routed by those members, so a new request changes where later replies go. A
 * reply is built up by a create call, then item calls, then, for the list and challenges,
 * completeWarTarget. The can-battle flag is lowered when a challenge is requested or a battle
 * granted, and raised on refusal or removal. Targets and records are written to the store under
 * numbered keys and read back by the constructor.
 */
#include "war/WarMgr.h"

#include "catalogue/GameSettingMgr.h"
#include "simulation/GuildListener.h"
#include "simulation/HairListener.h"
#include "simulation/PlayerMgr.h"
#include "simulation/StoreKey.h"
#include "war/BattleMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"
#include "zkextension/ZkMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <memory>

namespace war {

using simulation::storeKey;

namespace {

// Shared do-nothing objects stand in for unset links, so the listener pointers are never null and
// are called without a check.
WarLayerListener noLayer;
simulation::GuildListener noGuild;
simulation::HairListener noHair;
WarPacket noPacket;

std::unique_ptr<WarMgr>& instance() {
  static std::unique_ptr<WarMgr> mgr;
  return mgr;
}

// Builds keys with two indices: target 1, weapon 2 gives wt_1_2_id. The longest key used here,
// with two full-width ints, still fits the 48 bytes.
std::string storeKey2(const char* format, int i, int j) {
  char key[48];
  std::snprintf(key, sizeof key, format, i, j);
  return key;
}

// A stored whole number as a count: negative values (a damaged store) count as none, and values
// are capped where a double still holds every integer.
double storedCount(std::int64_t v) {
  constexpr std::int64_t kMax = std::int64_t{1} << 53;
  return static_cast<double>(std::clamp<std::int64_t>(v, 0, kMax));
}

// Clamps instead of wrapping: 3000000000 becomes 2147483647, not a negative number.
std::int32_t toInt32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// A count written by truncation, bounded to what the store's long keys hold.
long truncatedCount(double v) {
  // NaN and infinities are sorted out first, because converting them to an integer is undefined.
  if (!std::isfinite(v)) return 0;
  constexpr double kMax = 9.0e15;
  return static_cast<long>(std::clamp(std::trunc(v), -kMax, kMax));
}

// Rounds half away from zero, as the C library's round does, bounded to long.
long roundedLoss(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<long>(std::clamp(std::round(v), -9.0e15, 9.0e15));
}

}  // namespace

WarMgr* WarMgr::sharedMgr() {
  auto& mgr = instance();
  if (!mgr) {
    Services services;
    services.store = zkextension::EncryptMgr::sharedMgr();
    services.clock = zkextension::UtilMgr::sharedMgr();
    services.catalogue = catalogue::GameSettingMgr::sharedMgr();
    services.player = simulation::PlayerMgr::sharedMgr();
    // The instance is stored before BattleMgr is asked for, so that its link back finds this
    // object instead of building a second one.
    mgr = std::make_unique<WarMgr>(std::move(services));
    // The battle simulation's sharedMgr links itself back to this instance.
    mgr->setBattle(BattleMgr::sharedMgr());
  }
  return mgr.get();
}

WarMgr* WarMgr::peekMgr() {
  return instance().get();
}

void WarMgr::purgeMgr() {
  // BattleMgr holds this object without owning it, so the link must be cut before the object is
  // destroyed. peekMgr avoids creating a battle manager just for that.
  if (BattleMgr* battle = BattleMgr::peekMgr()) {
    battle->setTargetSource(nullptr);
  }
  instance().reset();
}

WarMgr::WarMgr(Services services)
    : services_(std::move(services)), layer_(&noLayer), guild_(&noGuild), hair_(&noHair), packet_(&noPacket) {
  // Runs in the body, when all members have their defaults, since it fills the targets and
  // records.
  load();
}

WarMgr::~WarMgr() = default;

void WarMgr::setWarLayer(WarLayerListener* l) {
  layer_ = l != nullptr ? l : &noLayer;
}
void WarMgr::setGuild(simulation::GuildListener* g) {
  guild_ = g != nullptr ? g : &noGuild;
}
void WarMgr::setHair(simulation::HairListener* h) {
  hair_ = h != nullptr ? h : &noHair;
}
void WarMgr::setPacket(WarPacket* p) {
  packet_ = p != nullptr ? p : &noPacket;
}

std::uint32_t WarMgr::deviceNow() const {
  if (services_.deviceClock) return services_.deviceClock();
  return static_cast<std::uint32_t>(std::time(nullptr));
}

std::uint32_t WarMgr::now() const {
  return services_.clock != nullptr ? services_.clock->getTime() : deviceNow();
}

// Without a catalogue no item is known, so the item replies add no weapons.
bool WarMgr::knownItem(int itemId) const {
  return services_.catalogue != nullptr && services_.catalogue->getItem(itemId) != nullptr;
}

void WarMgr::askName(std::uint32_t id) {
  if (!guild_->haveName(id)) {
    guild_->addRequestName(id);
  }
}

// --- Requests -------------------------------------------------------------------------------------

void WarMgr::getNewWarTarget() {
  // The old list goes at once and type 0 routes the coming replies into the list. The counter of 2
  // lets completeWarTarget recognise the last one.
  targets_.clear();
  requestType_ = 0;
  outstandingTargets_ = 2;
  packet_->getBattlePlayer(0, 0);
}

void WarMgr::requestWarTarget(std::uint32_t id, int type) {
  // A challenge closes the gate while it is being fetched; refreshing the list with type 0 leaves
  // the flag alone.
  if (type != 0) {
    canBattle_ = false;
  }
  requestedTargetId_ = id;
  requestType_ = type;
  packet_->getBattlePlayer(id, type);
}

void WarMgr::requestBattle(std::uint32_t playerId) {
  // The success reply carries no id, so requestBattleSuccess relies on the one remembered here.
  requestedBattleId_ = playerId;
  packet_->sendBattleRequest(playerId);
}

void WarMgr::requestMissingName() {
  // A list that does not hold exactly two targets is fetched anew; a complete one only has its
  // unknown names requested.
  if (targets_.size() != 2) {
    getNewWarTarget();
    return;
  }
  for (const auto& [id, target] : targets_) {
    askName(id);
  }
}

// --- Replies --------------------------------------------------------------------------------------

void WarMgr::createWarTarget(std::uint32_t id, double armySize, int flag, const std::string& shortForm) {
  auto target = WarTarget::create(id, armySize, flag, shortForm);
  askName(id);
  // The type of the latest request decides the place. A listed target with the same id is replaced
  // together with its weapons, and a new challenge replaces the previous one.
  if (requestType_ == 0) {
    targets_[id] = target;
  } else {
    challenge_ = target;
  }
}

void WarMgr::addWarTargetItem(std::uint32_t id, int itemId, double count) {
  WarTarget* target = nullptr;
  // The challenge is looked at first, so a player who is both challenged and listed gets the
  // weapons on the challenge. A repeated item overwrites the count instead of adding to it, and an
  // id found in neither place is ignored.
  if (challenge_ && challenge_->playerId == id) {
    target = challenge_.get();
  } else if (auto it = targets_.find(id); it != targets_.end()) {
    target = it->second.get();
  }
  if (target != nullptr && knownItem(itemId)) {
    target->weapons[itemId] = count;
  }
}

bool WarMgr::completeWarTarget(std::uint32_t id) {
  if (requestType_ == 0) {
    // Counts down from 2: the first reply sees 2 and returns false, the second sees 1, stamps and
    // saves the list and returns true. A further reply sees 0 or less and saves nothing.
    const int before = outstandingTargets_--;
    if (before == 1) {
      targetListTime_ = now();
      save();
      return true;
    }
    return false;
  }
  // These calls need the id that was asked for, so they must come before it is overwritten below
  // with the id of the player who was delivered.
  if (requestType_ == 1) {
    guild_->setChallengeTime(requestedTargetId_);
  } else if (requestType_ == 2) {
    guild_->setChallengeGuildTime(requestedTargetId_);
  }
  // Making this equal to the id that requestBattle stores is what lets requestBattleSuccess
  // recognise a challenge.
  requestedTargetId_ = id;
  requestBattle(id);
  return false;
}

void WarMgr::runLayerRefresh() {
  layer_->refreshCallback();
}

void WarMgr::requestBattleSuccess() {
  canBattle_ = false;
  // Equal ids mean a fetched challenge, which the player's screen starts. Otherwise the opponent
  // comes from the war screen: the battle is marked as such before it begins, and the screen is
  // told afterwards.
  if (requestedTargetId_ == requestedBattleId_) {
    if (services_.player != nullptr) {
      services_.player->screen().startBattleWithAcid(requestedBattleId_);
    }
    return;
  }
  if (battle_ != nullptr) {
    battle_->setFromWarLayer(true);
    battle_->newBattle(requestedBattleId_);
  }
  layer_->startBattle();
}

void WarMgr::requestBattleFail() {
  // The screen is told before the flag is raised, so during this callback canBattle still gives
  // its earlier value.
  layer_->startBattleFail();
  canBattle_ = true;
}

void WarMgr::createResultWarTarget(std::uint32_t id, double armySize, std::int32_t attackTime, int flag,
                                   const std::string& shortForm) {
  auto target = WarTarget::create(id, armySize, flag, shortForm);
  target->attackTime = attackTime;
  // Attacks queue at the back and are taken from the front, so they are replayed in order of
  // arrival.
  pending_.push_back(target);
  askName(id);
  // The record starts unfinished with no resource and no loss; updateRecordToFinish fills these in
  // later.
  addWarRecord(id, attackTime, flag, shortForm, toInt32(truncatedCount(armySize)), 0, 0, false, false);
}

void WarMgr::addResultWarTargetItem(std::uint32_t id, int itemId, double count) {
  WarTarget* target = getResultWarTarget(id);
  if (target != nullptr && knownItem(itemId)) {
    target->weapons[itemId] = count;
  }
}

// Settles an attack without simulating it: one of three resources is drawn, a share of about 8 to
// 12 percent is taken from the player, and the record is added already finished.
void WarMgr::offlineBattleResult(std::uint32_t id, std::int32_t time, int flag, const std::string& shortForm,
                                 std::int32_t armySize, bool win) {
  double amounts[3] = {0.0, 0.0, 0.0};
  if (services_.player != nullptr) {
    // Resources are numbered from 1 while the array starts at 0, hence the r + 1 here and the k +
    // 1 below.
    for (int r = 0; r < 3; ++r) amounts[r] = services_.player->getResource(r + 1);
  }
  const int k = static_cast<int>(zkextension::ZkMath::random(3));
  const double x = amounts[k];
  const double f = zkextension::ZkMath::randomFloat(0.08f, 0.12f);
  long loss = 1;
  // The first share only decides whether the loss may exceed 1; a second, separate draw sets the
  // amount. With 1000 in stock the loss lies between about 80 and 120, while with 5 the product
  // rounds to 1 at most and the loss stays 1.
  if (roundedLoss(x * f) > 1) {
    const double again = zkextension::ZkMath::randomFloat(0.08f, 0.12f);
    loss = roundedLoss(x * again);
  }
  if (services_.player != nullptr) {
    services_.player->consumeResource(k + 1, static_cast<double>(loss));
  }
  addWarRecord(id, time, flag, shortForm, armySize, k + 1, toInt32(loss), win, true);
}

void WarMgr::addWarTargetHair(std::uint32_t targetId, std::uint32_t hairId) {
  auto it = targets_.find(targetId);
  // Only listed targets are searched here, not the challenge or the pending attacks.
  if (it == targets_.end()) return;
  it->second->hairIds.push_back(hairId);
  hair_->addHairID(static_cast<long>(hairId));
}

void WarMgr::addResultWarTargetHair(std::uint32_t targetId, std::uint32_t hairId) {
  if (WarTarget* target = getResultWarTarget(targetId)) {
    target->hairIds.push_back(hairId);
  }
}

// --- Queries --------------------------------------------------------------------------------------

std::vector<std::uint32_t> WarMgr::getWarTargetList() const {
  std::vector<std::uint32_t> ids;
  ids.reserve(targets_.size());
  // The map is ordered by key, so the ids come out ascending, not in order of arrival.
  for (const auto& [id, target] : targets_) ids.push_back(id);
  return ids;
}

// Searches the challenge, then the list, then the pending attacks; the first match wins when a
// player appears in more than one. The pointer is borrowed and lasts only while its holder keeps
// the target.
WarTarget* WarMgr::getWarTarget(std::uint32_t id) {
  if (challenge_ && challenge_->playerId == id) return challenge_.get();
  if (auto it = targets_.find(id); it != targets_.end()) return it->second.get();
  return getResultWarTarget(id);
}

WarTarget* WarMgr::getResultWarTarget(std::uint32_t id) {
  // Scans from the front, so the oldest attack is found when one player has several waiting.
  for (const auto& t : pending_) {
    if (t->playerId == id) return t.get();
  }
  return nullptr;
}

WarTarget* WarMgr::getOneResultWarTarget() {
  return pending_.empty() ? nullptr : pending_.front().get();
}

void WarMgr::removeOneResultWarTarget() {
  // Drops the attack that getOneResultWarTarget returns, so pointers to it must not be used
  // afterwards. With an empty queue only the flag is raised.
  if (!pending_.empty()) pending_.erase(pending_.begin());
  canBattle_ = true;
}

void WarMgr::removeChallenge() {
  challenge_.reset();
  canBattle_ = true;
}

bool WarMgr::isBattleReady() {
  // With no battle simulation linked nothing can be running, which counts as ready.
  return battle_ == nullptr || battle_->isIdle();
}

void WarMgr::armyChanged() {
  // The own army is rebuilt between battles only; a running battle keeps the army it started with.
  if (battle_ != nullptr && battle_->isIdle()) {
    battle_->refreshMyTeam();
  }
}

// --- Records --------------------------------------------------------------------------------------

void WarMgr::addWarRecord(std::uint32_t id, std::int32_t time, int flag, const std::string& shortForm,
                          std::int32_t armySize, int resourceType, std::int32_t amount, bool win, bool finished) {
  auto record = WarRecord::create();
  record->playerId = id;
  record->time = time;
  record->flag = flag;
  // The short form goes through shortFormOf here and again in load, so both ways into the list
  // treat it alike.
  record->shortForm = shortFormOf(shortForm);
  record->armySize = armySize;
  record->resourceType = resourceType;
  record->resourceAmount = amount;
  record->win = win;
  record->finished = finished;
  records_.push_back(record);
  // Each new record rewrites the whole list in the store, so it survives even if the game ends
  // right after.
  saveRecord();
}

void WarMgr::updateRecordToFinish(std::uint32_t id, int resourceType, std::int32_t amount) {
  for (auto& r : records_) {
    // Finished records are skipped, so with several attacks by one player each call closes the
    // earliest one still open. If none is open, nothing changes and nothing is saved.
    if (r->playerId == id && !r->finished) {
      r->finished = true;
      r->resourceType = resourceType;
      r->resourceAmount = amount;
      saveRecord();
      return;
    }
  }
}

// --- Store ----------------------------------------------------------------------------------------

void WarMgr::save() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;
  // Entries are numbered from 0 without gaps, as load expects. Keys left from a longer earlier
  // list are not erased; the count keeps load from reading them.
  store->setIntegerForKey("wt_count", static_cast<int>(targets_.size()));
  int i = 0;
  for (const auto& [id, t] : targets_) {
    store->setLongForKey(storeKey("wt_%d_id", i), static_cast<long>(id));
    store->setIntegerForKey(storeKey("wt_%d_frag", i), t->flag);
    store->setStringForKey(storeKey("wt_%d_shorten", i), t->shortForm);
    // The fraction is cut off, so an army of 12.9 is stored as 12 and comes back as 12.
    store->setLongForKey(storeKey("wt_%d_soldier", i), truncatedCount(t->armySize));
    store->setIntegerForKey(storeKey("wt_%d_icount", i), static_cast<int>(t->weapons.size()));
    int j = 0;
    for (const auto& [item, count] : t->weapons) {
      store->setIntegerForKey(storeKey2("wt_%d_%d_id", i, j), item);
      store->setLongForKey(storeKey2("wt_%d_%d_count", i, j), truncatedCount(count));
      ++j;
    }
    ++i;
  }
  store->setLongForKey("wt_time", static_cast<long>(targetListTime_));
  store->flush();
}

void WarMgr::saveRecord() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;
  // The index is the position in the list, so after load has dropped old records the next save
  // renumbers the rest from 0.
  store->setIntegerForKey("wr_count", static_cast<int>(records_.size()));
  for (std::size_t n = 0; n < records_.size(); ++n) {
    const int i = static_cast<int>(n);
    const WarRecord& r = *records_[n];
    store->setLongForKey(storeKey("wr_%d_id", i), static_cast<long>(r.playerId));
    store->setLongForKey(storeKey("wr_%d_time", i), r.time);
    store->setIntegerForKey(storeKey("wr_%d_flag", i), r.flag);
    store->setStringForKey(storeKey("wr_%d_shorten", i), r.shortForm);
    store->setLongForKey(storeKey("wr_%d_soldier", i), r.armySize);
    store->setIntegerForKey(storeKey("wr_%d_rt", i), r.resourceType);
    store->setLongForKey(storeKey("wr_%d_resource", i), r.resourceAmount);
    store->setBoolForKey(storeKey("wr_%d_win", i), r.win);
    store->setBoolForKey(storeKey("wr_%d_finish", i), r.finished);
    store->setBoolForKey(storeKey("wr_%d_revenge", i), r.revenge);
  }
  store->flush();
}

void WarMgr::load() {
  zkextension::EncryptMgr* store = services_.store;
  if (store == nullptr) return;

  // Entries are read up to the first one whose id is missing, so a damaged count never makes the
  // loader walk (or allocate) beyond what the store holds.
  const int targetCount = store->getIntegerForKey("wt_count", 0);
  for (int i = 0; i < targetCount; ++i) {
    const std::int64_t id = store->getLongForKey(storeKey("wt_%d_id", i), -1);
    if (id < 0) break;
    // An id too large for a player id skips just this entry, whereas a missing one, read as -1,
    // ends the loop.
    if (id > static_cast<std::int64_t>(UINT32_MAX)) continue;
    auto t = WarTarget::create(static_cast<std::uint32_t>(id),
                               storedCount(store->getLongForKey(storeKey("wt_%d_soldier", i), 0)),
                               store->getIntegerForKey(storeKey("wt_%d_frag", i), 0),
                               store->getStringForKey(storeKey("wt_%d_shorten", i), ""));
    const int weaponCount = store->getIntegerForKey(storeKey("wt_%d_icount", i), 0);
    for (int j = 0; j < weaponCount; ++j) {
      const int item = store->getIntegerForKey(storeKey2("wt_%d_%d_id", i, j), INT_MIN);
      // INT_MIN serves as the mark for a missing key, so a negative item number does not end the
      // loop by itself.
      if (item == INT_MIN) break;
      const double count = storedCount(store->getLongForKey(storeKey2("wt_%d_%d_count", i, j), 0));
      // Weapons with a count of zero, or a negative one that storedCount turned into zero, are
      // left out.
      if (count > 0.0) t->weapons[item] = count;
    }
    targets_[t->playerId] = t;
  }
  const std::int64_t listTime = store->getLongForKey("wt_time", 0);
  // A time that does not fit 32 unsigned bits becomes 0 instead of wrapping to some other moment.
  targetListTime_ =
      listTime >= 0 && listTime <= static_cast<std::int64_t>(UINT32_MAX) ? static_cast<std::uint32_t>(listTime) : 0;

  const bool serverTime = store->getBoolForKey("save104", false);
  // The stored flag selects the clock that record ages are measured against. Held as 64 bits, like
  // the times below, so that the sum with kRecordLife cannot overflow.
  const std::int64_t current = serverTime ? now() : deviceNow();

  records_.clear();
  const int recordCount = store->getIntegerForKey("wr_count", 0);
  for (int i = 0; i < recordCount; ++i) {
    const std::int64_t id = store->getLongForKey(storeKey("wr_%d_id", i), -1);
    if (id < 0) break;
    const std::int64_t time = store->getLongForKey(storeKey("wr_%d_time", i), 0);
    if (id > static_cast<std::int64_t>(UINT32_MAX) || time < INT32_MIN || time > INT32_MAX) continue;
    // A record from time 1000000 is kept while the clock shows at most 1604799 and dropped from
    // 1604800 on. It leaves only the list in memory here; the stored copy stays until the next
    // saveRecord.
    if (time + kRecordLife < current) continue;
    auto r = WarRecord::create();
    r->playerId = static_cast<std::uint32_t>(id);
    r->time = static_cast<std::int32_t>(time);
    r->flag = store->getIntegerForKey(storeKey("wr_%d_flag", i), 0);
    r->shortForm = shortFormOf(store->getStringForKey(storeKey("wr_%d_shorten", i), ""));
    // Negative amounts become 0 first, then toInt32 caps the upper end.
    r->armySize = toInt32(std::max<std::int64_t>(0, store->getLongForKey(storeKey("wr_%d_soldier", i), 0)));
    const int type = store->getIntegerForKey(storeKey("wr_%d_rt", i), 0);
    // Only 0, for no resource, and the three resource numbers are accepted; another value becomes
    // 0.
    r->resourceType = type >= 0 && type <= 3 ? type : 0;
    r->resourceAmount = toInt32(std::max<std::int64_t>(0, store->getLongForKey(storeKey("wr_%d_resource", i), 0)));
    r->win = store->getBoolForKey(storeKey("wr_%d_win", i), false);
    r->finished = store->getBoolForKey(storeKey("wr_%d_finish", i), false);
    r->revenge = store->getBoolForKey(storeKey("wr_%d_revenge", i), false);
    records_.push_back(r);
  }
}

}  // namespace war

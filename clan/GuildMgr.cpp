// GuildMgr: construction, links, requests, clan operations, the replies about the own clan and
// the caches, and the queries. Ladders, the bonus and gifts are in GuildMgrLadder.cpp, the store
// in GuildMgrSave.cpp.
#include "clan/GuildMgr.h"

#include "simulation/PlayerMgr.h"
#include "zkextension/EncryptMgr.h"
#include "zkextension/UtilMgr.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace clan {

namespace {

// Shared targets for unset links: layer_ and packet_ point here rather than at null, so the
// methods below call through them without a check.
GuildLayerListener noLayer;
GuildPacket noPacket;

std::unique_ptr<GuildMgr>& instance() {
  static std::unique_ptr<GuildMgr> mgr;
  return mgr;
}

// Looks up with find rather than operator[], so a query works on a const map and never inserts an
// empty entry for an unknown id. The result takes the type of the fallback, which is why callers
// pass 0u or a std::string.
template <class Map, class Value>
Value valueOr(const Map& map, typename Map::key_type key, Value fallback) {
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

}  // namespace

// The service pointers are fetched once, on the first call, and kept for the manager's life.
// deviceClock stays empty, so deviceNow falls back to the system time. Nothing is loaded from the
// store here.
GuildMgr* GuildMgr::sharedMgr() {
  auto& mgr = instance();
  if (!mgr) {
    Services services;
    services.store = zkextension::EncryptMgr::sharedMgr();
    services.clock = zkextension::UtilMgr::sharedMgr();
    services.player = simulation::PlayerMgr::sharedMgr();
    mgr = std::make_unique<GuildMgr>(std::move(services));
  }
  return mgr.get();
}

// Pointers handed out by sharedMgr, and the listener() inside the manager, die with it. The next
// sharedMgr call builds a new manager with empty maps.
void GuildMgr::purgeMgr() {
  instance().reset();
}

GuildMgr::GuildMgr(Services services) : services_(std::move(services)), layer_(&noLayer), packet_(&noPacket) {}

GuildMgr::~GuildMgr() = default;

void GuildMgr::setGuildLayer(GuildLayerListener* l) {
  layer_ = l != nullptr ? l : &noLayer;
}
void GuildMgr::setPacket(GuildPacket* p) {
  packet_ = p != nullptr ? p : &noPacket;
}

std::uint32_t GuildMgr::deviceNow() const {
  if (services_.deviceClock) return services_.deviceClock();
  return static_cast<std::uint32_t>(std::time(nullptr));
}

std::uint32_t GuildMgr::now() const {
  return services_.clock != nullptr ? services_.clock->getTime() : deviceNow();
}

// --- Requests ---------------------------------------------------------------------------------------

void GuildMgr::requestGuildList() {
  packet_->getClanList();
}

// The result says whether there is an own clan to rank, not whether a request went out: a call
// held back by the interval still returns true.
bool GuildMgr::requestRanking(bool force) {
  if (clanId_ == 0) {
    return false;
  }
  const std::uint32_t t = now();
  // Widening to 64 bits before subtracting keeps a clock that moved backwards from wrapping to a
  // huge age. With the last request at 1000, a call at 1300 is held back, one at 1301 is sent, and
  // one at 900 gives -100 and is held back.
  if (force || static_cast<std::int64_t>(t) - lastRankingRequest_ > kRequestInterval) {
    ladderResults_ = 0;
    lastRankingRequest_ = t;
    packet_->getRankVictory();
  }
  return true;
}

// Uses its own timestamp, so a ranking request does not delay this one. The replies refill the
// member list and end in completeMyGuildInfo.
void GuildMgr::requestGuildInfo(bool force) {
  const std::uint32_t t = now();
  if (force || static_cast<std::int64_t>(t) - lastInfoRequest_ > kRequestInterval) {
    lastInfoRequest_ = t;
    packet_->getClanMember(sloganVersion_);
  }
}

void GuildMgr::updateGuildSlogan(const std::string& slogan) {
  packet_->updateClanSlogan(clanId_, slogan);
}

void GuildMgr::requestPendingName() {
  // The binding is a reference, so setting the state to 1 marks the map entry itself. Repeated
  // calls then skip ids already asked for; setGuildMemberName removes the entry when the name
  // comes.
  for (auto& [id, state] : pendingNames_) {
    if (state == 0) {
      packet_->getClanMemberName(id);
      state = 1;
    }
  }
}

void GuildMgr::requestPendingClanName() {
  for (auto& [id, state] : pendingClanNames_) {
    if (state == 0) {
      packet_->getClanName(id);
      state = 1;
    }
  }
}

void GuildMgr::requestPendingClanSlogan() {
  for (auto& [id, state] : pendingSlogans_) {
    if (state == 0) {
      packet_->getClanSlogan(id, 0);
      state = 1;
    }
  }
}

// emplace leaves an existing entry alone, so queueing an id that was already asked for does not
// put it back to 0 and send it twice.
void GuildMgr::addRequestName(std::uint32_t id) {
  pendingNames_.emplace(id, 0);
}
void GuildMgr::addRequestClanName(std::uint32_t id) {
  pendingClanNames_.emplace(id, 0);
}
void GuildMgr::addRequestClanSlogan(std::uint32_t id) {
  pendingSlogans_.emplace(id, 0);
}

int GuildMgr::pendingName(std::uint32_t id) const {
  return valueOr(pendingNames_, id, -1);
}
int GuildMgr::pendingClanName(std::uint32_t id) const {
  return valueOr(pendingClanNames_, id, -1);
}
int GuildMgr::pendingClanSlogan(std::uint32_t id) const {
  return valueOr(pendingSlogans_, id, -1);
}

// Only queues the lookups; the three requestPending methods send them. A short clan list of four
// or fewer is also asked for again.
void GuildMgr::requestMissingGuildName() {
  if (clanList_.size() <= 4) {
    requestGuildList();
  }
  for (const auto& [id, guild] : clanList_) {
    if (haveGuildName(id)) {
      // A slogan is queued when none is cached or the cached version is older: cached 2 against
      // listed 3 asks, 3 against 3 does not. A clan without a cached name queues only the name, so
      // its slogan waits for a later pass.
      auto v = sloganVersions_.find(id);
      if (v == sloganVersions_.end() || v->second < guild->sloganVersion) {
        addRequestClanSlogan(id);
      }
    } else {
      addRequestClanName(id);
    }
  }
  for (const auto* ladder : {&victoryLadder_, &robLadder_}) {
    for (const auto& [rank, guild] : *ladder) {
      if (!haveGuildName(guild->clanId)) addRequestClanName(guild->clanId);
    }
  }
  for (const auto& [rank, player] : slayLadder_) {
    if (!haveName(player->playerId)) addRequestName(player->playerId);
  }
}

// --- Clan operations ----------------------------------------------------------------------------------

void GuildMgr::showLoading() {
  if (services_.player != nullptr) services_.player->screen().showLoading();
}

void GuildMgr::hideLoading() {
  if (services_.player != nullptr) services_.player->screen().hideLoading();
}

// True means the action must stop. Callers test it before they set a mark or raise the cover,
// because offline no reply would come to undo either.
bool GuildMgr::refusedOffline() {
  if (isOnline()) return false;
  if (services_.player != nullptr) services_.player->screen().answerMsg(kOffline);
  return true;
}

bool GuildMgr::createGuild(const std::string& name, const std::string& slogan, int flag, const std::string& shortForm,
                           double price) {
  if (refusedOffline()) return false;
  creating_ = true;
  createPrice_ = price;
  showLoading();
  // The reply to a founding carries only the new id and code, so the typed texts are kept here for
  // setGuildID to put into the caches.
  typedName_ = name;
  typedSlogan_ = slogan;
  flag_ = flag;
  packet_->createClan(name, shortForm, flag, slogan);
  shortForm_ = shortForm.substr(0, 3);
  return true;
}

bool GuildMgr::applyGuild(std::uint32_t clanId) {
  if (refusedOffline()) return false;
  // The cover stays up after this returns. On success setGuildID asks for the clan's data, and
  // completeMyGuildInfo lowers the cover once the last member has arrived.
  showLoading();
  packet_->joinClanByID(clanId);
  return true;
}

bool GuildMgr::joinGuild(const std::string& code) {
  if (refusedOffline()) return false;
  showLoading();
  packet_->joinClanByInviteCode(code);
  return true;
}

bool GuildMgr::quitGuild() {
  if (refusedOffline()) return false;
  // Lets setGuildID tell a departure the player asked for from being thrown out, as both arrive as
  // clan id 0.
  quitting_ = true;
  showLoading();
  packet_->quitClan(clanId_);
  return true;
}

bool GuildMgr::kickMember(std::uint32_t playerId) {
  if (refusedOffline()) return false;
  // A kick is also answered with id 0. setGuildID tests this mark first, so the own clan is kept
  // and read again instead of being dropped.
  kicking_ = true;
  quitting_ = false;
  if (playerId == accountId()) return quitGuild();
  showLoading();
  packet_->kickClan(clanId_, playerId);
  return true;
}

// --- Replies: clan list and own clan ---------------------------------------------------------------------

void GuildMgr::clearGuildList() {
  clanList_.clear();
  layer_->guildListArrived();  // only a reply of the server clears the list
}

void GuildMgr::setClanInfo(std::uint32_t id, float win, float rob, float kill, std::int32_t memberCount,
                           std::uint32_t sloganVersion) {
  auto guild = Guild::create(id);
  guild->win = win;
  guild->rob = rob;
  guild->kill = kill;
  guild->memberCount = memberCount;
  guild->sloganVersion = sloganVersion;
  guild->entryTime = static_cast<std::int32_t>(now());
  // A clan listed again gets a new record in place of the old one; whoever still holds a reference
  // to the old record keeps its old values.
  clanList_[id] = guild;
  if (!haveGuildName(id)) {
    addRequestClanName(id);
    return;
  }
  // Flags arrive together with names in setGuildName, so a name cached without its flag is fetched
  // by asking for the clan name again.
  if (clanFlags_.count(id) == 0) {
    addRequestClanName(id);
  }
  auto v = sloganVersions_.find(id);
  if (v == sloganVersions_.end() || v->second < sloganVersion) {
    addRequestClanSlogan(id);
  }
}

void GuildMgr::showGuild() {
  layer_->showGuild();
}
void GuildMgr::showGuildMember() {
  layer_->showMemberList();
}

// Must run before setGuildMember for the same id, which fills in existing records but creates
// none.
void GuildMgr::setGuildMemberID(std::uint32_t id) {
  members_[id] = Member::create(id);
}

void GuildMgr::setClanBasicInfo(std::uint32_t id, std::uint32_t leaderId, std::uint32_t sloganVersion,
                                const std::string& code) {
  leaderId_ = leaderId;
  // Compared with the own clan's version, not with the per-clan cache in sloganVersions_.
  if (sloganVersion_ < sloganVersion) {
    addRequestClanSlogan(id);
  }
  clanId_ = id;
  clanCode_ = code.substr(0, 8);
  saveAllName();
}

void GuildMgr::setMemberInfoCount(int count) {
  expectedMembers_ = count;
}

void GuildMgr::setGuildMember(std::uint32_t id, float victories, float rob, float kills) {
  if (auto it = members_.find(id); it != members_.end()) {
    it->second->victories = victories;
    it->second->rob = rob;
    it->second->kills = kills;
  }
  if (!haveName(id)) {
    addRequestName(id);
  }
  // Every call counts down, even for an id not in members_. With a count of 3, before is 3, 2,
  // then 1, and the third call completes the clan. A further call sees 0 and does not complete it
  // again.
  const int before = expectedMembers_--;
  if (before == 1) {
    completeMyGuildInfo();
  }
}

// Runs once the last expected member is in. Flag and short form come from the caches; if both are
// missing, the two requests for the same id collapse into one pending entry.
void GuildMgr::completeMyGuildInfo() {
  requestRanking(true);
  if (auto f = clanFlags_.find(clanId_); f != clanFlags_.end()) {
    flag_ = f->second;
  } else {
    addRequestClanName(clanId_);
  }
  if (auto s = clanShortForms_.find(clanId_); s != clanShortForms_.end()) {
    shortForm_ = s->second.substr(0, 3);
  } else {
    addRequestClanName(clanId_);
  }
  hideLoading();
  layer_->showMemberList();
  updateGuildRate();
}

// The server's word on which clan the player is in. A non-zero id means founded or joined; zero
// means out of a clan or a kick carried out, and the marks left by kickMember and quitGuild decide
// which.
void GuildMgr::setGuildID(std::uint32_t id, const std::string& code) {
  if (id != 0) {
    clanCode_ = code.substr(0, 8);
    // Set before setGuildName is called below, which copies flag and short form to the own clan
    // only when the id matches clanId_.
    clanId_ = id;
    if (creating_) {
      leaderId_ = accountId();
      sloganVersion_ = 0;
      setGuildName(id, typedName_, shortForm_, flag_);
      setGuildSlogan(id, typedSlogan_, 0);
      creating_ = false;
      // Accepted: the founding is paid now.
      if (createPrice_ > 0 && services_.player != nullptr) services_.player->consumeResource(kGold, createPrice_);
      // Cleared together with creating_, so a later non-zero id takes the other branch and the
      // price is charged once.
      createPrice_ = 0;
    } else {
      if (!haveGuildName(id)) addRequestClanName(id);
      if (!haveGuildSlogan(id)) addRequestClanSlogan(id);
    }
    // Forced, because the interval may still be running from a request made for an earlier clan.
    requestGuildInfo(true);
  } else {
    members_.clear();
    if (kicking_) {
      kicking_ = false;
      requestGuildInfo(true);
    } else if (quitting_) {
      quitting_ = false;
      clanId_ = 0;
      requestGuildList();
    } else if (clanId_ != 0) {
      const std::string name = getGuildName(clanId_);
      char text[256];
      std::snprintf(text, sizeof text, "Oosp! Someone kick you out from \n %s", name.c_str());
      if (services_.player != nullptr) services_.player->screen().alertMsg(text);
      clanId_ = 0;
      requestGuildList();
    }
    updateGuildRate();
  }
  // Comes last so the id stored is the one the branches above settled on.
  storeClanId();
}

void GuildMgr::joinGuildFail(std::uint32_t id, int code) {
  layer_->joinGuildFail(id, code);
}

void GuildMgr::requestRefused() {
  kicking_ = false;
  quitting_ = false;
  hideLoading();
  if (clanId_ != 0) requestGuildInfo(true);
}

void GuildMgr::createGuildError(int code) {
  hideLoading();
  creating_ = false;
  createPrice_ = 0;  // refused: nothing is taken
  // Codes other than 1 and 2 show no message; the cover still goes and the founding is still
  // dropped.
  const char* text = code == 1 ? "Clan name exist" : code == 2 ? "flag is not vaild" : nullptr;
  if (text != nullptr && services_.player != nullptr) {
    services_.player->screen().alertMsg(text);
  }
}

// --- Replies: names, flags, short forms, slogans ------------------------------------------------------------

void GuildMgr::setGuildMemberName(std::uint32_t id, const std::string& name) {
  const auto t = static_cast<std::int32_t>(now());
  playerNameTimes_[id] = t;
  playerNames_[id] = name;
  pendingNames_.erase(id);
  // The incremental save may overwrite another entry's slot; the next full save writes them all.
  namesDirty_ = true;
  if (zkextension::EncryptMgr* store = services_.store) {
    // Counted after the insertion, so a new entry takes the last slot: with five names the count
    // is 5 and the keys end in _4.
    const long n = static_cast<long>(playerNames_.size());
    char key[48];
    store->setLongForKey("pnamecount", n);
    std::snprintf(key, sizeof key, "pnameid_%ld", n - 1);
    store->setLongForKey(key, static_cast<long>(id));
    std::snprintf(key, sizeof key, "pname_%ld", n - 1);
    store->setStringForKey(key, name);
    std::snprintf(key, sizeof key, "pname_time_%ld", n - 1);
    store->setLongForKey(key, t);
    store->flush();
  }
}

void GuildMgr::setGuildName(std::uint32_t id, const std::string& name, const std::string& shortForm, int flag) {
  const auto t = static_cast<std::int32_t>(now());
  clanNameTimes_[id] = t;
  // A clan name reply refreshes the slogan's time too, even when no slogan is cached yet.
  sloganTimes_[id] = t;
  clanNames_[id] = name;
  clanShortForms_[id] = shortForm.substr(0, 3);
  clanFlags_[id] = flag;
  if (id == clanId_) {
    flag_ = flag;
    shortForm_ = shortForm.substr(0, 3);
  }
  pendingClanNames_.erase(id);
  namesDirty_ = true;
  if (zkextension::EncryptMgr* store = services_.store) {
    // Same slot scheme as for player names, with id, name, time, flag and short form under
    // parallel keys that share one index.
    const long n = static_cast<long>(clanNames_.size());
    char key[48];
    store->setLongForKey("gnamecount", n);
    std::snprintf(key, sizeof key, "gnameid_%ld", n - 1);
    store->setLongForKey(key, static_cast<long>(id));
    std::snprintf(key, sizeof key, "gname_%ld", n - 1);
    store->setStringForKey(key, name);
    std::snprintf(key, sizeof key, "gname_time_%ld", n - 1);
    store->setLongForKey(key, t);
    std::snprintf(key, sizeof key, "gsflag_%ld", n - 1);
    store->setIntegerForKey(key, flag);
    std::snprintf(key, sizeof key, "gsname_%ld", n - 1);
    store->setStringForKey(key, clanShortForms_[id]);
    store->flush();
  }
}

void GuildMgr::setGuildSlogan(std::uint32_t id, const std::string& slogan, std::uint32_t version) {
  slogans_[id] = slogan;
  sloganTimes_[id] = static_cast<std::int32_t>(now());
  setGuildSloganVersion(id, version);
  saveSlogan();
}

// This per-clan version is what setClanInfo and requestMissingGuildName compare with the listed
// one to decide whether a slogan is out of date.
void GuildMgr::setGuildSloganVersion(std::uint32_t id, std::uint32_t version) {
  sloganVersions_[id] = version;
}

// Changes only the own clan's version, which requestGuildInfo sends along; the cache in
// sloganVersions_ is untouched.
void GuildMgr::updateSloganVersion(std::uint32_t version) {
  sloganVersion_ = version;
}

// --- Queries ---------------------------------------------------------------------------------------------------

bool GuildMgr::isLeader() {
  return accountId() == leaderId_;
}

// The pointer is borrowed from the ladder, and null means nobody is known at that position. It
// stays valid only while something holds a reference to the record.
Guild* GuildMgr::getVictoryGuild(int rank) const {
  auto it = victoryLadder_.find(rank);
  return it == victoryLadder_.end() ? nullptr : it->second.get();
}

Guild* GuildMgr::getRobGuild(int rank) const {
  auto it = robLadder_.find(rank);
  return it == robLadder_.end() ? nullptr : it->second.get();
}

RankingPlayer* GuildMgr::getKillPlayer(int rank) const {
  auto it = slayLadder_.find(rank);
  return it == slayLadder_.end() ? nullptr : it->second.get();
}

Guild* GuildMgr::getListGuild(std::uint32_t id) const {
  auto it = clanList_.find(id);
  return it == clanList_.end() ? nullptr : it->second.get();
}

std::vector<engine::RefPtr<Guild>> GuildMgr::getSuggestGuildList() {
  namesDirty_ = true;
  std::vector<engine::RefPtr<Guild>> list;
  list.reserve(clanList_.size());
  for (const auto& [id, guild] : clanList_) list.push_back(guild);
  return list;
}

// The list holds its own references, so the records outlive a members_.clear() in setGuildID. The
// order is ascending by player id, not by any score.
std::vector<engine::RefPtr<Member>> GuildMgr::getMemberList() const {
  std::vector<engine::RefPtr<Member>> list;
  list.reserve(members_.size());
  for (const auto& [id, member] : members_) list.push_back(member);
  return list;
}

// The player's own name comes from the player manager and bypasses the cache. For others, reading
// renews the entry's time, so names in use do not age. An unknown id gives the loading text but
// queues no lookup; that takes addRequestName.
std::string GuildMgr::getMemberName(std::uint32_t id) {
  if (id == accountId() && services_.player != nullptr) {
    return services_.player->getAccountName();
  }
  auto it = playerNames_.find(id);
  if (it == playerNames_.end()) return kLoading;
  playerNameTimes_[id] = static_cast<std::int32_t>(now());
  namesDirty_ = true;
  return it->second;
}

std::string GuildMgr::getGuildName(std::uint32_t id) {
  auto it = clanNames_.find(id);
  if (it == clanNames_.end()) return kLoading;
  clanNameTimes_[id] = static_cast<std::int32_t>(now());
  namesDirty_ = true;
  return it->second;
}

std::string GuildMgr::getGuildSlogan(std::uint32_t id) {
  auto it = slogans_.find(id);
  if (it == slogans_.end()) return kLoading;
  sloganTimes_[id] = static_cast<std::int32_t>(now());
  namesDirty_ = true;
  return it->second;
}

std::string GuildMgr::getName() {
  return clanNames_[clanId_];
}
std::string GuildMgr::getSlogan() {
  return slogans_[clanId_];
}

// Gives a fixed placeholder until setGuildName has cached the clan, so a caller that must tell the
// two apart checks haveGuildName.
std::string GuildMgr::getGuildShorten(std::uint32_t id) const {
  return valueOr(clanShortForms_, id, std::string("AAA"));
}
int GuildMgr::getGuildFlag(std::uint32_t id) const {
  return valueOr(clanFlags_, id, 1);
}
// 0 means no timer is kept for this player.
std::uint32_t GuildMgr::getChallengeTime(std::uint32_t id) const {
  return valueOr(challengePlayers_, id, 0u);
}
std::uint32_t GuildMgr::getChallengeGuildTime(std::uint32_t id) const {
  return valueOr(challengeClans_, id, 0u);
}
std::int32_t GuildMgr::getNameTime(std::uint32_t id) const {
  return valueOr(playerNameTimes_, id, 0);
}
std::int32_t GuildMgr::getGuildNameTime(std::uint32_t id) const {
  return valueOr(clanNameTimes_, id, 0);
}
std::int32_t GuildMgr::getSloganTime(std::uint32_t id) const {
  return valueOr(sloganTimes_, id, 0);
}

// --- Challenge timers ----------------------------------------------------------------------------------------------

void GuildMgr::setChallengeTime(std::uint32_t id) {
  // Setting a running timer again restarts it from now.
  challengePlayers_[id] = now();
  saveChallengeTime();
}

void GuildMgr::setChallengeGuildTime(std::uint32_t id) {
  challengeClans_[id] = now();
  saveChallengeTime();
}

void GuildMgr::clearChallengeTime(std::uint32_t id) {
  // Erasing an id without a timer does nothing, so callers need not check first.
  challengePlayers_.erase(id);
  saveChallengeTime();
}

void GuildMgr::clearChallengeGuildTime(std::uint32_t id) {
  challengeClans_.erase(id);
  saveChallengeTime();
}

}  // namespace clan

#include "server/support/ScriptedVillage.h"

#include "server/support/ClearSeal.h"
#include "simulation/PlayerRules.h"

#include "net/msgpack/Factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace servertest {

namespace {

using namespace simulation::rules;

constexpr double kTick = 1.0;                   // seconds per simulation tick: a slow frame, as the game allows
constexpr double kActEvery = 10.0;              // the script looks at the village this often
constexpr std::uint32_t kTicketRenewal = 3000;  // before the server's tickets (an hour) run out

MsgPack::ElementPtr T(double v) {
  return MsgPack::truncatedInteger(v);
}

const MsgPack::Number* number(const MsgPack::Element* e) {
  return e && e->getType() == MsgPack::ElementType::Number ? static_cast<const MsgPack::Number*>(e) : nullptr;
}
double real(const MsgPack::Element* e) {
  const MsgPack::Number* n = number(e);
  return n ? n->getValue<double>() : 0.0;
}

// The rows of a reply entry's nested list ([[id, count]...]) as id -> count.
std::map<int, double> itemRows(const MsgPack::Element* list) {
  std::map<int, double> out;
  if (!list || list->getType() != MsgPack::ElementType::Array) return out;
  for (const auto& row : *list->getElementsVector()) {
    if (!row || row->getType() != MsgPack::ElementType::Array || row->getElementsVector()->size() != 2) continue;
    const auto& pair = *row->getElementsVector();
    out[static_cast<int>(real(pair[0].get()))] = real(pair[1].get());
  }
  return out;
}

MsgPack::ElementPtr itemList(const std::vector<int>& ids, const std::vector<float>& counts, std::size_t count) {
  MsgPack::ElementVector rows;
  for (std::size_t k = 0; k < std::min({count, ids.size(), counts.size()}); ++k)
    rows.push_back(A(V(I(ids[k]), F(counts[k]))));
  return A(std::move(rows));
}

std::vector<Request> one(Request request) {
  std::vector<Request> v;
  v.push_back(std::move(request));
  return v;
}

// Whether any technology lists the item: the management panel offers such items only once one
// of those technologies is researched; the others (buildings, tools) from the start.
bool unlockedByResearch(const catalogue::GameSettingMgr& catalogue, int itemId) {
  for (const auto& tech : catalogue.getAllResearch()) {
    const auto& items = tech->getUnlockedItems();
    if (std::find(items.begin(), items.end(), itemId) != items.end()) return true;
  }
  return false;
}

}  // namespace

ScriptedVillage::ScriptedVillage(const catalogue::GameSettingMgr& catalogue, PacketDriver& driver,
                                 std::uint32_t& serverClock, unsigned seed)
    : catalogue_(catalogue), driver_(driver), server_(serverClock), clock_(serverClock), random_(seed) {
  simulation::PlayerMgr::Services services;
  services.catalogue = &catalogue_;
  services.deviceClock = [this] { return clock_; };
  player_ = std::make_unique<simulation::PlayerMgr>(std::move(services));
  player_->setPacket(this);
  player_->setHair(this);
  player_->setMainGame(this);
  // A new game: the account exists (the driver signed up) and the village is named.
  player_->resumeLastUpdate(true);
  player_->updateName();
  war::BattleMgr::Services battleServices;
  battleServices.catalogue = &catalogue_;
  battleServices.player = player_.get();
  battle_ = std::make_unique<war::BattleMgr>(battleServices);
  battle_->setTargetSource(this);
  battle_->setPacket(this);
  ticketAt_ = clock_;
  nextBattle_ = std::uniform_real_distribution<double>(300, 1200)(random_);
}

ScriptedVillage::~ScriptedVillage() {
  battle_.reset();
  player_.reset();
}

// --- What the client sends ---------------------------------------------------------------------

void ScriptedVillage::sendPlayerStatus(const simulation::PlayerStatusReport& r) {
  const std::uint32_t acc = driver_.accountId;
  outbox_.push_back({77, V(U(acc), U(r.timeStamp), T(r.population), T(r.water), T(r.food), T(r.production), T(r.faith),
                           I(static_cast<std::int32_t>(r.happiness)), I(static_cast<std::int32_t>(r.morale)),
                           I(static_cast<std::int32_t>(r.prayer)), I(static_cast<std::int32_t>(r.gold)), T(r.jobs[0]),
                           T(r.jobs[1]), T(r.jobs[2]), T(r.jobs[3]), T(r.jobs[4]))});
  ++reportsSent;
}

void ScriptedVillage::sendPlayerItem(int, const std::vector<int>& ids, const std::vector<float>& counts,
                                     std::uint32_t timeStamp, int count) {
  outbox_.push_back(
      {78, V(U(driver_.accountId), U(timeStamp), itemList(ids, counts, static_cast<std::size_t>(std::max(count, 0))))});
}

void ScriptedVillage::sendBattleResult(std::uint32_t target, double value, float a, float b, float soldiers,
                                       const std::vector<int>& ids, const std::vector<float>& counts) {
  outbox_.push_back(
      {88, V(U(driver_.accountId), I(static_cast<std::int32_t>(clock_)), U(target), I(static_cast<std::int32_t>(value)),
             F(a), F(b), F(soldiers), itemList(ids, counts, ids.size()))});
}

void ScriptedVillage::buyItem(int type, double count, int sourceType, double sourceCount) {
  outbox_.push_back({85, V(U(driver_.accountId), U(clock_), I(type), F(static_cast<float>(count)), I(sourceType),
                           F(static_cast<float>(sourceCount)))});
}

Reply ScriptedVillage::post(std::vector<Request> requests) {
  server_ = clock_;
  if (clock_ - ticketAt_ > kTicketRenewal) {
    EXPECT_TRUE(driver_.ticketAfter());
    ticketAt_ = clock_;
  }
  const std::vector<std::uint8_t> framed = frame(std::move(requests));
  Reply reply = driver_.postBody(ClearSeal::body(driver_.ticket, clock_, framed));
  if (reply.status == 403) {
    // The ticket is gone (villages live on clocks of their own, and the server drops tickets
    // that expired by its latest clock): the client asks for a new one and sends again.
    EXPECT_TRUE(driver_.ticketAfter());
    ticketAt_ = clock_;
    reply = driver_.postBody(ClearSeal::body(driver_.ticket, clock_, framed));
  }
  EXPECT_EQ(reply.status, 200) << reply.text;
  return reply;
}

void ScriptedVillage::flush() {
  if (outbox_.empty()) return;
  std::vector<Request> packet;
  packet.swap(outbox_);
  read(post(std::move(packet)));
}

// --- What the client reads ---------------------------------------------------------------------

void ScriptedVillage::read(const Reply& reply) {
  for (const ReplyEntry& e : reply.entries) {
    // A refused request is answered with the general refusal naming it.
    if (e.command == 200 && (e.i(0) == 77 || e.i(0) == 78)) {
      ++reportsRefused;
    } else if (e.command == 200 && e.i(0) == 88) {
      ++battleResultsRefused;
    } else if (e.command == 176) {
      target_ = war::WarTarget::create(static_cast<std::uint32_t>(e.u(0)), e.f(1), static_cast<int>(e.i(3)), e.s(2));
      target_->weapons = itemRows(e.at(4));
    } else if (e.command == 187) {
      auto attack = war::WarTarget::create(static_cast<std::uint32_t>(e.u(0)), e.f(2), static_cast<int>(e.i(4)), "   ");
      attack->weapons = itemRows(e.at(6));
      attacksOnUs_.push_back(attack);
    } else if (e.command == 190 && e.at(0) && e.at(0)->getType() == MsgPack::ElementType::Array) {
      // Attacks while the game was closed: each takes 8 to 12 % of one of food, production, water.
      for (std::size_t k = 0; k < e.at(0)->getElementsVector()->size(); ++k) {
        const int resource = std::uniform_int_distribution<int>(0, 2)(random_) + 1;
        std::uniform_real_distribution<double> share(0.08, 0.12);
        const double x = player_->getResource(resource);
        const double loss = std::round(x * share(random_)) > 1 ? std::round(x * share(random_)) : 1;
        player_->consumeResource(resource, loss);
      }
    }
  }
}

// --- The battle's sources ----------------------------------------------------------------------

war::WarTarget* ScriptedVillage::getWarTarget(std::uint32_t id) {
  return target_ && target_->playerId == id ? target_.get() : nullptr;
}

war::WarTarget* ScriptedVillage::getResultWarTarget(std::uint32_t id) {
  return replaying_ && replaying_->playerId == id ? replaying_.get() : nullptr;
}

// --- Play ----------------------------------------------------------------------------------------

void ScriptedVillage::tick() {
  clock_ += static_cast<std::uint32_t>(kTick);
  // In a tapping session, a few taps on one of the four tap targets (food, water, production,
  // population) most seconds.
  if (tapping_ && std::bernoulli_distribution(0.6)(random_)) {
    static constexpr int kTargets[4] = {kFood, kWater, kProduction, kPopulation};
    const int target = kTargets[std::uniform_int_distribution<int>(0, 3)(random_)];
    for (int taps = std::uniform_int_distribution<int>(1, 4)(random_); taps > 0; --taps)
      player_->addTapResource(target);
  }
  player_->update(kTick, false);
  online_ += kTick;
  flush();
}

void ScriptedVillage::playOnline(double seconds, const std::vector<std::uint32_t>& rivals) {
  tapping_ = std::bernoulli_distribution(0.3)(random_);
  for (double t = 0; t < seconds; t += kTick) {
    tick();
    if (std::fmod(t, kActEvery) < kTick) {
      act();
      if (online_ >= nextBattle_) {
        attack(rivals);
        nextBattle_ = online_ + std::uniform_real_distribution<double>(600, 2400)(random_);
      }
      if (!attacksOnUs_.empty()) replayDefences();
      // Now and then the player opens the war screen, or taps its refresh button.
      if (std::bernoulli_distribution(0.01)(random_)) listTargets(false);
      flush();
    }
  }
}

void ScriptedVillage::goAway(double seconds) {
  flush();
  clock_ += static_cast<std::uint32_t>(seconds);
  // Coming back: one catch-up tick over the whole time away, then the saved game's sequence asks
  // for the attacks made meanwhile and reports the village.
  player_->update(seconds, true);
  read(post(one(Request{90, V(U(driver_.accountId), U(clock_))})));
  player_->sendInfo();
  flush();
}

void ScriptedVillage::act() {
  arrangeJobs();
  research();
  build();
  levelUp();
  if (!giftCodeEntered_ && std::bernoulli_distribution(0.002)(random_)) {
    giftCodeEntered_ = true;
    player_->addResource(kGold, 100);  // the clan screen's gift code
  }
  if (player_->canRate()) {
    player_->setHaveRate();
    player_->addResource(kGold, 20);  // the logo screen's rating reward
  }
  if (std::bernoulli_distribution(0.02)(random_)) trade();
}

void ScriptedVillage::trade() {
  // An exchange of the trade screen: a quarter of the production for as much food as fits.
  const double pay = std::floor(player_->getResource(kProduction) / 4);
  const double get = std::min(pay, std::floor(player_->getResourceLimit(kFood) - player_->getResource(kFood)));
  if (pay < 10 || get < 1) return;
  player_->consumeResource(kProduction, pay);
  player_->addResource(kFood, get);
  buyItem(251, get, 253, pay);
  ++tradesMade;
}

void ScriptedVillage::arrangeJobs() {
  const double population = std::floor(player_->getResource(kPopulation));
  // Hungry or thirsty: a worker moves to the food or water job.
  for (auto [resource, job] : {std::pair{kFood, kJobFood}, std::pair{kWater, kJobWater}}) {
    if (player_->getResourcePerSec(resource) < 0 && player_->getResource(resource) < 50) {
      if (!player_->addPPLArrange(job, 1, true) && player_->getPPLArrange(kJobProduction) > 0) {
        player_->removePPLArrange(kJobProduction, 1, true);
        player_->addPPLArrange(job, 1, true);
      }
    }
  }
  // A quarter stays unemployed to breed; the rest work.
  for (int moves = 0; moves < 5 && player_->getPPLArrange(kJobUnemployed) > 0.25 * population + 1; ++moves) {
    const double pick = std::uniform_real_distribution<double>(0, 1)(random_);
    const int job = pick < 0.3    ? kJobFood
                    : pick < 0.55 ? kJobWater
                    : pick < 0.8  ? kJobProduction
                    : pick < 0.9  ? kJobPray
                                  : kJobSoldier;
    player_->addPPLArrange(job, 1, true);
  }
}

void ScriptedVillage::research() {
  if (player_->getCurrentResearch() != 0) return;
  static constexpr int kCosts[5] = {kFood, kWater, kProduction, kPrayer, kPopulation};
  for (int id : player_->getNextTechList()) {
    const catalogue::ResearchSetting* tech = catalogue_.getResearch(id);
    if (!tech) continue;
    bool affordable = true;
    for (int r : kCosts) affordable = affordable && player_->enoughResource(r, tech->getCost(r));
    if (!affordable) continue;
    for (int r : kCosts) player_->consumeResource(r, tech->getCost(r));
    player_->researchTech(id);
    return;
  }
}

void ScriptedVillage::build() {
  static constexpr int kCosts[5] = {kFood, kWater, kProduction, kPrayer, kPopulation};
  std::vector<int> offered;
  for (int group :
       {kGroupBuilding, kGroupTroop, kGroupFoodTool, kGroupWaterTool, kGroupProductionTool, kGroupStructure}) {
    for (const auto& item : catalogue_.getItemGroup(group)) {
      if (player_->isItemAvailable(item->getId()) || !unlockedByResearch(catalogue_, item->getId()))
        offered.push_back(item->getId());
    }
  }
  if (offered.empty()) return;
  const int id = offered[std::uniform_int_distribution<std::size_t>(0, offered.size() - 1)(random_)];
  const catalogue::ItemSetting* item = catalogue_.getItem(id);
  const int units = std::uniform_int_distribution<int>(1, 4)(random_);
  for (int r : kCosts) {
    if (!player_->enoughResource(r, static_cast<double>(item->getCost(r)) * units)) return;
  }
  for (int r : kCosts) player_->consumeResource(r, static_cast<double>(item->getCost(r)) * units);
  if (units == 1)
    player_->addItem(id, 1, true);
  else
    player_->addQueueObject(kQueueBuilding, id, units);
}

void ScriptedVillage::levelUp() {
  if (player_->getGodPowerExp() < player_->getGodPowerNextExp()) return;
  // The level-up display has played: the level rises, then its coins fall and are collected.
  player_->godPowerLvUpCallback();
  ++levelUps;
  collectCoins(std::min(player_->getGodPowerLv(), 20));
}

void ScriptedVillage::collectCoins(int coins) {
  for (int k = 0; k < coins; ++k) player_->addResource(kGold, 1);
  player_->addBattleCoin(coins);
}

void ScriptedVillage::attack(const std::vector<std::uint32_t>& rivals) {
  if (rivals.empty() || player_->getPPLArrange(kJobSoldier) < 5 || !battle_->isIdle()) return;
  const std::uint32_t rival = rivals[std::uniform_int_distribution<std::size_t>(0, rivals.size() - 1)(random_)];
  if (rival == driver_.accountId) return;
  flush();
  // The ladders' challenge timer: a rival challenged in the last 900 s only after paying its
  // reset (3 gold), as the gold button on its row does.
  if (const auto last = challengedAt_.find(rival); last != challengedAt_.end() && clock_ - last->second <= 900) {
    if (player_->getResource(kGold) < 3) return;
    player_->consumeResource(kGold, 3);
    challengedAt_.erase(last);
    ++timerResets;
  }
  // A challenge: the target as the server knows it, then permission to fight it.
  target_.reset();
  read(post(one(Request{76, V(U(driver_.accountId), U(clock_), I(1), U(rival))})));
  if (!target_) return;
  challengedAt_[rival] = clock_;
  const Reply granted = post(one(Request{91, V(U(driver_.accountId), U(rival))}));
  read(granted);
  const ReplyEntry* answer = granted.first(191);
  if (!answer || answer->i(0) != 1) return;
  runBattle();
}

void ScriptedVillage::runBattle() {
  battle_->refreshMyTeam();
  if (!battle_->newBattle(target_->playerId)) return;
  player_->startBattle();
  battle_->startBattle(true);
  for (int frame = 0; frame < 200000 && !battle_->isIdle(); ++frame) battle_->update(0.05f);
  ++battlesFought;
  // The village view's closing: the loot of a won attack comes home, the fallen leave the village.
  if (battle_->getWinnerSide() == 0) {
    ++battlesWon;
    const auto& loot = battle_->getLoot();  // food, water, production
    if (loot[1] > 0) player_->addResource(kWater, loot[1]);
    if (loot[2] > 0) player_->addResource(kProduction, loot[2]);
    if (loot[0] > 0) player_->addResource(kFood, loot[0]);
    if (player_->canAddBattleCoin()) {
      const int roll = std::uniform_int_distribution<int>(1, 100)(random_);
      collectCoins(roll > 89 ? 3 : roll > 59 ? 2 : 1);
    }
  }
  player_->killSoldier(battle_->getOwnLosses());
  player_->finishBattle();
  flush();
  listTargets(true);
}

void ScriptedVillage::listTargets(bool afterBattle) {
  const bool free = afterBattle || listAt_ == 0 || clock_ - listAt_ > 300;
  if (!free && player_->getResource(kGold) < 1) return;
  target_.reset();
  read(post(one(Request{76, V(U(driver_.accountId), U(clock_), I(0), U(0))})));
  if (!target_) return;
  listAt_ = clock_;
  ++targetLists;
  if (free) return;
  player_->consumeResource(kGold, 1);  // the refresh button's price, paid once the targets came
  ++paidLists;
}

void ScriptedVillage::replayDefences() {
  std::vector<engine::RefPtr<war::WarTarget>> attacks;
  attacks.swap(attacksOnUs_);
  for (const auto& attack : attacks) {
    if (!battle_->isIdle()) break;
    replaying_ = attack;
    battle_->refreshMyTeam();
    if (!battle_->newResultBattle(attack->playerId)) continue;
    battle_->startBattle(false);
    for (int frame = 0; frame < 200000 && !battle_->isIdle(); ++frame) battle_->update(0.05f);
    ++defencesReplayed;
    // A lost defence: the raider's loot leaves the stores.
    if (battle_->getWinnerSide() == 1) {
      const auto& loot = battle_->getLoot();
      if (loot[1] > 0) player_->consumeResource(kWater, loot[1]);
      if (loot[2] > 0) player_->consumeResource(kProduction, loot[2]);
      if (loot[0] > 0) player_->consumeResource(kFood, loot[0]);
    }
  }
  replaying_.reset();
}

}  // namespace servertest

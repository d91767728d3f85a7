// ScriptedVillage: one honest player for the server tests, played by the game's own simulation
// (PlayerMgr for the village, BattleMgr for its battles) over the game's real catalogue, with a
// script in place of the hand on the screen: it taps, arranges jobs, builds, researches, takes
// its god-power level-ups and their coins, enters the clan gift code and rates the game once,
// attacks other villages and replays the attacks on it, and goes away for a minute to a month.
// Every request it makes is the one the client's command catalogue would send, posted through a
// PacketDriver at the village's clock; it counts the refusals it is answered with.
//
// Owns its PlayerMgr and BattleMgr; borrows the catalogue, the driver and the clock.
#pragma once

#include "server/support/PacketDriver.h"

#include "catalogue/GameSettingMgr.h"
#include "simulation/HairListener.h"
#include "simulation/MainGameListener.h"
#include "simulation/PacketListener.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleMgr.h"
#include "war/BattleTargetSource.h"
#include "war/WarPacket.h"
#include "war/WarTarget.h"

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace servertest {

class ScriptedVillage : private simulation::PacketListener,
                        private simulation::HairListener,
                        private simulation::MainGameListener,
                        private war::BattleTargetSource,
                        private war::WarPacket {
public:
  // The catalogue must outlive the village. The village keeps its own clock, starting at
  // `serverClock`, and sets `serverClock` (the one the driver's endpoint reads) to it whenever it
  // posts, so villages can live through their days one after the other.
  ScriptedVillage(const catalogue::GameSettingMgr& catalogue, PacketDriver& driver, std::uint32_t& serverClock,
                  unsigned seed);
  ~ScriptedVillage() override;

  // A session of play of about `seconds`, one simulation tick a second, the reports going out as
  // the client sends them. `rivals` are villages it may attack.
  void playOnline(double seconds, const std::vector<std::uint32_t>& rivals);
  // Away for `seconds`: the catch-up tick on return, then the saved game's start-up requests.
  void goAway(double seconds);

  simulation::PlayerMgr& player() { return *player_; }
  std::uint32_t clock() const { return clock_; }
  std::uint32_t accountId() const { return driver_.accountId; }

  // What the server answered.
  int reportsSent = 0, reportsRefused = 0;
  int battlesFought = 0, battlesWon = 0, battleResultsRefused = 0, defencesReplayed = 0;
  int levelUps = 0;
  // The war timers kept as the client keeps them: lists of targets (free or paid for) and
  // challenges made again after paying the timer's reset.
  int targetLists = 0, paidLists = 0, timerResets = 0, tradesMade = 0;

private:
  // simulation::PacketListener
  std::uint32_t getTimeStamp() override { return clock_; }
  void sendPlayerStatus(const simulation::PlayerStatusReport& report) override;
  void sendPlayerItem(int kind, const std::vector<int>& ids, const std::vector<float>& counts, std::uint32_t timeStamp,
                      int count) override;
  void sendBattleResult(std::uint32_t target, double value, float a, float b, float soldiers,
                        const std::vector<int>& ids, const std::vector<float>& counts) override;
  // simulation::HairListener
  void buyItem(int type, double count, int sourceType, double sourceCount) override;
  // war::BattleTargetSource
  war::WarTarget* getWarTarget(std::uint32_t id) override;
  war::WarTarget* getResultWarTarget(std::uint32_t id) override;
  void setCanBattle(bool) override {}
  // war::WarPacket
  std::uint32_t getAccountId() override { return driver_.accountId; }

  // Posts what the client queued since the last flush as one packet and reads the answers.
  void flush();
  Reply post(std::vector<Request> requests);
  void read(const Reply& reply);
  void tick();
  void act();
  void trade();
  void arrangeJobs();
  void research();
  void build();
  void levelUp();
  void attack(const std::vector<std::uint32_t>& rivals);
  void runBattle();
  // The war screen's list of new targets: free once its period has passed or after a battle,
  // otherwise (now and then, when the player has the gold) paid for on acceptance.
  void listTargets(bool afterBattle);
  void replayDefences();
  void collectCoins(int coins);

  const catalogue::GameSettingMgr& catalogue_;
  PacketDriver& driver_;
  std::uint32_t& server_;
  std::uint32_t clock_;
  std::mt19937 random_;
  std::unique_ptr<simulation::PlayerMgr> player_;
  std::unique_ptr<war::BattleMgr> battle_;
  std::vector<Request> outbox_;
  std::uint32_t ticketAt_ = 0;
  double online_ = 0;      // seconds played in this session
  double nextBattle_ = 0;  // online seconds until the next attack
  bool giftCodeEntered_ = false;
  bool tapping_ = false;  // the player taps the village in this session
  engine::RefPtr<war::WarTarget> target_;
  std::map<std::uint32_t, std::uint32_t> challengedAt_;  // rival, clock of its last challenge
  std::uint32_t listAt_ = 0;                             // clock of the last list of targets
  std::vector<engine::RefPtr<war::WarTarget>> attacksOnUs_;
  engine::RefPtr<war::WarTarget> replaying_;
};

}  // namespace servertest

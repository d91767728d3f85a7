// Shared pieces of the war tests: a small catalogue with weapon, troop and fortification items,
// a player over it (no store), a target source holding targets by id, and recorders for the
// village view, the war screen, the clan manager and the packet managers.
#pragma once

#include "catalogue/GameSettingMgr.h"
#include "simulation/GuildListener.h"
#include "simulation/PacketListener.h"
#include "simulation/PlayerMgr.h"
#include "war/BattleTargetSource.h"
#include "war/BattleViewListener.h"
#include "war/WarLayerListener.h"
#include "war/WarPacket.h"
#include "war/WarTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace wartest {

// Items of the fixture (costs in food, water, production; attack; hit points):
//   4  type 0 weapon   10, 0, 0    attack 10  hit points 30
//   5  type 0 weapon    0, 4, 0    attack  6  hit points 10
//   6  type 1 weapon    0, 0, 8    attack 12  hit points 15
//  12  type 2 weapon    5, 5, 5    attack  8  hit points 20
//  15  type 3 weapon    0, 0, 20   attack 30  hit points 10
//  16  fortification    0, 0, 50   attack 50
//  23  a building (no battle role)
std::unique_ptr<catalogue::GameSettingMgr> makeCatalogue();

struct ViewRecorder : war::BattleViewListener {
  int preBattleCalls = 0, finishCalls = 0, powerCalls = 0, attackCalls = 0;
  std::vector<std::tuple<int, int, int, int>> members;  // side, type, item, troops
  std::vector<std::tuple<int, int, int>> dead;          // side, type, troops
  std::vector<std::tuple<int, int, int>> effects;       // side, type, mark
  std::vector<std::pair<int, bool>> ends;
  std::map<std::pair<int, int>, float> lastMove;
  void preBattle() override { ++preBattleCalls; }
  void addTeamBattleMember(int s, int t, int i, int n) override { members.emplace_back(s, t, i, n); }
  void finishAddMember() override { ++finishCalls; }
  void teamBattleMove(int s, int t, float p) override { lastMove[{s, t}] = p; }
  void teamBattleAttack(int, int) override { ++attackCalls; }
  void damgeEffect(int s, int t, int m) override { effects.emplace_back(s, t, m); }
  void teamBattleDead(int s, int t, int n) override { dead.emplace_back(s, t, n); }
  void updatePower() override { ++powerCalls; }
  void endBattle(int w, bool a) override { ends.emplace_back(w, a); }
};

struct LayerRecorder : war::WarLayerListener {
  int refreshCalls = 0, refreshCallbackCalls = 0, startCalls = 0, failCalls = 0;
  void refresh() override { ++refreshCalls; }
  void refreshCallback() override { ++refreshCallbackCalls; }
  void startBattle() override { ++startCalls; }
  void startBattleFail() override { ++failCalls; }
};

struct GuildRecorder : simulation::GuildListener {
  std::vector<std::tuple<int, long, long>> results;
  std::map<std::uint32_t, bool> names;  // cached names
  std::vector<std::uint32_t> nameRequests, challenged, challengedClans;
  void addMyResult(int r, long robbed, long kills) override { results.emplace_back(r, robbed, kills); }
  bool haveName(std::uint32_t id) override { return names.count(id) != 0; }
  void addRequestName(std::uint32_t id) override { nameRequests.push_back(id); }
  void setChallengeTime(std::uint32_t id) override { challenged.push_back(id); }
  void setChallengeGuildTime(std::uint32_t id) override { challengedClans.push_back(id); }
};

struct PacketRecorder : simulation::PacketListener, war::WarPacket {
  std::uint32_t accountId = 777;
  std::vector<std::tuple<std::uint32_t, double, float, float>> battleResults;
  std::vector<std::pair<std::uint32_t, int>> targetRequests;
  std::vector<std::uint32_t> battleRequests;
  std::uint32_t getAccountId() override { return accountId; }
  void getBattlePlayer(std::uint32_t id, int type) override { targetRequests.emplace_back(id, type); }
  void sendBattleRequest(std::uint32_t id) override { battleRequests.push_back(id); }
  void sendBattleResult(std::uint32_t target, double value, float a, float b, float, const std::vector<int>&,
                        const std::vector<float>&) override {
    battleResults.emplace_back(target, value, a, b);
  }
};

struct Targets : war::BattleTargetSource {
  std::map<std::uint32_t, engine::RefPtr<war::WarTarget>> list;
  std::map<std::uint32_t, engine::RefPtr<war::WarTarget>> pending;
  std::vector<bool> canBattleSets;
  war::WarTarget* getWarTarget(std::uint32_t id) override {
    auto it = list.find(id);
    return it == list.end() ? nullptr : it->second.get();
  }
  war::WarTarget* getResultWarTarget(std::uint32_t id) override {
    auto it = pending.find(id);
    return it == pending.end() ? nullptr : it->second.get();
  }
  void setCanBattle(bool b) override { canBattleSets.push_back(b); }
  war::WarTarget* add(std::uint32_t id, double army, std::map<int, double> weapons, bool asPending = false) {
    auto t = war::WarTarget::create(id, army, 1, "ABC");
    t->weapons = std::move(weapons);
    (asPending ? pending : list)[id] = t;
    return t.get();
  }
};

// A player over the fixture catalogue with no store; soldiers and items set directly.
std::unique_ptr<simulation::PlayerMgr> makePlayer(const catalogue::GameSettingMgr* items);
void setArmy(simulation::PlayerMgr& player, double soldiers, std::map<int, double> items);

}  // namespace wartest

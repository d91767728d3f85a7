// Shared pieces of the clan tests: a clan manager over the encrypted test store, a game clock
// and a player without a catalogue; recorders for the requests, the clan screen and the main
// scene (alerts, the loading indicator, rank gifts).
#pragma once

#include "clan/GuildMgr.h"
#include "simulation/MainGameListener.h"
#include "simulation/PlayerMgr.h"
#include "simulation/support/SimulationFixture.h"
#include "zkextension/UtilMgr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace clantest {

// The player's link to the servers: connected unless a test plays offline.
struct PlayerLink : simulation::PacketListener {
  bool connected = true;
  bool isConnected() const override { return connected; }
};

struct PacketRecorder : clan::GuildPacket {
  std::uint32_t accountId = 1000;
  bool connected = true;  // false: the game is played offline
  bool isConnected() const override { return connected; }
  std::vector<std::string> sent;  // request names in order
  std::vector<std::uint32_t> clanNames, playerNames, slogans, memberRequests;
  std::vector<std::tuple<std::string, std::string, int, std::string>> created;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> kicks;
  std::vector<std::uint32_t> quits;
  int count(const std::string& name) const {
    int n = 0;
    for (const auto& s : sent) n += s == name;
    return n;
  }
  std::uint32_t getAccountId() override { return accountId; }
  void getClanList() override { sent.push_back("getClanList"); }
  void getRankVictory() override { sent.push_back("getRankVictory"); }
  void getClanMember(std::uint32_t v) override {
    sent.push_back("getClanMember");
    memberRequests.push_back(v);
  }
  void getClanName(std::uint32_t id) override {
    sent.push_back("getClanName");
    clanNames.push_back(id);
  }
  void getClanMemberName(std::uint32_t id) override {
    sent.push_back("getClanMemberName");
    playerNames.push_back(id);
  }
  void getClanSlogan(std::uint32_t id, std::uint32_t) override {
    sent.push_back("getClanSlogan");
    slogans.push_back(id);
  }
  void createClan(const std::string& n, const std::string& s, int f, const std::string& sl) override {
    sent.push_back("createClan");
    created.emplace_back(n, s, f, sl);
  }
  void joinClanByID(std::uint32_t) override { sent.push_back("joinClanByID"); }
  void joinClanByInviteCode(const std::string&) override { sent.push_back("joinClanByInviteCode"); }
  void quitClan(std::uint32_t id) override {
    sent.push_back("quitClan");
    quits.push_back(id);
  }
  void kickClan(std::uint32_t c, std::uint32_t p) override {
    sent.push_back("kickClan");
    kicks.emplace_back(c, p);
  }
  void updateClanSlogan(std::uint32_t, const std::string&) override { sent.push_back("updateClanSlogan"); }
};

struct LayerRecorder : clan::GuildLayerListener {
  int showGuildCalls = 0, memberListCalls = 0;
  std::vector<std::pair<std::uint32_t, int>> joinFails;
  void showGuild() override { ++showGuildCalls; }
  void showMemberList() override { ++memberListCalls; }
  void joinGuildFail(std::uint32_t id, int code) override { joinFails.emplace_back(id, code); }
};

struct MainRecorder : simulation::MainGameListener {
  std::vector<std::string> alerts;
  int loadingShown = 0, loadingHidden = 0, rankGifts = 0;
  void alertMsg(const std::string& text) override { alerts.push_back(text); }
  void showLoading(float) override { ++loadingShown; }
  void hideLoading() override { ++loadingHidden; }
  void showRankGift() override { ++rankGifts; }
};

class ClanTest : public ::testing::Test {
protected:
  static constexpr std::uint32_t kNow = 1700000000;

  ClanTest();
  // A new manager over the same store and clock (a new start of the game), then loadSave().
  clan::GuildMgr& restart();
  // Puts the manager in clan `id` as a member that is not the leader.
  void joinClan(std::uint32_t id);

  simtest::TestStore store;
  zkextension::UtilMgr clock;
  std::uint32_t deviceNow = kNow;
  std::unique_ptr<simulation::PlayerMgr> player;
  MainRecorder main;
  PacketRecorder packet;
  PlayerLink playerLink;
  // Plays offline (or online again): neither the player nor the clan manager can reach a server.
  void setOnline(bool online) {
    packet.connected = online;
    playerLink.connected = online;
  }
  LayerRecorder layer;
  std::unique_ptr<clan::GuildMgr> guild;
};

}  // namespace clantest

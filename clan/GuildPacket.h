// The server requests the clan manager sends, and the own account id it needs. Implemented by
// the network layer's packet manager, registered with GuildMgr::setPacket (held non-owning).
// The defaults send nothing, report no account and no connection (a game played offline).
#pragma once

#include <cstdint>
#include <string>

namespace clan {

class GuildPacket {
public:
  virtual ~GuildPacket() = default;
  virtual std::uint32_t getAccountId() { return 0; }
  // Whether requests can reach the game's servers at all: false for a game played offline,
  // where a request would never be answered.
  virtual bool isConnected() const { return false; }
  virtual void getClanList() {}                                                     // 72
  virtual void getRankVictory() {}                                                  // 70
  virtual void getClanMember(std::uint32_t sloganVersion) { (void)sloganVersion; }  // 73
  virtual void getClanName(std::uint32_t clanId) { (void)clanId; }                  // 74
  virtual void getClanMemberName(std::uint32_t playerId) { (void)playerId; }        // 75
  virtual void getClanSlogan(std::uint32_t clanId, std::uint32_t value) {
    (void)clanId;
    (void)value;
  }  // 84
  virtual void createClan(const std::string& name, const std::string& shortForm, int flag,
                          const std::string& slogan) {  // 79
    (void)name;
    (void)shortForm;
    (void)flag;
    (void)slogan;
  }
  virtual void joinClanByID(std::uint32_t clanId) { (void)clanId; }           // 80
  virtual void joinClanByInviteCode(const std::string& code) { (void)code; }  // 81
  virtual void quitClan(std::uint32_t clanId) { (void)clanId; }               // 82, naming the own account
  virtual void kickClan(std::uint32_t clanId, std::uint32_t playerId) {
    (void)clanId;
    (void)playerId;
  }  // 82
  virtual void updateClanSlogan(std::uint32_t clanId, const std::string& slogan) {
    (void)clanId;
    (void)slogan;
  }  // 83
};

}  // namespace clan

// The server requests the simulation sends: account creation and name, the periodic status
// report, battle results, the offline battle results, and the start-up sequence markers of the
// command catalogue. Implemented by the network layer, registered with PlayerMgr::setPacket (held
// non-owning). The defaults send nothing, report time stamp 0 and no connection (a game played
// offline).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simulation {

struct PlayerStatusReport {
  float population = 0, water = 0, food = 0, production = 0, faith = 0;
  long happiness = 0, morale = 0, prayer = 0, gold = 0;
  float jobs[5] = {0, 0, 0, 0, 0};
  int itemEntries = 0;
  std::uint32_t timeStamp = 0;
};

class PacketListener {
public:
  virtual ~PacketListener() = default;
  virtual std::uint32_t getTimeStamp() { return 0; }
  // Whether requests can reach the game's servers at all (false offline, where nothing answers).
  virtual bool isConnected() const { return false; }
  virtual void setSequence(int type, int step) {
    (void)type;
    (void)step;
  }
  virtual void createLiteAccount() {}
  virtual void updateCharname(const std::string& name) { (void)name; }
  virtual void getBattleResultOffline() {}
  virtual void sendPlayerStatus(const PlayerStatusReport& report) { (void)report; }
  virtual void sendPlayerItem(int kind, const std::vector<int>& ids, const std::vector<float>& counts,
                              std::uint32_t timeStamp, int count) {
    (void)kind;
    (void)ids;
    (void)counts;
    (void)timeStamp;
    (void)count;
  }
  virtual void sendBattleResult(std::uint32_t target, double value, float a, float b, float soldiers,
                                const std::vector<int>& ids, const std::vector<float>& counts) {
    (void)target;
    (void)value;
    (void)a;
    (void)b;
    (void)soldiers;
    (void)ids;
    (void)counts;
  }
};

}  // namespace simulation

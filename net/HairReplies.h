// The hair manager's reply entry points that the command catalogue calls: hairs drawn by other
// players, the own hair's server id, traded hairs and the exchange rates (the hair part of
// PacketReplies; ManagerReplies forwards them to PixmanMgr).
#pragma once

#include <cstdint>
#include <vector>

namespace net {

class HairReplies {
public:
  virtual ~HairReplies() = default;
  virtual void addPixmanHair(int level, std::uint32_t hairId, int width, int height, int x, int y,
                             const std::vector<int>& cells) {
    (void)level;
    (void)hairId;
    (void)width;
    (void)height;
    (void)x;
    (void)y;
    (void)cells;
  }
  virtual void setHairID(std::uint32_t hairId) { (void)hairId; }
  virtual void addTradeHair(std::uint32_t hairId, std::uint32_t ownerId) {
    (void)hairId;
    (void)ownerId;
  }
  // What the hair manager answers once the traded hairs are in: 0 lets the loading indicator go.
  virtual int completeAddTradeHair() { return 0; }
  virtual void setExchangeRate(int code, float rate) {
    (void)code;
    (void)rate;
  }
};

}  // namespace net

// The hair manager's reply entry points that the command catalogue calls: hairs drawn by other
// players, the own hair's server id, traded hairs and the exchange rates. The hair layer
// implements it and registers it with ManagerReplies::setHair (held non-owning); until one is
// registered these replies are read and dropped.
#pragma once

#include <cstdint>
#include <vector>

namespace net {

class HairReplies {
public:
  virtual ~HairReplies() = default;
  virtual void addPixmanHair(int level, std::uint32_t hairId, int width, int height, int x, int y,
                             const std::vector<int>& cells) {
    (void)level; (void)hairId; (void)width; (void)height; (void)x; (void)y; (void)cells;
  }
  virtual void setHairID(std::uint32_t hairId) { (void)hairId; }
  virtual void addTradeHair(std::uint32_t hairId, std::uint32_t ownerId) { (void)hairId; (void)ownerId; }
  // 0 when the traded hairs are complete.
  virtual int completeAddTradeHair() { return 0; }
  virtual void setExchangeRate(int code, float rate) { (void)code; (void)rate; }
};

}  // namespace net

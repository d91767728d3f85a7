// TradeScreenServices: what the trade screen works with besides its own nodes: the hair
// manager's offers, the player whose resources, items and boosts the trades move, the utility
// clock the offers are dated by, the player's alerts and the sound effects, the tab bar's
// attention marks, the catalogue's item icons, and what the refresh button pays with.
// processServices() fills them from the process managers; tests give their own. Holds the hair
// manager and the player non-owning.
#pragma once

#include "services/RefreshButton.h"

#include <cstdint>
#include <functional>
#include <string>

namespace simulation {
class PlayerMgr;
}

namespace hair {

class PixmanMgr;

struct TradeScreenServices {
  PixmanMgr* hair = nullptr;                // non-owning
  simulation::PlayerMgr* player = nullptr;  // non-owning
  std::function<std::uint32_t()> now;       // seconds of the utility clock
  std::function<void(const std::string&)> alert;
  std::function<void(int)> effect;  // sound effect 4 bought, 5 refused
  std::function<void(int)> showTabAttention;
  std::function<std::string(int itemId)> itemIcon;  // empty when the catalogue has no such item
  services::RefreshButton::Wallet wallet;

  static TradeScreenServices processServices();
};

}  // namespace hair

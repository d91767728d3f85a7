// BrushScreenServices: what the brush screen and its trade cards use besides their own nodes:
// the hair manager (its canvas, palette, level and traded hairs), the owners' names the clan
// manager has cached, the loading indicator, what the trade mode's refresh button pays with and
// the image-set scale. processServices() fills
// them from the process managers; tests give their own. Holds the hair manager non-owning.
#pragma once

#include "services/RefreshButton.h"

#include <functional>
#include <optional>
#include <string>

namespace hair {

class PixmanMgr;

struct BrushScreenServices {
  PixmanMgr* hair = nullptr;  // non-owning
  // The owner's name when the clan manager knows it, none while it is still being fetched.
  std::function<std::optional<std::string>(long ownerId)> ownerName;
  std::function<void()> showLoading;
  // Why the own hair cannot be sent to the server now (offline), empty when it can.
  std::function<std::string()> uploadRefusal;
  services::RefreshButton::Wallet wallet;  // the player's gold, alerts, effects and videos
  float imageScale = 1.0f;                 // the sprite manager's image-set scale

  static BrushScreenServices processServices();
};

}  // namespace hair

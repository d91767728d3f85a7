/*
 * Connects the brush screen to the process-wide managers through small functions. The hair manager
 * pointer and the image scale are read once, when the struct is filled. The other managers are
 * looked up at each call, so gold, connection state and names are current whenever the screen
 * asks.
 */
#include "screens/hair/BrushScreenServices.h"

#include "clan/GuildMgr.h"
#include "hair/PixmanMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/SpriteMgr.h"

namespace hair {

BrushScreenServices BrushScreenServices::processServices() {
  BrushScreenServices s;
  s.hair = PixmanMgr::sharedMgr();
  // An unknown name is requested and none is returned, so the caller has to ask again later; each
  // call made before the name arrives repeats the request.
  s.ownerName = [](long owner) -> std::optional<std::string> {
    auto* guild = clan::GuildMgr::sharedMgr();
    const auto id = static_cast<std::uint32_t>(owner);
    if (!guild->haveName(id)) {
      guild->addRequestName(id);
      return std::nullopt;
    }
    return guild->getMemberName(id);
  };
  s.showLoading = [] { simulation::PlayerMgr::sharedMgr()->screen().showLoading(); };
  constexpr int kGold = 8;
  s.wallet.gold = [] { return simulation::PlayerMgr::sharedMgr()->getResource(kGold); };
  s.wallet.pay = [](double n) { simulation::PlayerMgr::sharedMgr()->consumeResource(kGold, n); };
  s.wallet.alert = [](const std::string& text) { simulation::PlayerMgr::sharedMgr()->screen().alertMsg(text); };
  s.wallet.effect = [](int id) { services::SoundMgr::sharedMgr()->playEffect(id); };
  s.wallet.showVideo = services::RefreshButton::Wallet::advertVideo;
  s.uploadRefusal = [] {
    return simulation::PlayerMgr::sharedMgr()->isOnline() ? std::string()
                                                          : std::string(simulation::PlayerMgr::kOffline);
  };
  // The first two refreshes page through the hairs held here; the next one asks the server.
  s.wallet.refusal = [] {
    // With a refresh count of 0 or 1 an offline player is let through; from 2 on being offline
    // gives the refusal text.
    const bool asksServer = hair::PixmanMgr::sharedMgr()->getRefreshCount() >= 2;
    return !asksServer || simulation::PlayerMgr::sharedMgr()->isOnline() ? std::string()
                                                                         : std::string(simulation::PlayerMgr::kOffline);
  };
  s.imageScale = zkextension::SpriteMgr::sharedMgr()->getScaleFactor();
  return s;
}

}  // namespace hair

/*
 * Wires the trade screen to the process-wide managers. The hair manager and the player are fetched
 * once, here, while the lambdas look their manager up again on each call and capture nothing, so
 * they do not depend on the returned struct.
 */
#include "screens/hair/TradeScreenServices.h"

#include "catalogue/GameSettingMgr.h"
#include "hair/PixmanMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/UtilMgr.h"

namespace hair {

TradeScreenServices TradeScreenServices::processServices() {
  TradeScreenServices s;
  s.hair = PixmanMgr::sharedMgr();
  s.player = simulation::PlayerMgr::sharedMgr();
  s.now = [] { return zkextension::UtilMgr::sharedMgr()->getTime(); };
  s.alert = [](const std::string& text) { simulation::PlayerMgr::sharedMgr()->screen().alertMsg(text); };
  s.effect = [](int id) { services::SoundMgr::sharedMgr()->playEffect(id); };
  s.itemIcon = [](int id) -> std::string {
    const catalogue::ItemSetting* item = catalogue::GameSettingMgr::sharedMgr()->getItem(id);
    return item != nullptr ? item->getIcon() : std::string();
  };
  constexpr int kGold = 8;
  s.wallet.gold = [] { return simulation::PlayerMgr::sharedMgr()->getResource(kGold); };
  s.wallet.pay = [](double n) { simulation::PlayerMgr::sharedMgr()->consumeResource(kGold, n); };
  // Taken from the callbacks assigned above, which must be set before this point or the wallet
  // would get empty ones.
  s.wallet.alert = s.alert;
  s.wallet.effect = s.effect;
  s.wallet.showVideo = services::RefreshButton::Wallet::advertVideo;
  return s;
}

}  // namespace hair

/*
 * Fills the callables with lambdas that capture nothing and look each manager up through
 * sharedMgr() when called, so building the struct touches no manager.
 */
#include "screens/account/AccountScreenServices.h"

#include "hair/PixmanMgr.h"
#include "net/PacketMgr.h"
#include "services/SoundMgr.h"
#include "simulation/PlayerMgr.h"

namespace net {

AccountScreenServices AccountScreenServices::processServices() {
  // The caller sets the two entries left empty before passing the struct to
  // UICreateAccount::create(): the screen moves it into a private member and has no setter for
  // single entries.
  AccountScreenServices s;
  s.playEffect = [](int id) { services::SoundMgr::sharedMgr()->playEffect(id); };
  s.prepareHairNode = [] { hair::PixmanMgr::sharedMgr()->createDrawNode(); };
  s.online = [] { return simulation::PlayerMgr::sharedMgr()->isOnline(); };
  // Offline no command catalogue is made (it would start asking the servers).
  s.hasAccount = [] { return simulation::PlayerMgr::sharedMgr()->isOnline() && PacketMgr::sharedMgr()->haveAccount(); };
  s.startNameSequence = [] { PacketMgr::sharedMgr()->setSequence(2, 0); };
  s.setPlayerName = [](const std::string& name) { simulation::PlayerMgr::sharedMgr()->setAccountName(name); };
  s.sendPlayerName = [] { simulation::PlayerMgr::sharedMgr()->sendUpdateName(); };
  s.alert = [](const std::string& text) { simulation::PlayerMgr::sharedMgr()->screen().alertMsg(text); };
  return s;
}

}  // namespace net

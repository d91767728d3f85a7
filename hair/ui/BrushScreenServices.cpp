/*
 * Wires the brush screen to the process-wide managers; the hair manager and image scale are taken
 * once, while the two callbacks look up their managers on each call.
 */
#include "hair/ui/BrushScreenServices.h"

#include "clan/GuildMgr.h"
#include "hair/PixmanMgr.h"
#include "simulation/PlayerMgr.h"
#include "zkextension/SpriteMgr.h"

namespace hair {

BrushScreenServices BrushScreenServices::processServices() {
  BrushScreenServices s;
  s.hair = PixmanMgr::sharedMgr();
  s.ownerName = [](long owner) -> std::optional<std::string> {
    auto* guild = clan::GuildMgr::sharedMgr();
    const auto id = static_cast<std::uint32_t>(owner);
    if (!guild->haveName(id)) {
      // An unknown name is requested and none is returned, so the screen has to ask again later.
      guild->addRequestName(id);
      return std::nullopt;
    }
    return guild->getMemberName(id);
  };
  s.showLoading = [] { simulation::PlayerMgr::sharedMgr()->showLoading(); };
  s.imageScale = zkextension::SpriteMgr::sharedMgr()->getScaleFactor();
  return s;
}

}  // namespace hair

// What the simulation asks of the clan manager: save the cached names once a minute, request the
// ladders, reload its saved state after the player's state was read. Implemented by the clan
// layer, registered with PlayerMgr::setGuild (held non-owning). No-op defaults.
#pragma once

namespace simulation {

class GuildListener {
public:
  virtual ~GuildListener() = default;
  virtual void saveAllName() {}
  virtual void requestRanking(bool force) { (void)force; }
  virtual void loadSave() {}
};

}  // namespace simulation

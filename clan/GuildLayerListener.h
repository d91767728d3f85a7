// What the clan manager tells the clan screen: the server answered with a clan list, a new clan
// list is there to show, the own clan's page is ready, joining a clan failed. Implemented by the clan screen,
// registered with GuildMgr::setGuildLayer (held non-owning). No-op defaults.
#pragma once

#include <cstdint>

namespace clan {

class GuildLayerListener {
public:
  virtual ~GuildLayerListener() = default;
  // The server's clan list came (whether or not it is shown now).
  virtual void guildListArrived() {}
  virtual void showGuild() {}
  virtual void showMemberList() {}
  virtual void joinGuildFail(std::uint32_t clanId, int code) {
    (void)clanId;
    (void)code;
  }
};

}  // namespace clan

// One clan as the clan list or a clan ladder shows it: id, leader, victory, rob and kill values,
// member count, the server's slogan version and when the entry was received (1: never expires).
// Plain fields; reference-counted so the clan list and the ladders share one object per clan.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <cstdint>

namespace clan {

class Guild : public engine::Ref {
public:
  static engine::RefPtr<Guild> create(std::uint32_t clanId) {
    auto g = engine::RefPtr<Guild>::adopt(new Guild());
    g->clanId = clanId;
    return g;
  }

  std::uint32_t clanId = 0;
  std::uint32_t leaderId = 0;
  float win = 0.0f;
  float rob = 0.0f;
  float kill = 0.0f;
  std::int32_t memberCount = 0;  // at most 20
  std::uint32_t sloganVersion = 0;
  std::int32_t entryTime = 0;  // game-clock second received; 1 never expires

private:
  Guild() = default;
};

}  // namespace clan

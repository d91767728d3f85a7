// One member of the player's own clan with the victories, rob total and kills the server
// reported (and the local additions after a battle). Plain fields; reference-counted, owned by
// the clan manager's member list.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <cstdint>

namespace clan {

class Member : public engine::Ref {
public:
  static engine::RefPtr<Member> create(std::uint32_t playerId) {
    auto m = engine::RefPtr<Member>::adopt(new Member());
    m->playerId = playerId;
    return m;
  }

  std::uint32_t playerId = 0;
  float victories = 0.0f;
  float rob = 0.0f;
  float kills = 0.0f;

private:
  Member() = default;
};

}  // namespace clan

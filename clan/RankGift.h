// A reward in gold the server granted for a ladder position (ladder 1 victory, 2 rob, 3 slay),
// waiting to be handed out. Plain fields; reference-counted, owned by the clan manager's queue.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <cstdint>

namespace clan {

class RankGift : public engine::Ref {
public:
  static engine::RefPtr<RankGift> create(std::int32_t ladder, std::uint32_t rank, std::int32_t amount) {
    auto g = engine::RefPtr<RankGift>::adopt(new RankGift());
    g->ladder = ladder;
    g->rank = rank;
    g->amount = amount;
    return g;
  }

  std::int32_t ladder = 0;
  std::uint32_t rank = 0;
  std::int32_t amount = 0;

private:
  RankGift() = default;
};

}  // namespace clan

// A hair another player offers for trade: the owner's account id and the hair id. Plain fields;
// reference-counted, owned by PixmanMgr's traded-hair list.
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

namespace hair {

class TradeHair : public engine::Ref {
public:
  static engine::RefPtr<TradeHair> create(long ownerId, long hairId) {
    auto t = engine::RefPtr<TradeHair>::adopt(new TradeHair());
    t->ownerId = ownerId;
    t->hairId = hairId;
    return t;
  }

  long ownerId = 0;
  long hairId = 0;

private:
  TradeHair() = default;
};

}  // namespace hair

// One milestone of the catalogue (settings section 5): an id and five integers that no rule of
// the game reads; kept so that the catalogue can be looked up and listed whole. Read-only once
// built; reference-counted, owned by GameSettingMgr.
//
// Not for: the player's daily counters or progress (the simulation keeps those).
#pragma once

#include "catalogue/CatalogueColumns.h"
#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <array>

namespace catalogue {

class MilestoneSetting : public engine::Ref {
public:
  static constexpr int kColumns = columns::Milestones::kCount;

  // Row of kColumns integers; null when one is missing or not an integer.
  static engine::RefPtr<MilestoneSetting> create(const rapidjson::Value& row);

  int getId() const { return id_; }
  // Value k (0 to 4): technology, resource, amount, reward resource, reward amount.
  int getValue(int k) const { return values_.at(static_cast<std::size_t>(k)); }

  bool init(const rapidjson::Value& row);

private:
  int id_ = 0;
  std::array<int, 5> values_{};
};

}  // namespace catalogue

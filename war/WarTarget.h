// One player the client can fight or was attacked by: a random target, the challenge target or a
// pending attack to replay. Plain fields; reference-counted so the war manager's lists and the
// screens can share one. Owned by whoever holds a RefPtr to it (the war manager's containers).
#pragma once

#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace war {

class WarTarget : public engine::Ref {
public:
  static engine::RefPtr<WarTarget> create(std::uint32_t playerId, double armySize, int flag,
                                          const std::string& shortForm);

  std::uint32_t playerId = 0;
  int flag = 0;                        // clan flag; above 0 is shown as that flag's icon
  std::string shortForm;               // clan short form, at most 3 characters
  double armySize = 0.0;               // soldiers the target fields
  std::map<int, double> weapons;       // item id -> count
  std::vector<std::uint32_t> hairIds;  // hairs its troops wear (empty: the default hair)
  std::int32_t attackTime = 0;         // server time of the attack; pending attacks only

private:
  WarTarget() = default;
};

// The first three characters of a clan short form.
std::string shortFormOf(const std::string& text);

}  // namespace war

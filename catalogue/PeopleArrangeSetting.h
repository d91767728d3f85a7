// One job arrangement of the catalogue (settings section 2): its id (0 food, 1 water, 2 production,
// 3 pray, 4 soldier, 5 unemployed), the text id of its name
// and its icon's frame name. Read-only once built; reference-counted, owned by GameSettingMgr.
//
// Not for: how many villagers hold the job (the simulation keeps that).
#pragma once

#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <string>

namespace catalogue {

class PeopleArrangeSetting : public engine::Ref {
public:
  // Row [id (integer), name text id (text), icon frame name (text)]; null when a column is
  // missing or of the wrong type.
  static engine::RefPtr<PeopleArrangeSetting> create(const rapidjson::Value& row);

  int getId() const { return id_; }
  const std::string& getNameId() const { return nameId_; }
  const std::string& getIcon() const { return icon_; }

  bool init(const rapidjson::Value& row);

private:
  int id_ = 0;
  std::string nameId_;
  std::string icon_;
};

}  // namespace catalogue

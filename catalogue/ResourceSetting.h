// One resource of the catalogue (settings section 1): its id (0 to 8), the text id of its name
// and its icon's frame name. Read-only once built; reference-counted, owned by GameSettingMgr.
//
// Not for: the player's amounts, limits or rates of the resource (the simulation keeps those).
#pragma once

#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <string>

namespace catalogue {

class ResourceSetting : public engine::Ref {
public:
  // Row [id (integer), name text id (text), icon frame name (text)]; null when a column is
  // missing or of the wrong type.
  static engine::RefPtr<ResourceSetting> create(const rapidjson::Value& row);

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

// One organism of the catalogue (settings section 6): an id and two texts that no rule of the
// game reads; kept so that the catalogue can be looked up and listed whole. Read-only once
// built; reference-counted, owned by GameSettingMgr.
#pragma once

#include "catalogue/CatalogueColumns.h"
#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <string>

namespace catalogue {

class OrganismSetting : public engine::Ref {
public:
  static constexpr int kColumns = columns::Organisms::kCount;

  // Row [id (integer), text, text]; null when a column is missing or of the wrong type.
  static engine::RefPtr<OrganismSetting> create(const rapidjson::Value& row);

  int getId() const { return id_; }
  const std::string& getFirstText() const { return firstText_; }
  const std::string& getSecondText() const { return secondText_; }

  bool init(const rapidjson::Value& row);

private:
  int id_ = 0;
  std::string firstText_;
  std::string secondText_;
};

}  // namespace catalogue

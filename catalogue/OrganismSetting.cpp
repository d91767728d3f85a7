/*
 * Reads an organism row into an id and two texts, accepting it only if the reader reports no
 * failure after the last column.
 */
#include "catalogue/OrganismSetting.h"

#include "catalogue/CatalogueColumns.h"
#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<OrganismSetting> OrganismSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<OrganismSetting>(row);
}

bool OrganismSetting::init(const rapidjson::Value& row) {
  using C = columns::Organisms;
  RowReader columns(row, kColumns);
  id_ = columns.integer(C::kId);
  firstText_ = columns.text(C::kName);
  secondText_ = columns.text(C::kPicture);
  return columns.ok();
}

}  // namespace catalogue

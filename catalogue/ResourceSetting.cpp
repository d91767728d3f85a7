/*
 * Builds a resource record from one positional JSON row: create hands the row to init, which reads
 * its columns through a RowReader and succeeds only if the row was long enough and every type
 * matched.
 */
#include "catalogue/ResourceSetting.h"

#include "catalogue/CatalogueColumns.h"
#include "catalogue/RowReader.h"

namespace catalogue {

engine::RefPtr<ResourceSetting> ResourceSetting::create(const rapidjson::Value& row) {
  return engine::createWithInit<ResourceSetting>(row);
}

bool ResourceSetting::init(const rapidjson::Value& row) {
  using C = columns::Resources;
  RowReader columns(row, C::kCount);
  id_ = columns.integer(C::kId);
  nameId_ = columns.text(C::kName);
  icon_ = columns.text(C::kIcon);
  return columns.ok();
}

}  // namespace catalogue

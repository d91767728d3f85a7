/*
 * Builds one hair level from a catalogue row. create hands the row to init, which reads the
 * columns and then checks them together, so a bad row ends as null and no half-read setting gets
 * out.
 */
#include "hair/PixmanSetting.h"

#include "catalogue/CatalogueColumns.h"
#include "catalogue/RowReader.h"

#include <cstdio>

namespace hair {

engine::RefPtr<PixmanSetting> PixmanSetting::create(const rapidjson::Value& row) {
  auto setting = engine::RefPtr<PixmanSetting>::adopt(new PixmanSetting());
  if (!setting->init(row)) return nullptr;
  return setting;
}

bool PixmanSetting::init(const rapidjson::Value& row) {
  using C = catalogue::columns::HairLevels;
  catalogue::RowReader r(row, kColumns);
  id_ = r.integer(C::kLevel);
  imageName_ = r.text(C::kBackground);
  unused_ = r.integer(C::kSpare1);
  width_ = r.integer(C::kWidth);
  height_ = r.integer(C::kHeight);
  cellSize_ = r.integer(C::kCellSize);
  pointsX_ = r.integerList(C::kPointsX);
  pointsY_ = r.integerList(C::kPointsY);
  anchorX_ = static_cast<float>(r.integer(C::kAnchorX));
  anchorY_ = static_cast<float>(r.integer(C::kAnchorY));
  // Reading errors surface here through ok(), after the fields are filled. Equal list lengths let
  // pointsX_[i] and pointsY_[i] be read as one point.
  return r.ok() && width_ >= 1 && width_ <= kMaxSide && height_ >= 1 && height_ <= kMaxSide && cellSize_ > 0 &&
         pointsX_.size() == pointsY_.size();
}

// A cell size of 8 gives "pixman/hair_08.png".
std::string PixmanSetting::getCellImage() const {
  char name[40];
  std::snprintf(name, sizeof name, "pixman/hair_%02d.png", cellSize_);
  return name;
}

}  // namespace hair

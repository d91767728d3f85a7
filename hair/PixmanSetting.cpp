/*
 * Builds a hair level record from one catalogue row: create allocates it, init reads every column
 * and then checks the values, and a failed check drops the record, so callers get a complete one
 * or null.
 */
#include "hair/PixmanSetting.h"

#include "catalogue/RowReader.h"

#include <cstdio>

namespace hair {

engine::RefPtr<PixmanSetting> PixmanSetting::create(const rapidjson::Value& row) {
  auto setting = engine::RefPtr<PixmanSetting>::adopt(new PixmanSetting());
  if (!setting->init(row)) return nullptr;
  return setting;
}

bool PixmanSetting::init(const rapidjson::Value& row) {
  catalogue::RowReader r(row, kColumns);
  id_ = r.integer(0);
  imageName_ = r.text(1);
  unused_ = r.integer(2);
  width_ = r.integer(3);
  height_ = r.integer(4);
  cellSize_ = r.integer(5);
  pointsX_ = r.integerList(6);
  pointsY_ = r.integerList(7);
  anchorX_ = static_cast<float>(r.integer(8));
  anchorY_ = static_cast<float>(r.integer(9));
  return r.ok() && width_ >= 1 && width_ <= kMaxSide && height_ >= 1 && height_ <= kMaxSide && cellSize_ > 0 &&
         pointsX_.size() == pointsY_.size();
}

std::string PixmanSetting::getCellImage() const {
  char name[40];
  // Cell sizes below 10 are padded to two digits: 8 gives pixman/hair_08.png.
  std::snprintf(name, sizeof name, "pixman/hair_%02d.png", cellSize_);
  return name;
}

}  // namespace hair

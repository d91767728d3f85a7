#include "hair/HairColorSetting.h"

#include "catalogue/RowReader.h"

namespace hair {

engine::RefPtr<HairColorSetting> HairColorSetting::create(const rapidjson::Value& row) {
  auto setting = engine::RefPtr<HairColorSetting>::adopt(new HairColorSetting());
  if (!setting->init(row)) return nullptr;
  return setting;
}

bool HairColorSetting::init(const rapidjson::Value& row) {
  catalogue::RowReader r(row, kColumns);
  id_ = r.integer(0);
  color_ =
      engine::Color3B(static_cast<std::uint8_t>(r.integer(1) & 0xff), static_cast<std::uint8_t>(r.integer(2) & 0xff),
                      static_cast<std::uint8_t>(r.integer(3) & 0xff));
  const std::vector<int> increments = r.integerList(4);
  if (!r.ok() || increments.size() != kAttributeCount) return false;
  for (int k = 0; k < kAttributeCount; ++k)
    increments_[static_cast<std::size_t>(k)] = increments[static_cast<std::size_t>(k)];
  return true;
}

}  // namespace hair

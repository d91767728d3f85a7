/*
 * Turns one palette row of the catalogue into a colour record. create makes an empty record and
 * has init fill it; init refuses the row when a read failed or the increments are not exactly six,
 * so a caller gets a complete record or nullptr.
 */
#include "hair/HairColorSetting.h"

#include "catalogue/CatalogueColumns.h"
#include "catalogue/RowReader.h"

namespace hair {

engine::RefPtr<HairColorSetting> HairColorSetting::create(const rapidjson::Value& row) {
  auto setting = engine::RefPtr<HairColorSetting>::adopt(new HairColorSetting());
  if (!setting->init(row)) return nullptr;
  return setting;
}

bool HairColorSetting::init(const rapidjson::Value& row) {
  using C = catalogue::columns::HairColours;
  catalogue::RowReader r(row, kColumns);
  id_ = r.integer(C::kId);
  // Masking keeps the low byte of each channel: 300 becomes 44 and -1 becomes 255.
  color_ = engine::Color3B(static_cast<std::uint8_t>(r.integer(C::kRed) & 0xff),
                           static_cast<std::uint8_t>(r.integer(C::kGreen) & 0xff),
                           static_cast<std::uint8_t>(r.integer(C::kBlue) & 0xff));
  const std::vector<int> increments = r.integerList(C::kAttributes);
  if (!r.ok() || increments.size() != kAttributeCount) return false;
  for (int k = 0; k < kAttributeCount; ++k)
    increments_[static_cast<std::size_t>(k)] = increments[static_cast<std::size_t>(k)];
  return true;
}

}  // namespace hair

// One colour of the hair palette (settings section 8): its id, its RGB and how much it adds to
// each of the six hair attributes A, B, G, E, C, P. Read-only once built; reference-counted,
// owned by PixmanMgr.
//
// Row columns (catalogue::columns::HairColours): id, red, green, blue (the low 8 bits are used),
// an array of exactly six integer increments. Any other row is refused.
#pragma once

#include "catalogue/CatalogueColumns.h"
#include "engine/Color.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <array>

namespace hair {

constexpr int kAttributeCount = 6;
// Screen letters of the six attributes, in order.
constexpr const char* kAttributeLetters[kAttributeCount] = {"A", "B", "G", "E", "C", "P"};

class HairColorSetting : public engine::Ref {
public:
  static constexpr int kColumns = catalogue::columns::HairColours::kCount;

  static engine::RefPtr<HairColorSetting> create(const rapidjson::Value& row);

  int getId() const { return id_; }
  engine::Color3B getColor() const { return color_; }
  const std::array<int, kAttributeCount>& getIncrements() const { return increments_; }

private:
  HairColorSetting() = default;
  bool init(const rapidjson::Value& row);

  int id_ = 0;
  engine::Color3B color_;
  std::array<int, kAttributeCount> increments_{};
};

}  // namespace hair

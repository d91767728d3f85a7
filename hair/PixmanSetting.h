// One hair level of the catalogue (settings section 7): the level's background image, the canvas
// size in cells, the cell size in image pixels (which also picks the cell image) and where the
// canvas sits on the background. Read-only once built; reference-counted, owned by PixmanMgr.
//
// Row columns (catalogue::columns::HairLevels): level, background name ("pixman/%s.png"), one
// kept and not used, width, height, cell size, the x values and the y values of a point list
// (same length), the anchor on the background. Width and height must be 1 to 15 (downloaded hairs pack them in four
// bits each), the cell size above 0.
#pragma once

#include "catalogue/CatalogueColumns.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace hair {

class PixmanSetting : public engine::Ref {
public:
  static constexpr int kColumns = catalogue::columns::HairLevels::kCount;
  static constexpr int kMaxSide = 15;

  // Null when the row is malformed (see the header comment).
  static engine::RefPtr<PixmanSetting> create(const rapidjson::Value& row);

  int getId() const { return id_; }
  const std::string& getImageName() const { return imageName_; }
  std::string getImagePath() const { return "pixman/" + imageName_ + ".png"; }
  int getUnused() const { return unused_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  int getCellSize() const { return cellSize_; }
  // "pixman/hair_%02d.png" with the cell size.
  std::string getCellImage() const;
  const std::vector<int>& getPointsX() const { return pointsX_; }
  const std::vector<int>& getPointsY() const { return pointsY_; }
  float getAnchorX() const { return anchorX_; }
  float getAnchorY() const { return anchorY_; }

private:
  PixmanSetting() = default;
  bool init(const rapidjson::Value& row);

  int id_ = 0;
  std::string imageName_;
  int unused_ = 0;
  int width_ = 0;
  int height_ = 0;
  int cellSize_ = 0;
  std::vector<int> pointsX_;
  std::vector<int> pointsY_;
  float anchorX_ = 0.0f;
  float anchorY_ = 0.0f;
};

}  // namespace hair

// The built pictures: every image name the game loads exists in all three image sets, the sets
// are exact nearest-neighbour scalings of each other (1 : 2 : 4), the hair pictures have the
// sizes the hair rules measure in pixels of the finest set, and no picture is empty. The scaling
// helpers are checked on small images of their own.
#include "content/art/ImageSets.h"
#include "content/art/Palette.h"
#include "content/support/ContentPaths.h"
#include "content/support/ShippedArt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

using content_test::builtImagePath;
using content_test::loadPicture;

bool samePixel(const engine::Image& a, int ax, int ay, const engine::Image& b, int bx, int by) {
  const std::uint8_t* p = a.pixel(ax, ay);
  const std::uint8_t* q = b.pixel(bx, by);
  return p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && p[3] == q[3];
}

bool isJpeg(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0;
}

TEST(ArtImageSets, EveryShippedImageExistsInAllThreeSets) {
  std::vector<std::string> problems;
  for (const std::string& name : content_test::shippedImageNames())
    for (const char* set : {"x1", "x2", "x4"}) {
      engine::Image image;
      if (!loadPicture(builtImagePath(set, name), image)) problems.push_back(std::string(set) + "/" + name);
    }
  EXPECT_TRUE(problems.empty()) << problems.size() << " pictures missing or unreadable, first: " << problems.front();
}

TEST(ArtImageSets, BaseSetPicturesScaleExactlyByNearestNeighbour) {
  const auto finest = content_test::finestSetPictures();
  int checked = 0;
  for (const std::string& name : content_test::shippedImageNames()) {
    if (finest.count(name) != 0) continue;
    engine::Image x1, x2, x4;
    ASSERT_TRUE(loadPicture(builtImagePath("x1", name), x1) && loadPicture(builtImagePath("x2", name), x2) &&
                loadPicture(builtImagePath("x4", name), x4))
        << name;
    ASSERT_EQ(x2.width(), 2 * x1.width()) << name;
    ASSERT_EQ(x2.height(), 2 * x1.height()) << name;
    ASSERT_EQ(x4.width(), 4 * x1.width()) << name;
    ASSERT_EQ(x4.height(), 4 * x1.height()) << name;
    if (isJpeg(name)) continue;  // lossy: sizes only
    for (int y = 0; y < x4.height(); ++y)
      for (int x = 0; x < x4.width(); ++x) {
        ASSERT_TRUE(samePixel(x4, x, y, x1, x / 4, y / 4)) << name << " x4 pixel " << x << "," << y;
        if (x < x2.width() && y < x2.height()) {
          ASSERT_TRUE(samePixel(x2, x, y, x1, x / 2, y / 2)) << name << " x2 pixel";
        }
      }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(ArtImageSets, HairPicturesHaveTheFinestSetSizesOfTheirLevels) {
  const auto finest = content_test::finestSetPictures();
  ASSERT_FALSE(finest.empty());
  for (const auto& [name, size] : finest) {
    engine::Image x1, x2, x4;
    ASSERT_TRUE(loadPicture(builtImagePath("x1", name), x1) && loadPicture(builtImagePath("x2", name), x2) &&
                loadPicture(builtImagePath("x4", name), x4))
        << name;
    EXPECT_EQ(x4.width(), size.width) << name;
    EXPECT_EQ(x4.height(), size.height) << name;
    // The coarser sets take the top-left pixel of each 2 x 2 or 4 x 4 block, rounding sizes up.
    ASSERT_EQ(x2.width(), (size.width + 1) / 2) << name;
    ASSERT_EQ(x2.height(), (size.height + 1) / 2) << name;
    ASSERT_EQ(x1.width(), (size.width + 3) / 4) << name;
    ASSERT_EQ(x1.height(), (size.height + 3) / 4) << name;
    for (int y = 0; y < x2.height(); ++y)
      for (int x = 0; x < x2.width(); ++x) ASSERT_TRUE(samePixel(x2, x, y, x4, 2 * x, 2 * y)) << name;
    for (int y = 0; y < x1.height(); ++y)
      for (int x = 0; x < x1.width(); ++x) ASSERT_TRUE(samePixel(x1, x, y, x4, 4 * x, 4 * y)) << name;
  }
}

TEST(ArtImageSets, NoShippedPictureIsBlank) {
  std::vector<std::string> blank;
  for (const std::string& name : content_test::shippedImageNames()) {
    engine::Image x1;
    ASSERT_TRUE(loadPicture(builtImagePath("x1", name), x1)) << name;
    int opaque = 0;
    for (int y = 0; y < x1.height(); ++y)
      for (int x = 0; x < x1.width(); ++x) opaque += x1.pixel(x, y)[3] != 0;
    if (opaque == 0) blank.push_back(name);
  }
  EXPECT_TRUE(blank.empty()) << blank.size() << " blank pictures, first: " << blank.front();
}

// One look: every opaque pixel of a PNG picture is a palette colour (a translucent pixel may be
// a palette colour at partial strength).
TEST(ArtImageSets, PicturesKeepToThePalette) {
  std::set<std::uint32_t> palette;
  for (const art::Rgba& c : art::pal::all()) palette.insert((c.r << 16) | (c.g << 8) | c.b);
  for (const std::string& name : content_test::shippedImageNames()) {
    if (isJpeg(name)) continue;
    engine::Image x1;
    ASSERT_TRUE(loadPicture(builtImagePath("x1", name), x1)) << name;
    for (int y = 0; y < x1.height(); ++y)
      for (int x = 0; x < x1.width(); ++x) {
        const std::uint8_t* p = x1.pixel(x, y);
        if (p[3] == 0) continue;
        ASSERT_EQ(palette.count((p[0] << 16) | (p[1] << 8) | p[2]), 1u)
            << name << " pixel " << x << "," << y << " (" << int(p[0]) << "," << int(p[1]) << "," << int(p[2]) << ")";
      }
  }
}

TEST(ArtImageSets, TabButtonStatesDiffer) {
  for (const char* base :
       {"ico/btn/btn_clicker", "ico/btn/btn_pop", "ico/btn/btn_home", "ico/btn/btn_weapon", "ico/btn/btn_war",
        "ico/btn/btn_clan", "ico/btn/btn_research", "ico/btn/btn_setting", "ico/btn/btn_hair"}) {
    engine::Image rest, selected;
    ASSERT_TRUE(loadPicture(builtImagePath("x1", std::string(base) + "00.png"), rest)) << base;
    ASSERT_TRUE(loadPicture(builtImagePath("x1", std::string(base) + "01.png"), selected)) << base;
    ASSERT_EQ(rest.width(), selected.width()) << base;
    ASSERT_EQ(rest.height(), selected.height()) << base;
    EXPECT_NE(rest.pixels(), selected.pixels()) << base << ": the selected state looks like the resting one";
  }
}

// Image names written as text in the game's sources (not in tests) must be built: a new name in
// the code without a picture fails here with the file that uses it. A whole name starts with a
// letter ("ui/ui_attention.png"); endings joined to a base ("00.png") and comments are skipped.
TEST(ArtImageSets, EveryImageNameInTheGameSourcesIsBuilt) {
  namespace fs = std::filesystem;
  const std::regex literal("\"([A-Za-z][A-Za-z0-9_/.]*\\.(png|jpg))\"");
  std::vector<std::string> missing;
  int found = 0;
  for (const char* folder :
       {"app", "catalogue", "simulation", "services", "net", "clan", "war", "hair", "screens", "zkextension"}) {
    const fs::path root = fs::path(TILVANE_SOURCE_DIR) / folder;
    if (!fs::exists(root)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::istringstream lines(content_test::readText(entry.path().string()));
      for (std::string line; std::getline(lines, line);) {
        const std::string code = line.substr(0, line.find("//"));
        for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
          const std::string name = (*it)[1];
          ++found;
          if (!fs::exists(builtImagePath("x1", name))) missing.push_back(name + " (" + entry.path().string() + ")");
        }
      }
    }
  }
  EXPECT_GT(found, 0);
  std::string list;
  for (const std::string& m : missing) list += "\n  " + m;
  EXPECT_TRUE(missing.empty()) << "image names in the sources without a picture:" << list;
}

TEST(ArtImageSetScaling, EnlargeRepeatsEveryPixelAsABlock) {
  engine::Image source(2, 1);
  source.setPixel(0, 0, 10, 20, 30, 255);
  source.setPixel(1, 0, 40, 50, 60, 128);
  const engine::Image big = art::ImageSets::enlarge(source, 4);
  ASSERT_EQ(big.width(), 8);
  ASSERT_EQ(big.height(), 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(samePixel(big, x, y, source, x / 4, 0)) << x << "," << y;
}

TEST(ArtImageSetScaling, ReduceTakesTheTopLeftOfEachBlockAndRoundsUp) {
  engine::Image source(6, 3);  // blocks of 4: 2 x 1 result
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x)
      source.setPixel(x, y, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0, 255);
  const engine::Image small = art::ImageSets::reduce(source, 4);
  ASSERT_EQ(small.width(), 2);
  ASSERT_EQ(small.height(), 1);
  EXPECT_EQ(small.pixel(0, 0)[0], 0);
  EXPECT_EQ(small.pixel(1, 0)[0], 4);
  EXPECT_EQ(small.pixel(1, 0)[1], 0);
}

}  // namespace
